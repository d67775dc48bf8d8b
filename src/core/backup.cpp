/*
 * Makes and restores backups of the database through external archivers, and sends a packed copy
 * of the current company's folder to an FTP server. Each of the three forms checks its drive or
 * settings first and then builds a command line. That line goes through InpakkenGelukt to
 * StartEnWacht, which holds back user input while the archiver runs. Both packing forms archive a
 * TMomentopname rather than the live tables, and that copy must outlive the archiver. Restoring
 * works the other way round: it closes the program's own databases, unpacks over them and then
 * ends the program. Failures are told to the user where they occur, so the helpers mostly return
 * just a bool.
 */
#include "core/backup.h"

#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "core/programmainstellingen.h"
#include "core/schermen.h"
#include "platform/db/errors.h"
#include "platform/db/foldercopy.h"
#include "platform/db/locks.h"
#include "platform/db/table.h"
#include "platform/net/ftp.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/program.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"
#include "platform/widgets/statusbar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The section of Ruvo.ini that both the reader and the writer of the online settings use.
const QString kBackup = QStringLiteral("BACKUP");
const QString kWachtwoordBestand = QStringLiteral("Backup.wachtwoord");
// Serves as the local file name, as the bare name on the archiver's command line and as the name
// on the server.
const QString kOnlineArchief = QStringLiteral("zovrback.rar");

// Adds the separator that suits the kind of path: "C:\prog" becomes "C:\prog\", "/opt/prog"
// becomes "/opt/prog/". An empty folder stays empty, so that a name put behind it remains relative
// instead of pointing at the root.
QString metScheiding(const QString& map) {
    if (map.isEmpty() || map.endsWith(u'\\') || map.endsWith(u'/'))
        return map;
    return map + (pel::sys::PathMapper::hasDriveLetter(map) ? u'\\' : u'/');
}

// A file of the program folder, which may be given as a host or a Windows path.
QString programmaBestand(const QString& programmaMap, const QString& naam) {
    // A path that cannot be translated is used as it was joined; the caller then meets the problem
    // when it opens the file, not as an exception here.
    try {
        return pel::sys::hostPath(metScheiding(programmaMap) + naam);
    } catch (const pel::sys::PathError&) {
        return metScheiding(programmaMap) + naam;
    }
}

// While it lives the program takes no input (keys, mouse, closing a window) and its timers do not
// fire, while its windows are still painted. A timer whose tick is held back fires again at its
// next interval (a QTimer is stopped only by its own tick), so none is lost.
class TInvoerBlokkade : public QObject {
public:
    // The filter sits on the application object and so sees the events of all objects in the main
    // thread. Without an application there is nothing to filter, and the object does nothing.
    TInvoerBlokkade() {
        if (qApp)
            qApp->installEventFilter(this);
    }
    ~TInvoerBlokkade() override {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    // Returning true swallows the event before its receiver sees it; what is not listed, painting
    // among it, passes.
    bool eventFilter(QObject* doel, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        case QEvent::Timer:
            // Only ticks meant for a QTimer are held back. Timer events that other objects started
            // for themselves still arrive.
            return qobject_cast<QTimer*>(doel) != nullptr;
        default:
            return false;
        }
    }
};

// The drive letters of the path mapper, and the preset of the current company's
// StdBackupDriveletter; a letter the mapper does not know is shown too, so that the click on the
// button can say so.
void VulStations(QComboBox& keuze) {
    keuze.clear();
    // The entries are put in lower case because findText compares case-sensitively, and the
    // searches below look for "c:" and for a lower-case station.
    for (const QString& station : pel::sys::PathMapper::instance().drives())
        keuze.addItem(station.toLower());
    // Its own default: the drive of the program's data, else the first.
    keuze.setCurrentIndex(keuze.findText(QStringLiteral("c:")));
    // findText gives -1 when there is no "c:", which leaves the box without a choice; the first
    // entry then takes its place. With no drives at all the box stays empty and GekozenStation
    // reports that.
    if (keuze.currentIndex() < 0 && keuze.count() > 0)
        keuze.setCurrentIndex(0);
    // Without the data module there is no session to read the company table with, so the default
    // chosen above stands.
    if (!HoofdDataModule)
        return;
    QString letter;
    try {
        pel::db::Table bedrijven;
        bedrijven.setSession(&HoofdDataModule->RuvoSession);
        bedrijven.setDatabaseName(QStringLiteral("RuvoBedrijven"));
        bedrijven.setTableName(QStringLiteral("bdrksn.DB"));
        bedrijven.open();
        // Only the first character counts, so "D", "d:" and " D:\" all lead to the same drive. A
        // company that is not found leaves the letter empty.
        if (bedrijven.locate(QStringLiteral("Nummer"), HuidigBedrijfNummer))
            letter = bedrijven.fieldByName(QStringLiteral("StdBackupDriveletter")).asString().trimmed().left(1);
        bedrijven.close();
    } catch (const std::exception& fout) {
        // The preset is a convenience: when reading it fails the error is shown, but the form
        // still opens with the default drive.
        pel::ui::handleError(fout, &keuze);
        return;
    }
    if (letter.isEmpty() || !letter[0].isLetter())
        return;
    const QString station = letter.toLower() + u':';
    // Added before it is selected, since selecting an absent text would leave the box without a
    // choice.
    if (keuze.findText(station) < 0)
        keuze.addItem(station);
    keuze.setCurrentIndex(keuze.findText(station));
}

// The chosen drive letter (upper case), or empty with a message when the mapper does not know it.
QString GekozenStation(const QComboBox& keuze) {
    // "d:" gives the letter D and the result "D", to which callers add ":\" themselves. An empty
    // box gives a null letter, which is tested first so that the mapper is not asked about it.
    const QString tekst = keuze.currentText();
    const QChar letter = tekst.isEmpty() ? QChar() : tekst[0].toUpper();
    if (letter.isNull() || pel::sys::PathMapper::instance().driveFolder(letter).isEmpty()) {
        pel::ui::dialogs().error(
            QStringLiteral("Station %1 is op deze computer niet ingesteld; kies een ander station.")
                .arg(tekst.isEmpty() ? QStringLiteral("(geen)") : tekst));
        return {};
    }
    return QString(letter);
}

// Lays out the window that making and restoring share. Label1 and keuze are references to the
// form's own pointers and are filled here; FormCreate uses the combo box, so this must have run
// before it. The two buttons are passed by value and must already exist.
void BouwStationVenster(pel::ui::Form& f, const QString& titel, const QString& label, QLabel*& Label1,
                        QComboBox*& keuze, QPushButton* doe, QPushButton* afsluiten) {
    f.setWindowTitle(titel);
    f.setWindowFlags(pel::ui::noBorderIcons);
    Label1 = new QLabel(label, &f);
    Label1->setObjectName(QStringLiteral("Label1"));
    keuze = new QComboBox(&f);
    keuze->setObjectName(QStringLiteral("DriveComboBox1"));
    keuze->setMinimumWidth(145);
    auto* hoofd = new QVBoxLayout(&f);
    hoofd->setSizeConstraint(QLayout::SetFixedSize); // a single, fixed border
    auto* rij = new QHBoxLayout;
    rij->addWidget(Label1);
    rij->addWidget(keuze);
    rij->addStretch();
    hoofd->addLayout(rij);
    hoofd->addLayout(pel::ui::buttonRow({doe}, {afsluiten}));
    f.adjustSize();
    pel::ui::centreOnScreen(f);
}

// The time limit for the FTP connection, read from Kassa.ini and not from Ruvo.ini. Text that is
// no number, a number too large for an int, zero and negative values all give 600; "30" gives 30.
int MaxWachtSeconden() {
    const pel::sys::IniFile ini(programmaBestand(ProgrammaDirectory(), QStringLiteral("Kassa.ini")));
    bool goed = false;
    const int s = ini.readString(QStringLiteral("COMMUNICATIE"), QStringLiteral("MAXWACHTTIJD"), QStringLiteral("600"))
                      .trimmed()
                      .toInt(&goed);
    return goed && s > 0 ? s : 600;
}

// Why the settings cannot serve, naming the setting; empty when they can.
QString InstellingenFout(const TOnlineBackupInstellingen& i) {
    // The %1 is filled per message with the key at fault, so that the user can find the line to
    // correct. The checks run in order and the first failure is the one reported.
    const QString waar = QStringLiteral(" ([BACKUP] %1 in Ruvo.ini)");
    QString host;
    int poort = 21;
    if (i.Server.trimmed().isEmpty())
        return QStringLiteral("Het adres van de backupserver") + waar.arg(QStringLiteral("FTPSERVER")) +
               QStringLiteral(" is niet ingevuld.");
    // Host and port are parsed only to see whether the address can be read; the values are
    // dropped, and VerzendArchief passes the address on as text.
    if (!pel::net::parseFtpAddress(i.Server, host, poort))
        return QStringLiteral("Het adres van de backupserver") + waar.arg(QStringLiteral("FTPSERVER")) +
               QStringLiteral(" is ongeldig: \"%1\".").arg(i.Server);
    if (i.Gebruiker.trimmed().isEmpty())
        return QStringLiteral("De gebruikersnaam voor de backupserver") + waar.arg(QStringLiteral("FTPGEBRUIKER")) +
               QStringLiteral(" is niet ingevuld.");
    if (i.KlantNummer.trimmed().isEmpty())
        return QStringLiteral("Het klantnummer") + waar.arg(QStringLiteral("KLANTNUMMER")) +
               QStringLiteral(" is niet ingevuld.");
    // Comes after the test for an empty number, because KlantNummerToegestaan accepts an empty
    // one.
    if (!KlantNummerToegestaan(i.KlantNummer))
        return QStringLiteral("Het klantnummer") + waar.arg(QStringLiteral("KLANTNUMMER")) + kKlantNummerRegel;
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Settings

const QString kKlantNummerRegel = QStringLiteral(" mag geen \"/\", \"\\\" of \"..\" bevatten.");

// The number is used as a folder name on the server, where a separator or ".." could lead to
// another folder than the customer's own. The test is on the text anywhere in it, so "12..3" is
// refused as well.
bool KlantNummerToegestaan(const QString& klantNummer) {
    return !klantNummer.contains(u'/') && !klantNummer.contains(u'\\') && !klantNummer.contains(QStringLiteral(".."));
}

// The password has a file of its own beside Ruvo.ini. Reading and writing both take the path from
// here, so they cannot drift apart.
QString BackupWachtwoordBestand(const QString& programmaMap) {
    return programmaBestand(programmaMap, kWachtwoordBestand);
}

// Gathers the settings from two files: the password from its own file, the rest from Ruvo.ini.
// Nothing is judged here; InstellingenFout does that just before they are used.
TOnlineBackupInstellingen LeesOnlineBackupInstellingen(const QString& programmaMap) {
    const pel::sys::IniFile ini(programmaBestand(programmaMap, QStringLiteral("Ruvo.ini")));
    TOnlineBackupInstellingen i;
    i.Server = ini.readString(kBackup, QStringLiteral("FTPSERVER")).trimmed();
    i.Gebruiker = ini.readString(kBackup, QStringLiteral("FTPGEBRUIKER")).trimmed();
    i.KlantNummer = ini.readString(kBackup, QStringLiteral("KLANTNUMMER")).trimmed();
    // Only the exact text JA, in capitals, turns this on. A missing key, "ja" or any other text
    // leaves it off.
    i.PlatFtp = ini.readString(kBackup, QStringLiteral("PLATFTP"), QStringLiteral("NEE")).trimmed() ==
                QLatin1String("JA");
    i.CaBestand = ini.readString(kBackup, QStringLiteral("CABESTAND")).trimmed();
    QFile bestand(BackupWachtwoordBestand(programmaMap));
    // When the file cannot be opened the password stays empty and no error is given.
    if (bestand.open(QIODevice::ReadOnly)) {
        QByteArray w = bestand.readAll();
        // One line ending is taken off, "\n" first and then the "\r" before it, so that a file
        // edited by hand still works. Blanks are kept because they may belong to the password:
        // "abc \r\n" gives "abc ".
        if (w.endsWith('\n'))
            w.chop(1);
        if (w.endsWith('\r'))
            w.chop(1);
        i.Wachtwoord = QString::fromUtf8(w);
    }
    return i;
}

// Does not store i.Wachtwoord: a caller who changes the password must also call
// SchrijfBackupWachtwoord.
void SchrijfOnlineBackupInstellingen(const QString& programmaMap, const TOnlineBackupInstellingen& i) {
    pel::sys::IniFile ini(programmaBestand(programmaMap, QStringLiteral("Ruvo.ini")));
    ini.writeString(kBackup, QStringLiteral("FTPSERVER"), i.Server);
    ini.writeString(kBackup, QStringLiteral("FTPGEBRUIKER"), i.Gebruiker);
    ini.writeString(kBackup, QStringLiteral("KLANTNUMMER"), i.KlantNummer);
    // Must be written as exactly JA or NEE, since the reader compares with JA.
    ini.writeString(kBackup, QStringLiteral("PLATFTP"), i.PlatFtp ? QStringLiteral("JA") : QStringLiteral("NEE"));
    ini.writeString(kBackup, QStringLiteral("CABESTAND"), i.CaBestand);
}

// Writes a temporary file beside the real one and renames it over that one, so that a failure at
// any step leaves the old password file as it was. Returns false with the reason in fout, which
// may be null.
bool SchrijfBackupWachtwoord(const QString& programmaMap, const QString& wachtwoord, QString* fout) {
    const QString doel = BackupWachtwoordBestand(programmaMap);
    // The POSIX calls need the name in the file system's encoding. The bytes are kept in a
    // variable because the lambda and the calls below point into them.
    const QByteArray tijdelijk = QFile::encodeName(doel + QStringLiteral(".nieuw"));
    // The shared way out for failures: it removes the half-made file before it reports. Removing
    // one that does not exist does no harm, so it also serves when the open itself failed.
    const auto faal = [&](const QString& waarom) {
        ::unlink(tijdelijk.constData());
        if (fout)
            *fout = waarom;
        return false;
    };
    ::unlink(tijdelijk.constData());
    // Made with mode 0600 by the open itself (never readable by others, not even for a moment),
    // then put in place of the old file in one step.
    const int fd = ::open(tijdelijk.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // O_EXCL refuses a name that exists; a file left by an earlier run was removed just above, so
    // it does not block this one.
    if (fd < 0)
        return faal(QStringLiteral("Het bestand %1 kan niet worden gemaakt.").arg(doel));
    const QByteArray inhoud = wachtwoord.toUtf8();
    qsizetype geschreven = 0;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped. An empty
    // password skips the loop and gives an empty file, which reads back as empty.
    while (geschreven < inhoud.size()) {
        const ssize_t n = ::write(fd, inhoud.constData() + geschreven, size_t(inhoud.size() - geschreven));
        if (n <= 0) {
            ::close(fd);
            return faal(QStringLiteral("Het bestand %1 kan niet worden geschreven.").arg(doel));
        }
        geschreven += n;
    }
    // The umask can take bits away from the mode given to open, so it is set again exactly. The
    // contents are flushed before the rename, so that after a crash the final name does not stand
    // for data that never reached the disk.
    const bool goed = ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!goed || ::rename(tijdelijk.constData(), QFile::encodeName(doel).constData()) != 0)
        return faal(QStringLiteral("Het bestand %1 kan niet worden geschreven.").arg(doel));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Helpers

bool StartEnWacht(const QString& opdrachtRegel, const QString& werkmap, int* afsluitcode, QString* foutUitvoer) {
    // Both outputs get a value before anything can fail; after a return of false the exit code is
    // -1 and the error text is empty.
    if (foutUitvoer)
        foutUitvoer->clear();
    if (afsluitcode)
        *afsluitcode = -1;
    // Split only to learn the program's name for the check and the log; the line itself is passed
    // on whole.
    const QStringList delen = pel::sys::splitWindowsCommandLine(opdrachtRegel);
    if (delen.isEmpty())
        return false;
    // Whether it can be started at all, so that a start failure and a failed run stay apart.
    if (!pel::sys::planLaunch(delen.first(), QString(), werkmap).error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Starten van '%1' mislukt").arg(delen.first());
        return false;
    }
    // Lives until the function returns, so input is blocked for the whole wait and comes back on
    // each way out.
    const TInvoerBlokkade blokkade;
    const int code =
        pel::sys::startAndWaitCommandLine(opdrachtRegel, pel::sys::ShowMode::Normal, -1, werkmap, foutUitvoer);
    if (afsluitcode)
        *afsluitcode = code;
    // True means that the program was started, not that it succeeded; callers must look at the
    // exit code for that.
    return true;
}

// Ends in a separator, so that a program name can be put straight behind it.
QString ProgrammaMapVoorOpdracht() {
    return metScheiding(KortPad(ProgrammaDirectory()));
}

namespace {

// A path as one argument of a command line, which is split the Windows way: between quotes when it
// holds a blank (an installation in a folder whose name has one).
QString OpdrachtArgument(const QString& pad) {
    // C:\Mijn map\rar64 gets quotes around it, C:\prog\rar64 stays bare. Without the quotes the
    // first would be split into two arguments at the blank.
    return pad.contains(u' ') ? u'"' + pad + u'"' : pad;
}

} // namespace

// A bare name without a folder; callers put ProgrammaMapVoorOpdracht in front of it.
QString InpakProgramma() {
    return Windows32 ? QStringLiteral("rar32") : QStringLiteral("rar64");
}

namespace {

// A host path for a Windows or host path; the path itself when no drive knows it.
QString alsHostPad(const QString& pad) {
    try {
        return pel::sys::hostPath(pad);
    } catch (const pel::sys::PathError&) {
        return pad;
    }
}

// The tables of a folder as they were at one moment (see copyFolderAtOneMoment), in a folder of
// its own beside `naast` that goes when this does: the archiver packs the copy, so that tables that
// others write meanwhile reach the archive whole.
class TMomentopname {
public:
    // bron: the folder to copy (a Windows or host path); the copy keeps its name.
    TMomentopname(const QString& bron, const QString& naast, const QString& naam)
        : map_(QDir(alsHostPad(naast)).filePath(naam + QStringLiteral("-kopie-XXXXXX"))) {
        // When this or the copying below throws, the destructor of map_ still runs, because the
        // member is already complete. A failed copy therefore takes its folder with it.
        if (!map_.isValid())
            throw pel::db::EngineError(QStringLiteral("In %1 kan geen map worden gemaakt").arg(naast));
        // cleanPath drops a closing slash. Without that, fileName() of "/x/data/" would be empty
        // and the copy would lose its name; now it is "data".
        const QString host = QDir::cleanPath(alsHostPad(bron));
        kopie_ = QDir(map_.path()).filePath(QFileInfo(host).fileName());
        // The copy goes one level below the temporary folder, for example
        // ZovBack-kopie-a1B2c3/data, so that the archiver sees a folder with the original name.
        pel::db::copyFolderAtOneMoment(host, kopie_);
    }
    // The copy as the command line names it: a Windows path where a drive holds it.
    QString opdrachtPad() const {
        const QString windows = pel::sys::PathMapper::instance().toWindows(kopie_);
        return pel::sys::PathMapper::hasDriveLetter(windows) ? windows : kopie_;
    }

private:
    // Removes the folder and all in it when the object goes, so the object must be kept until the
    // archiver has ended.
    QTemporaryDir map_;
    QString kopie_;
};

// Runs the archiver and says what went wrong; true when it ended well.
bool InpakkenGelukt(const QString& opdracht, const QString& werkmap, const QString& gevolg) {
    // Used for packing and for unpacking. It shows the message for a failed start or a bad exit
    // code itself, so callers need not report those again; gevolg is the end of that sentence and
    // tells the user what the failure means for the data.
    int code = -1;
    if (!StartEnWacht(opdracht, werkmap, &code)) {
        pel::ui::dialogs().error(QStringLiteral("Het inpakprogramma %1 kan niet worden gestart; %2")
                                     .arg(pel::sys::splitWindowsCommandLine(opdracht).value(0), gevolg));
        return false;
    }
    // Only exit code 0 counts as success; a warning code from the archiver is treated as a failure
    // too.
    if (code != 0) {
        pel::ui::dialogs().error(
            (code < 0 ? QStringLiteral("Het inpakprogramma is afgebroken; %2")
                      : QStringLiteral("Het inpakprogramma is geëindigd met foutcode %1; %2"))
                .arg(code)
                .arg(gevolg));
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TBackupMakenForm

TBackupMakenForm::TBackupMakenForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("BackupMakenForm"));
    BackupMakenBitBtn = pel::ui::makeButton(this, "BackupMakenBitBtn", QStringLiteral("&Backup maken"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    // The buttons are made first because this lays them out, and ensureCreated stands last, when
    // the combo box exists and the clicks are connected.
    BouwStationVenster(*this, QStringLiteral("Een backup van de database maken"), QStringLiteral("Backup maken op drive"),
                       Label1, DriveComboBox1, BackupMakenBitBtn, AfsluitenBitBtn);
    connect(BackupMakenBitBtn, &QPushButton::clicked, this, [this] { BackupMakenBitBtnClick(); });
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { AfsluitenBitBtnClick(); });
    ensureCreated();
}

void TBackupMakenForm::FormCreate() {
    VulStations(*DriveComboBox1);
}

// Copies the data folder, packs the copy on the chosen drive under a temporary name and renames
// the result over the previous backup. Each failure on the way ends with the same closing
// sentence, gevolg, about what became of the backup.
void TBackupMakenForm::BackupMakenBitBtnClick() {
    const QString station = GekozenStation(*DriveComboBox1);
    if (station.isEmpty())
        return;
    const QString d = station + QStringLiteral(":\\");
    const QString archief = d + QStringLiteral("ZovBack.rar");
    // Packed under a name of its own and put in place of the previous one only when it is whole, so
    // that a failed packing leaves that one as it was.
    const QString nieuw = d + QStringLiteral("ZovBack-nieuw.rar");
    // Two forms of the same names: the Windows ones go on the archiver's command line and into
    // messages, the host ones to the file calls.
    const QString archiefHost = alsHostPad(archief);
    const QString nieuwHost = alsHostPad(nieuw);
    // Made before packing starts, when the previous archive is still untouched. The second
    // sentence is added only if there is such an archive.
    const QString gevolg = QStringLiteral("de reservekopie op %1 is niet gemaakt.").arg(d) +
                           (QFileInfo::exists(archiefHost)
                                ? QStringLiteral(" De vorige reservekopie %1 is ongewijzigd.").arg(archief)
                                : QString());
    // The archiver's "a" command adds to an archive that exists; a leftover of an earlier attempt
    // would otherwise mix old files into the new backup.
    QFile::remove(nieuwHost);
    const pel::ui::HourglassCursor zandloper;
    std::unique_ptr<TMomentopname> kopie;
    try {
        // The copy is made in the base folder, next to the data itself, so there must be room
        // there for a second set of tables.
        kopie = std::make_unique<TMomentopname>(BasisDirectory() + QStringLiteral("\\data"), BasisDirectory(),
                                                QStringLiteral("ZovBack"));
    } catch (const pel::db::EngineError& fout) {
        pel::ui::dialogs().error(QStringLiteral("De gegevens kunnen niet worden gekopieerd: %1; ").arg(fout.message()) +
                                 gevolg);
        return;
    }
    // For station D this becomes something like C:\prog\rar64 a -r D:\ZovBack-nieuw.rar followed
    // by the path of the copy; -r takes the subfolders along.
    const QString opdracht = OpdrachtArgument(ProgrammaMapVoorOpdracht() + InpakProgramma()) +
                             QStringLiteral(" a -r ") + nieuw + u' ' + OpdrachtArgument(KortPad(kopie->opdrachtPad()));
    // A good backup stays silent; a failed one says so and leaves nothing of itself.
    bool gelukt = InpakkenGelukt(opdracht, d, gevolg);
    // The archiver has ended, so the copy can go now, whether or not the packing succeeded.
    kopie.reset();
    // The size of a file that does not exist is 0, so this catches a missing archive as well as an
    // empty one, even after exit code 0.
    if (gelukt && QFileInfo(nieuwHost).size() <= 0) {
        pel::ui::dialogs().error(QStringLiteral("Het inpakprogramma heeft geen archief geschreven; ") + gevolg);
        gelukt = false;
    }
    // Both names are in the same folder, so the rename replaces the old backup in one step,
    // without a moment in which there is none.
    if (gelukt && ::rename(QFile::encodeName(nieuwHost).constData(), QFile::encodeName(archiefHost).constData()) != 0) {
        pel::ui::dialogs().error(QStringLiteral("%1 kan niet worden vervangen; ").arg(archief) + gevolg);
        gelukt = false;
    }
    if (!gelukt)
        QFile::remove(nieuwHost);
}

void TBackupMakenForm::AfsluitenBitBtnClick() {
    Close();
}

// The form is deleted after it closes, so code that runs after Close() must not rely on its
// members.
void TBackupMakenForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

// ---------------------------------------------------------------------------------------------
// TBackupOphalenForm

TBackupOphalenForm::TBackupOphalenForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("BackupOphalenForm"));
    BackupOphalenOkBitBtn = pel::ui::makeButton(this, "BackupOphalenOkBitBtn", QStringLiteral("&Backup ophalen"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    BouwStationVenster(*this, QStringLiteral("Een backup van de database ophalen"),
                       QStringLiteral("Backup ophalen van drive"), Label1, DriveComboBox1, BackupOphalenOkBitBtn,
                       AfsluitenBitBtn);
    setFocusProxy(BackupOphalenOkBitBtn);
    BackupOphalenOkBitBtn->setFocus();
    // Asks the event loop to end and returns, so the click handler that calls it can still finish.
    BeeindigProgramma = [] { QCoreApplication::exit(0); };
    connect(BackupOphalenOkBitBtn, &QPushButton::clicked, this, [this] { BackupOphalenOkBitBtnClick(); });
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { AfsluitenBitBtnClick(); });
    ensureCreated();
}

void TBackupOphalenForm::FormCreate() {
    VulStations(*DriveComboBox1);
}

// Looks for the archive, makes sure no other process uses the tables, closes its own and only then
// unpacks. Up to the unpacking each failure returns with the data untouched; after it the program
// ends, whatever the result.
void TBackupOphalenForm::BackupOphalenOkBitBtnClick() {
    const QString station = GekozenStation(*DriveComboBox1);
    if (station.isEmpty())
        return;
    const QString archief = station + QStringLiteral(":\\Ruvoback.arj");
    bool bestaat = false;
    try {
        // isFile also turns away a folder of that name. A path that cannot be translated leaves
        // bestaat false and gives the same message as a missing backup.
        bestaat = QFileInfo(pel::sys::hostPath(archief)).isFile();
    } catch (const pel::sys::PathError&) {
    }
    if (!bestaat) {
        pel::ui::dialogs().error(QStringLiteral("Op station %1: staat geen backup (%2).").arg(station, archief));
        return;
    }
    // The tables are unpacked over those that every workstation uses: none may have them open.
    if (HoofdDataModule) {
        QStringList anderen;
        try {
            // The lock registry of this folder shows which other processes work with the tables,
            // on this computer or elsewhere.
            const QString map = HoofdDataModule->RuvoSession.locks().folder();
            for (const QString& proces : pel::db::LockRegistry::otherProcesses(map)) {
                const QString host = pel::db::hostOfToken(proces);
                // A second program on the same computer is reported as "deze computer", since a
                // station name would send the user looking elsewhere.
                const QString naam = host == pel::db::hostOfToken(pel::db::processToken())
                                         ? QStringLiteral("deze computer")
                                         : QStringLiteral("werkstation %1").arg(host);
                // Several processes on one workstation give its name once.
                if (!anderen.contains(naam))
                    anderen << naam;
            }
        } catch (const std::exception& fout) {
            // If it cannot be established who uses the tables, the restore does not go on.
            pel::ui::handleError(fout, this);
            return;
        }
        if (!anderen.isEmpty()) {
            pel::ui::dialogs().error(
                QStringLiteral("De backup kan niet worden teruggezet: de gegevens zijn nog in gebruik op %1. Sluit "
                               "daar Pelmora en Tabelkijk af en probeer het opnieuw; er is niets teruggezet.")
                    .arg(anderen.join(QStringLiteral(", "))));
            return;
        }
    }
    const QString programma = KortPad(BasisDirectory() + QStringLiteral("\\bin\\arjl"));
    // The program's drive: the one whose folder holds the base folder (the family's backups hold
    // their paths from the drive's root), else C.
    QString programmaStation = QStringLiteral("C:");
    try {
        const QString windows =
            pel::sys::PathMapper::instance().toWindows(pel::sys::hostPath(BasisDirectory()));
        // A base folder of d:\ruvo gives "D:". When no drive holds the folder, or the path cannot
        // be translated, C: stays.
        if (pel::sys::PathMapper::hasDriveLetter(windows))
            programmaStation = windows.left(2).toUpper();
    } catch (const pel::sys::PathError&) {
    }
    const QString parameters =
        QStringLiteral("x -v -hf2 -jyno ") + archief + u' ' + programmaStation + QStringLiteral("\\");
    // The tables are unpacked over: none may be held open while that happens, and the program
    // must not go on with what it read before.
    if (HoofdDataModule) {
        try {
            // When closing fails the restore stops here, before a single table has been
            // overwritten.
            HoofdDataModule->BedrijfsKonstantenTabel.close();
            HoofdDataModule->SluitDatabases();
        } catch (const std::exception& fout) {
            pel::ui::handleError(fout, this);
            return;
        }
    }
    // The command runs with the root of the backup drive as its working folder.
    const bool gelukt = InpakkenGelukt(OpdrachtArgument(programma) + u' ' + parameters, station + QStringLiteral(":\\"),
                                       QStringLiteral("de backup is niet (geheel) teruggezet."));
    // The program also ends after a failed restore: its databases have been closed and the tables
    // may be partly replaced, so it cannot carry on with them.
    pel::ui::dialogs().information(
        gelukt ? QStringLiteral("De backup is teruggezet. De Kassa-module wordt nu afgesloten; start het "
                                "programma opnieuw om met de teruggezette gegevens te werken.")
               : QStringLiteral("De Kassa-module wordt nu afgesloten; start het programma opnieuw."));
    // Copied to a local variable because the member disappears with the form; after Close() only
    // this copy is used.
    const std::function<void()> beeindig = BeeindigProgramma; // the window goes when it closes
    Close();
    // Calling an empty std::function would throw, so it is tested first.
    if (beeindig)
        beeindig();
}

void TBackupOphalenForm::AfsluitenBitBtnClick() {
    Close();
}

void TBackupOphalenForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

// ---------------------------------------------------------------------------------------------
// TBackupOnlineForm

TBackupOnlineForm::TBackupOnlineForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("BackupOnlineForm"));
    setWindowTitle(QStringLiteral("Backup Online"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    BackupStartenBitBtn = pel::ui::makeButton(this, "BackupStartenBitBtn", QStringLiteral("&Start backup"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    StatusBar1 = new pel::ui::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The single panel, index 0, is the one ZetStatus writes to.
    StatusBar1->addPanel(300);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->setSizeConstraint(QLayout::SetFixedSize);
    hoofd->addLayout(pel::ui::buttonRow({BackupStartenBitBtn}, {AfsluitenBitBtn}));
    hoofd->addWidget(StatusBar1);
    setMinimumWidth(320);
    adjustSize();
    pel::ui::centreOnScreen(*this);
    connect(BackupStartenBitBtn, &QPushButton::clicked, this, [this] { BackupStartenBitBtnClick(); });
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { AfsluitenBitBtnClick(); });
    ensureCreated();
}

// Nothing to fill: this form has no drive box, its destination comes from the settings.
void TBackupOnlineForm::FormCreate() {}

// Passes each text to StatusGezet too, when that is set.
void TBackupOnlineForm::ZetStatus(const QString& tekst) {
    StatusBar1->setPanelText(0, tekst);
    if (StatusGezet)
        StatusGezet(tekst);
    // Paints at once instead of at the next turn of the event loop, which the long step that
    // usually follows could put off.
    StatusBar1->repaint();
}

// Checks the settings and the company, packs a copy of the company folder in the program folder
// and has VerzendArchief send it. A failed check leaves the window open; once packing has begun
// the window closes at the end, whatever the outcome.
void TBackupOnlineForm::BackupStartenBitBtnClick() {
    const TOnlineBackupInstellingen instellingen = LeesOnlineBackupInstellingen(ProgrammaDirectory());
    if (const QString fout = InstellingenFout(instellingen); !fout.isEmpty()) {
        pel::ui::dialogs().error(fout + QStringLiteral("\nEr is geen online backup gemaakt."));
        return;
    }
    // Without a company "\*.*" would pack the root of the drive.
    if (HuidigBedrijfDirectory.trimmed().isEmpty()) {
        pel::ui::dialogs().error(QStringLiteral("Er is geen bedrijf gekozen; er is geen online backup gemaakt."));
        return;
    }
    // The input blockade covers only the separate steps, with messages in between; the disabled
    // buttons keep a second backup from being started meanwhile.
    BackupStartenBitBtn->setEnabled(false);
    AfsluitenBitBtn->setEnabled(false);
    {
        const pel::ui::HourglassCursor zandloper;
        ZetStatus(QStringLiteral("Inpakken gegevens"));
        const QString map = ProgrammaMapVoorOpdracht();
        const QString archief = programmaBestand(ProgrammaDirectory(), kOnlineArchief);
        // Carries the result from step to step instead of returning early, so that each path
        // reaches the lines below that enable the buttons and close the window.
        bool verder = true;
        // The archiver would add to an old archive, and a failed packing could then send last
        // time's data. If it cannot be removed, nothing is sent.
        if (QFileInfo::exists(archief) && !QFile::remove(archief)) {
            pel::ui::dialogs().error(QStringLiteral("Het oude archief %1 kan niet worden verwijderd; er is niets "
                                                    "verzonden.")
                                         .arg(archief));
            verder = false;
        }
        std::unique_ptr<TMomentopname> kopie;
        if (verder) {
            try {
                // The copy is placed in the program folder, where the archive comes too, and not
                // beside the company's own folder.
                kopie = std::make_unique<TMomentopname>(HuidigBedrijfDirectory, ProgrammaDirectory(),
                                                        QStringLiteral("zovrback"));
            } catch (const pel::db::EngineError& fout) {
                pel::ui::dialogs().error(
                    QStringLiteral("De gegevens kunnen niet worden gekopieerd: %1; er is niets verzonden.")
                        .arg(fout.message()));
                verder = false;
            }
        }
        // The archive is named without a folder, so the working folder must be the program folder
        // for it to land at the path in archief. The "\*.*" packs the contents of the copied
        // folder, subfolders included through -r.
        if (verder)
            verder = InpakkenGelukt(OpdrachtArgument(map + InpakProgramma()) + QStringLiteral(" a -r ") +
                                        kOnlineArchief + u' ' +
                                        OpdrachtArgument(KortPad(kopie->opdrachtPad()) + QStringLiteral("\\*.*")),
                                    KortPad(ProgrammaDirectory()), QStringLiteral("er is niets verzonden."));
        // Removed before sending, since the archive now holds the data; does nothing when no copy
        // was made.
        kopie.reset();
        if (!verder)
            QFile::remove(archief); // what a failed packing left is no backup
        // A missing file has size 0, so a run that ended well but wrote no archive stops here too.
        if (verder && QFileInfo(archief).size() <= 0) {
            pel::ui::dialogs().error(
                QStringLiteral("Het archief %1 is niet gemaakt; er is niets verzonden.").arg(kOnlineArchief));
            verder = false;
        }
        if (verder) {
            pel::ui::dialogs().information(QStringLiteral("Wacht tot het inpakken klaar is en druk dan op OK!"));
            // The result is not needed here because the user has already been told it. The archive
            // stays in the program folder until the next run removes it.
            VerzendArchief(instellingen, archief);
        }
    }
    BackupStartenBitBtn->setEnabled(true);
    AfsluitenBitBtn->setEnabled(true);
    ZetStatus(QString());
    Close();
}

// Connects, enters the folder Backup, then the customer's folder, and puts the archive there. Each
// step needs the one before it, and the user is told where it stopped. Returns true only when the
// archive has been sent.
bool TBackupOnlineForm::VerzendArchief(const TOnlineBackupInstellingen& i, const QString& archief) {
    ZetStatus(QStringLiteral("Verbinding maken"));
    pel::net::FtpSettings s;
    s.address = i.Server;
    s.user = i.Gebruiker;
    s.password = i.Wachtwoord;
    // Comes straight from PLATFTP, which is off unless the setting is exactly JA.
    s.allowPlain = i.PlatFtp;
    // A CA file named without a folder lies beside "Ruvo.ini".
    if (!i.CaBestand.isEmpty())
        s.caFile = QFileInfo(i.CaBestand).isAbsolute() ? i.CaBestand
                                                       : programmaBestand(ProgrammaDirectory(), i.CaBestand);
    s.timeoutSeconds = MaxWachtSeconden();
    pel::net::FtpClient ftp(s);
    // Each step waits without input; the messages between them take it again.
    const auto zonderInvoer = [](auto stap) {
        // Lives just as long as one step. The messages are shown outside it, because with the
        // blockade in force the user could not press their OK button.
        const TInvoerBlokkade blokkade;
        return stap();
    };
    bool geplaatst = false;
    const pel::net::FtpResult verbinding = zonderInvoer([&] { return ftp.connect(); });
    // Shows the client's reason. The connection itself is tested separately below, where the
    // general message follows if there is none.
    if (!verbinding.ok)
        pel::ui::dialogs().message(QStringLiteral("kan geen verbinding maken: ") + verbinding.error);
    if (ftp.connected()) {
        if (!zonderInvoer([&] { return ftp.changeDir(QStringLiteral("Backup")); }).ok) {
            pel::ui::dialogs().message(QStringLiteral("Map Backup niet aanwezig op de webserver!"));
        } else {
            // The result is ignored on purpose: the changeDir that follows decides whether the
            // folder can be used, whether it is new or was there already.
            zonderInvoer([&] { return ftp.makeDir(i.KlantNummer); }); // an existing folder is no error here
            if (!zonderInvoer([&] { return ftp.changeDir(i.KlantNummer); }).ok) {
                pel::ui::dialogs().message(QStringLiteral("Map ") + i.KlantNummer +
                                           QStringLiteral(" niet aanwezig op de webserver!"));
            } else {
                ZetStatus(QStringLiteral("Bezig met verzenden van: ") + kOnlineArchief);
                // The name on the server is the same for each customer and each run; only the
                // customer's folder keeps the backups of different customers apart.
                if (zonderInvoer([&] { return ftp.put(archief, kOnlineArchief); }).ok) {
                    geplaatst = true;
                    pel::ui::dialogs().message(QStringLiteral("Backup is op de webserver geplaatst!"));
                } else {
                    pel::ui::dialogs().message(QStringLiteral("Kan niet schrijven naar de webserver!"));
                }
            }
        }
    } else {
        ZetStatus(QStringLiteral("Verbinding mislukt"));
        pel::ui::dialogs().message(QStringLiteral("***** Er is geen verbinding met de webserver! *****"));
    }
    // Runs on each path, also after a failed connection, and with input blocked like the other
    // steps.
    zonderInvoer([&] {
        ftp.disconnect();
        return true;
    });
    return geplaatst;
}

void TBackupOnlineForm::AfsluitenBitBtnClick() {
    Close();
}

void TBackupOnlineForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

// Registers the three forms under the same names that their constructors set as object names.
void ZetBackupSchermen(TSchermen& schermen) {
    schermen.Zet<TBackupMakenForm>(QStringLiteral("BackupMakenForm"));
    schermen.Zet<TBackupOphalenForm>(QStringLiteral("BackupOphalenForm"));
    schermen.Zet<TBackupOnlineForm>(QStringLiteral("BackupOnlineForm"));
}
