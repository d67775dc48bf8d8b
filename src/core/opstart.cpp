/*
 * Takes the program from its entry to the point where the main window can be made, as a chain of
 * checks that each return their own result on failure. The order matters: the engine version comes
 * first, then the claim to be the one instance, and after that the steps that write the
 * configuration or open databases, so a second start does neither. TOpstart owns the instance
 * object and the data module, and the global HoofdDataModule merely points at the latter. The
 * TOpstart object must therefore live as long as the main window works with them.
 */
#include "core/opstart.h"

#include "platform/db/config.h"
#include "platform/db/errors.h"
#include "platform/system/desktop.h"
#include "platform/system/singleinstance.h"
#include "platform/text/format.h"
#include "platform/widgets/dialogs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

int HuidigBedrijfNummer = 0;

namespace {

// The key is the user name plus the first 12 hex digits of a SHA-1 over the configuration path,
// which turns a path of any length into a short fixed-length part. Without USER and LOGNAME the
// name part stays empty and the path alone tells keys apart.
QString standaardSleutel() {
    QString gebruiker = qEnvironmentVariable("USER");
    if (gebruiker.isEmpty())
        gebruiker = qEnvironmentVariable("LOGNAME");
    const QByteArray installatie = pel::db::EngineConfig::defaultPath().toUtf8();
    return QStringLiteral("pelmora-%1-%2")
        .arg(gebruiker,
             QString::fromLatin1(
                 QCryptographicHash::hash(installatie, QCryptographicHash::Sha1).toHex().left(12)));
}

} // namespace

QString BdeVersie(const pel::db::EngineConfig& config) {
    return QString::number(config.version());
}

bool ControleerLocalShare(bool gedeeld, pel::db::EngineConfig& config) {
    // The setting is only looked after where the section exists, as the old engine's registry key.
    if (!config.hasInitSection())
        return false;
    const QString gewenst = gedeeld ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    const QString sleutel = QStringLiteral("LOCAL SHARE");
    if (config.initValue(sleutel).compare(gewenst, Qt::CaseInsensitive) == 0)
        return false;
    config.setInitValue(sleutel, gewenst);
    // When save() throws, the warning is skipped and the error goes to the caller; Start() turns
    // an EngineError into ConfiguratieFout.
    config.save();
    pel::ui::dialogs().warning(QStringLiteral("Database configuratie is niet goed ingesteld.\n") +
                               QStringLiteral("Uw systeem moet opnieuw worden opgestart."));
    return true;
}

QString BasisDirectory(const pel::db::EngineConfig& config) {
    const QString pad = config.aliasPath(QStringLiteral("RuvoDatabase"));
    // The ending is counted, not compared: "C:\Ruvo\Data\Default" has 20 characters and leaves the
    // first 7, "C:\Ruvo". A path of exactly 13 characters also gives an empty result.
    return pad.size() <= 13 ? QString() : pad.chopped(13);
}
QString BasisDirectory() {
    return BasisDirectory(pel::db::EngineConfig::instance());
}

QString ProgrammaDirectory() {
    const QString map = qEnvironmentVariable("PELMORA_PROGRAM_DIR");
    return map.isEmpty() ? QCoreApplication::applicationDirPath() : map;
}

TOpstart::TOpstart() : TOpstart(Omgeving{}) {}

TOpstart::TOpstart(Omgeving omgeving) : omgeving_(std::move(omgeving)) {
    if (!omgeving_.schermGrootte)
        omgeving_.schermGrootte = [] {
            // Without a screen the empty QSize has width -1, which fails the 800 pixel test in
            // Start() instead of dereferencing null.
            const QScreen* scherm = QGuiApplication::primaryScreen();
            return scherm ? scherm->size() : QSize();
        };
    if (omgeving_.instantieSleutel.isEmpty())
        omgeving_.instantieSleutel = standaardSleutel();
}

TOpstart::~TOpstart() {
    // This body runs before the members are destroyed, so the global is cleared while the module
    // still exists. The comparison leaves a module set by someone else alone.
    if (HoofdDataModule == dataModule.get())
        HoofdDataModule = nullptr;
}

OpstartResultaat TOpstart::Start() {
    // Every box from here on, the first one included, carries the program's name as its caption.
    // It is the application name, not the display name, which Qt would add to every window title.
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    pel::db::EngineConfig& config = omgeving_.config ? *omgeving_.config : pel::db::EngineConfig::instance();

    const QString versie = BdeVersie(config);
    bool isGetal = false;
    const int versieNummer = versie.trimmed().toInt(&isGetal);
    // Text that is not a whole number counts as version 0 and is refused like an old engine; "500"
    // passes and "499" does not.
    if ((isGetal ? versieNummer : 0) < 500) {
        pel::ui::dialogs().message(
            QStringLiteral("De Kassa-Module kan alleen werken met BDE versie 500 of hoger nodig!\n") +
            QStringLiteral("Uw BDE-versie is ") + versie);
        return OpstartResultaat::TeOudeEngine;
    }

    pel::text::installDutchLocale();
    HuidigBedrijfNummer = 0;

    // One instance per user and installation. The decision is taken under a lock, so two starts at
    // the same moment cannot both go on; the second asks the first to come forward and ends.
    instantie_ = std::make_unique<pel::sys::SingleInstance>(omgeving_.instantieSleutel);
    if (!instantie_->isPrimary()) {
        instantie_.reset();
        return OpstartResultaat::AlActief;
    }
    // The sender is a member, so the connection ends with this object. A request that comes in
    // before ZetHoofdVenster finds no window and does nothing.
    QObject::connect(instantie_.get(), &pel::sys::SingleInstance::activationRequested,
                     [this] { BrengNaarVoren(); });

    // A configuration that cannot be written ends the start with the engine's reason, not a crash.
    try {
        if (ControleerLocalShare(true, config))
            return OpstartResultaat::LocalShareGezet;
    } catch (const pel::db::EngineError& e) {
        pel::ui::dialogs().error(QStringLiteral("De database configuratie kan niet worden aangepast:\n") +
                                 e.message());
        return OpstartResultaat::ConfiguratieFout;
    }

    exceptionHandler.Installeer();

    basisDirectory = BasisDirectory(config);

    try {
        dataModule = std::make_unique<THoofdDataModule>();
        // The global is set before the databases open, so every failing exit below has to clear it
        // again. The session gets its configuration and net folder before open().
        HoofdDataModule = dataModule.get();
        dataModule->RuvoSession.setConfig(&config);
        dataModule->RuvoSession.setNetFileDir(basisDirectory);
        dataModule->RuvoSession.open();
        dataModule->RuvoDatabase.open();
        dataModule->RuvoBedrijfDatabase.open();
    } catch (const std::exception&) {
        pel::ui::dialogs().warning(
            QStringLiteral("De database kan niet worden geopend. Controleer uw instellingen."));
        // The global is cleared before the module is destroyed, so that it does not point at freed
        // memory in between.
        HoofdDataModule = nullptr;
        dataModule.reset();
        return OpstartResultaat::DatabaseFout;
    }

    const QSize scherm = omgeving_.schermGrootte();
    if (scherm.width() < 800) {
        pel::ui::dialogs().message(
            QStringLiteral("Schermresolutie is: %1x%2\n").arg(scherm.width()).arg(scherm.height()) +
            QStringLiteral("Schermresolutie moet minstens 800x600 zijn.\n") +
            QStringLiteral("De Kassa-module kan niet opgestart worden"));
        // The databases are already open at this point, so the module is taken down again in the
        // same order as after a database error.
        HoofdDataModule = nullptr;
        dataModule.reset();
        return OpstartResultaat::SchermTeSmal;
    }
    return OpstartResultaat::Gestart;
}

void TOpstart::ZetHoofdVenster(QWidget* venster) {
    hoofdVenster_ = venster;
}

void TOpstart::BrengNaarVoren() {
    if (!hoofdVenster_)
        return;
    // Removing just the minimised bit keeps the other states, so a window that was maximised comes
    // back maximised.
    if (hoofdVenster_->isMinimized())
        hoofdVenster_->setWindowState((hoofdVenster_->windowState() & ~Qt::WindowMinimized) |
                                      Qt::WindowActive);
    hoofdVenster_->show();
    hoofdVenster_->raise();
    hoofdVenster_->activateWindow();
}
