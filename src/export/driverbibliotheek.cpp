#include "export/driverbibliotheek.h"

#include "export/driverinstellingen.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"
#include "platform/system/program.h"
#include "platform/text/textfile.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>

DriverBibliotheek::DriverBibliotheek() = default;

DriverBibliotheek::~DriverBibliotheek() {
    Vrij();
}

QString DriverBibliotheek::Bestand(const QString& basisDirectory) {
    return basisDirectory + QStringLiteral("\\Kassa\\digi.ini");
}

QString DriverBibliotheek::NietGevonden(const QString& basisDirectory) {
    return Bestand(basisDirectory) + QStringLiteral(" not found");
}

bool DriverBibliotheek::Geladen() const {
    return host_ && host_->state() == QProcess::Running;
}

bool DriverBibliotheek::Laad(const QString& basisDirectory, int maxWachttijd) {
    Vrij();
    wachtMs_ = maxWachttijd * 1000;
    QString bibliotheek;
    try {
        bibliotheek = pel::sys::hostPath(Bestand(basisDirectory));
    } catch (const pel::sys::PathError& e) {
        qWarning().noquote() << e.message();
        return false;
    }
    const QString host = pel::sys::PlatformSettings::current().driverLibraryHost;
    if (!QFileInfo(bibliotheek).isFile() || host.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("Driverbibliotheek: %1 of de host '%2' ontbreekt").arg(bibliotheek, host);
        return false;
    }
    // The library as the host sees it: a Windows program gets its Windows path where there is one.
    const pel::sys::LaunchPlan plan = pel::sys::planLaunch(host, QString(), QString());
    if (!plan.error.isEmpty() || plan.program.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Driverbibliotheek: %1").arg(plan.error);
        return false;
    }
    // Without parameters a native host gets no arguments; the compatibility runner gets the host.
    const bool windows = !plan.arguments.isEmpty();
    host_ = std::make_unique<QProcess>();
    host_->setProgram(plan.program);
    host_->setProcessEnvironment(pel::sys::launchEnvironment(plan)); // the wine prefix, for a Windows host
    host_->setArguments(QStringList(plan.arguments)
                        << (windows ? pel::sys::PathMapper::instance().toWindows(bibliotheek) : bibliotheek));
    host_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host_->start();
    QString regel;
    if (!host_->waitForStarted(10000) || !leesRegel(regel) || regel.trimmed() != QLatin1String("OK")) {
        qWarning().noquote()
            << QStringLiteral("Driverbibliotheek: de host heeft %1 niet geladen").arg(bibliotheek);
        Vrij();
        return false;
    }
    return true;
}

bool DriverBibliotheek::leesRegel(QString& regel) {
    const bool klaar = pel::sys::waitUntil(
        [this] { return host_->canReadLine() || host_->state() != QProcess::Running; }, wachtMs_, 10);
    if (!klaar || !host_->canReadLine())
        return false;
    regel = QString::fromLatin1(host_->readLine()).trimmed();
    return true;
}

int DriverBibliotheek::_driver(const QString& opdracht) {
    if (!Geladen())
        return kGeenAntwoord;
    host_->write(pel::text::toCp1252(opdracht) + "\r\n");
    QString antwoord;
    bool getal = false;
    const int code = leesRegel(antwoord) ? antwoord.toInt(&getal) : 0;
    if (getal)
        return code;
    qWarning().noquote()
        << QStringLiteral("Driverbibliotheek: geen antwoord op '%1' ('%2')").arg(opdracht, antwoord);
    Vrij();
    return kGeenAntwoord;
}

void DriverBibliotheek::Vrij() {
    if (!host_)
        return;
    if (host_->state() == QProcess::Running) {
        host_->closeWriteChannel();
        if (!host_->waitForFinished(2000)) {
            host_->kill();
            host_->waitForFinished(2000);
        }
    }
    host_.reset();
}

int DriverBibliotheekWachttijd() {
    bool ok = false;
    const int s = DriverInstellingen::Lees().MaxWachttijd.trimmed().toInt(&ok);
    return ok && s > 0 ? s : 600;
}
