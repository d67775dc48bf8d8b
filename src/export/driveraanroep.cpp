#include "export/driveraanroep.h"

#include "core/colorbtn.h"
#include "core/hulpfuncties.h"
#include "core/parameters.h"
#include "export/driverinstellingen.h"
#include "platform/net/tcpprobe.h"
#include "platform/system/paths.h"
#include "platform/system/program.h"
#include "platform/text/format.h"
#include "platform/text/systemerrors.h"
#include "platform/text/textfile.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/statusbar.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

constexpr int kPollMs = 10;
// How long a driver that has ended, with no window of its title left, is given for its result
// file to appear (a file written just before the end, seen late) before the run fails.
constexpr int kNaEindeMs = 3000;

// Every line of a result file, or nothing when it is not a file that can be read; reden then says
// why where that is the file's text (in UTF-16 or UTF-32).
std::optional<QStringList> leesRegels(const QString& host, QString* reden = nullptr) {
    if (!QFileInfo(host).isFile())
        return std::nullopt;
    try {
        return pel::text::readTextLines(host);
    } catch (const pel::text::TextEncodingError& e) {
        if (reden)
            *reden = e.reason();
        return std::nullopt;
    } catch (const pel::text::TextFileError&) {
        return std::nullopt;
    }
}

QString hostVan(const QString& pad) {
    return pel::sys::hostPath(pad);
}

} // namespace

int VensterLijst(const QString& tekst, bool begin, QList<pel::sys::WindowInfo>* lijst) {
    if (!lijst)
        return 0;
    lijst->append(pel::sys::matchWindows(pel::sys::topLevelWindows(), tekst, !begin));
    return int(lijst->size());
}

QString LeesResultaatRegel(const QString& bestand, int regel) {
    const std::optional<QStringList> regels = leesRegels(bestand);
    if (!regels)
        return QStringLiteral("Communicatie niet gelukt");
    return regels->value(regel - 1);
}

DriverCommunicatie::DriverCommunicatie(QWidget* venster) : QObject(venster), venster_(venster) {
    VertraagTimer = new QTimer(this);
    VertraagTimer->setInterval(500);
    connect(VertraagTimer, &QTimer::timeout, this, &DriverCommunicatie::VertraagTimerTimer);
    ActiefColorBtn = new TColorBtn(QStringLiteral("communicatie is actief"), venster);
    ActiefColorBtn->setObjectName(QStringLiteral("ActiefColorBtn"));
    ActiefColorBtn->setButtonColor(Qt::green);
    ActiefColorBtn->hide();
    LogMemo = new QPlainTextEdit(venster);
    LogMemo->setObjectName(QStringLiteral("LogMemo"));
    LogMemo->setReadOnly(true);
    TotaalMemo = new QPlainTextEdit(venster);
    TotaalMemo->setObjectName(QStringLiteral("TotaalMemo"));
    TotaalMemo->hide();
    StatusBar = new pel::ui::PanelStatusBar(venster);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->addPanel(0);
    Logfile = LogBestandPad();

    const QString wachttijd = DriverInstellingen::Lees().MaxWachttijd.trimmed();
    bool goed = false;
    const int seconden = wachttijd.toInt(&goed);
    if (goed && seconden > 0)
        MaxWachttijd = seconden;
    else
        wachttijdMelding_ = QStringLiteral("Ongeldige waarde '%1' voor [COMMUNICATIE] MAXWACHTTIJD in Kassa.ini; "
                                           "er wordt %2 seconden gewacht")
                                .arg(wachttijd)
                                .arg(MaxWachttijd);
}

void DriverCommunicatie::VertraagTimerTimer() {
    VertraagActief = false;
}

void DriverCommunicatie::Status(const QString& tekst) {
    StatusBar->setPanelText(0, tekst);
}

void DriverCommunicatie::Log(const QString& regel) {
    LogZonderTijd(LogMetTijd ? pel::text::timeToStr(pel::ui::currentTime()) + QLatin1Char(' ') + regel : regel);
}

void DriverCommunicatie::LogZonderTijd(const QString& regel) {
    LogMemo->appendPlainText(regel);
}

void DriverCommunicatie::Vertraag(int ms) {
    // The wait itself is the clock's, so that a test's clock lets it pass at once; the timer
    // runs beside it as the window's own delay timer.
    VertraagActief = true;
    Status(QStringLiteral("Even wachten!"));
    VertraagTimer->setInterval(pel::ui::scaledInterval(ms));
    VertraagTimer->start();
    pel::ui::delay(ms);
    VertraagTimer->stop();
    VertraagActief = false;
}

void DriverCommunicatie::LogKop(const QString& openingsRegel) {
    const QString sterren(41, QLatin1Char('*'));
    LogMemo->clear();
    LogZonderTijd(sterren);
    LogZonderTijd(QStringLiteral("Datum: ") + pel::text::dateToStr(pel::ui::today()) + QStringLiteral("  tijd: ") +
                  pel::text::timeToStr(pel::ui::currentTime()));
    LogZonderTijd(sterren);
    LogZonderTijd(openingsRegel);
}

void DriverCommunicatie::BewaarLog() {
    TotaalMemo->clear();
    QStringList regels;
    if (QFileInfo::exists(Logfile))
        regels = pel::text::readTextLines(Logfile);
    const QString scherm = LogMemo->toPlainText();
    if (!scherm.isEmpty())
        regels += scherm.split(QLatin1Char('\n'));
    regels += QString();
    TotaalMemo->setPlainText(regels.join(QLatin1Char('\n')));
    pel::text::writeTextLines(Logfile, regels);
}

void DriverCommunicatie::ToonLogBitBtnClick() {
    ToonBestand(Logfile, QStringLiteral("Logfile is leeg, of is niet gevonden!"));
}

void DriverCommunicatie::meldFout() {
    if (!FoutGemeld) {
        FoutGemeld = true;
        pel::ui::dialogs().error(kCommunicatieMislukt);
    }
    CommunicatieOK = false;
}

void DriverCommunicatie::faal(const QString& regel) {
    ActiefColorBtn->hide();
    if (!regel.isEmpty())
        Log(regel);
    pel::ui::dialogs().error(kCommunicatieMislukt);
    CommunicatieOK = false;
    logUitkomst(afgebroken_);
}

void DriverCommunicatie::logUitkomst(const QString& regel) {
    if (regel.isEmpty())
        return; // the caller logs it
    if (uitkomstZonderTijd_)
        LogZonderTijd(regel);
    else
        Log(regel);
}

bool DriverCommunicatie::wacht(const std::function<bool()>& klaar, bool rood) {
    return pel::sys::waitUntil(
        [&] {
            if (klaar())
                return true;
            if (rood)
                ActiefColorBtn->setButtonColor(Qt::red);
            return false;
        },
        MaxWachttijd * 1000, kPollMs);
}

std::optional<QStringList> DriverCommunicatie::leesResultaat(const QString& bestand) {
    std::optional<QStringList> regels;
    QString reden;
    try {
        regels = leesRegels(hostVan(bestand), &reden);
    } catch (const pel::sys::PathError&) {
    }
    if (!regels) {
        ResultaatRegel = QStringLiteral("Communicatie niet gelukt");
        Log(reden.isEmpty() ? QStringLiteral("Resultaatbestand %1 is niet gevonden of kan niet worden gelezen")
                                  .arg(pel::text::shownPath(bestand))
                            : QStringLiteral("Resultaatbestand %1 kan niet worden gelezen: %2")
                                  .arg(pel::text::shownPath(bestand), reden));
        meldFout();
    }
    return regels;
}

void DriverCommunicatie::elkeRegelBegintMet(const QString& begin) {
    FoutGemeld = false;
    for (const QString& r : leesResultaat(ResultaatBestand).value_or(QStringList())) {
        ResultaatRegel = r;
        if (!r.startsWith(begin))
            meldFout();
    }
}

void DriverCommunicatie::ControleerCommLog() {
    elkeRegelBegintMet(QStringLiteral("0;OK"));
}

void DriverCommunicatie::ControleerDigiLog() {
    elkeRegelBegintMet(QStringLiteral("SOK"));
}

void DriverCommunicatie::ControleCommunicatieMettlerDriver(bool eindeCommunicatie) {
    FoutGemeld = false;
    for (const QString& r : leesResultaat(ResultaatBestand).value_or(QStringList())) {
        ResultaatRegel = r;
        if (r.mid(45, 5) == QLatin1String("Error"))
            meldFout();
    }
    if (eindeCommunicatie) {
        Status(QStringLiteral("einde communicatie"));
        QCoreApplication::processEvents();
    }
}

void DriverCommunicatie::ControleerWedaFoutbestand() {
    FoutGemeld = false;
    const std::optional<QStringList> regels = leesResultaat(ResultaatBestand);
    if (!regels)
        return;
    ResultaatRegel = regels->value(1);
    if (!ResultaatRegel.startsWith(QLatin1String("OK")))
        meldFout();
}

bool DriverCommunicatie::wachtOpTitel(const QString& titel, const QString& bezigStatus, qint64 proces) {
    CommunicatieOK = false;
    const bool weg = wacht(
        [&] {
            QList<pel::sys::WindowInfo> lijst;
            // A driver that starts slowly has no window yet: while it, or a program it started,
            // runs, it is not done. The display is asked only when that tells something (it has
            // ended, or a window's status is to be shown), so that the poll does not keep the
            // display busy under the driver.
            const bool loopt = pel::sys::programAtWork(proces);
            if (loopt && bezigStatus.isEmpty())
                return false;
            if (VensterLijst(titel, true, &lijst) < 1 && !loopt)
                return true;
            if (!bezigStatus.isEmpty() && !lijst.isEmpty())
                Status(bezigStatus);
            return false;
        },
        false);
    if (weg)
        CommunicatieOK = true;
    return weg;
}

bool DriverCommunicatie::WachtOpVensters(const QString& titel, const QString& bezigStatus, qint64 proces) {
    try {
        if (wachtOpTitel(titel, bezigStatus, proces))
            return true;
    } catch (const pel::sys::WindowListError& e) {
        Mislukt(e.message());
        return false;
    }
    Mislukt(QStringLiteral("Geen antwoord van de driver binnen %1 seconden").arg(MaxWachttijd));
    return false;
}

void DriverCommunicatie::Mislukt(const QString& regel) {
    afgebroken_ = kCommunicatieAfgebroken;
    uitkomstZonderTijd_ = false;
    faal(regel);
}

void DriverCommunicatie::toets(const DriverAanroep& a) {
    switch (a.toets) {
    case DriverToets::Geen:
        return;
    case DriverToets::CommLog:
        ResultaatBestand = KortPad(a.resultaatBestand);
        ControleerCommLog();
        return;
    case DriverToets::MettlerLog:
        ResultaatBestand = KortPad(a.resultaatBestand);
        ControleCommunicatieMettlerDriver(a.eindeCommunicatie);
        return;
    case DriverToets::DigiLog:
        ResultaatBestand = KortPad(a.resultaatBestand);
        ControleerDigiLog();
        return;
    case DriverToets::WedaFout:
        ResultaatBestand = KortPad(a.resultaatBestand);
        ControleerWedaFoutbestand();
        return;
    case DriverToets::TekstOp:
    case DriverToets::TekstNietOp:
        break;
    }
    ResultaatBestand = a.resultaatBestand;
    FoutGemeld = false;
    const std::optional<QStringList> regels = leesResultaat(a.resultaatBestand);
    if (!regels)
        return;
    ResultaatRegel = regels->value(a.regel - 1);
    const bool gevonden = ResultaatRegel.mid(a.kolom - 1, a.tekst.size()) == a.tekst;
    if (gevonden != (a.toets == DriverToets::TekstOp))
        meldFout();
}

void DriverCommunicatie::RuimOp(const DriverOpruiming& o) {
    const auto log = [&](const QString& regel) {
        if (regel.isEmpty())
            return;
        if (o.metTijd)
            Log(regel);
        else
            LogZonderTijd(regel);
    };
    log(o.melding);
    for (const QString& oud : o.bestanden) {
        try {
            QFile::remove(hostVan(oud));
        } catch (const pel::sys::PathError&) {
            // a drive that is not there holds no old file; the run says what is wrong with it
        }
    }
    log(o.klaarMelding);
}

bool DriverCommunicatie::Voer(const DriverAanroep& a) {
    afgebroken_ = a.afgebrokenMelding;
    uitkomstZonderTijd_ = a.uitkomstZonderTijd;
    for (const DriverOpruiming& o : a.opruimingenVooraf)
        RuimOp(o);
    if (!wachttijdMelding_.isEmpty())
        Log(wachttijdMelding_);
    if (a.vertraagVooraf > 0) {
        Vertraag(a.vertraagVooraf);
        if (!a.statusNaVertraagVooraf.isEmpty())
            Status(a.statusNaVertraagVooraf);
    }
    if (!a.fout.isEmpty()) {
        faal(a.fout);
        return false;
    }
    if (a.macchiProbe) {
        if (a.macchiAdres.trimmed().isEmpty()) {
            faal(QStringLiteral("Geen adres van de Macchi-kassa ingesteld ([MACCHI] ADRES in Kassa.ini)"));
            return false;
        }
        const pel::net::ProbeResult probe = pel::net::probeTcp(a.macchiAdres, MacchiPoort, 5000);
        if (!probe.connected) {
            faal(QStringLiteral("Geen verbinding met de Macchi-kassa op %1 (poort %2): %3")
                     .arg(a.macchiAdres.trimmed())
                     .arg(MacchiPoort)
                     .arg(probe.error));
            return false;
        }
    }

    if (!a.opruimMelding.isEmpty())
        Log(a.opruimMelding);
    const QString programma = KortPad(a.programma);
    const QString werkmap = KortPad(a.werkmap);
    QString wachtPad;
    try {
        for (const QString& oud : a.oudeBestanden)
            QFile::remove(hostVan(oud));
        if (a.wacht == DriverWacht::BestandBestaat || a.wacht == DriverWacht::StartBestandWeg)
            wachtPad = hostVan(a.wachtBestand);
    } catch (const pel::sys::PathError& e) {
        faal(e.message());
        return false;
    }
    if (!a.opruimKlaarMelding.isEmpty())
        Log(a.opruimKlaarMelding);

    qint64 proces = 0;
    QString startFout;
    pel::sys::LaunchOptions opties;
    opties.shortProgramPath = true; // the program's short form on the command line, as KortPad asks
    if (!pel::sys::startProgram(programma, a.parameters, werkmap, pel::sys::ShowMode::Normal, &proces, &startFout,
                                opties)) {
        faal(QStringLiteral("De driver %1 kan niet worden gestart: %2").arg(pel::text::shownPath(programma), startFout));
        return false;
    }
    // How the started program ended, for the log: empty while it runs or when it ended well.
    const auto foutEinde = [&]() -> QString {
        const pel::sys::ProcessEnd einde = pel::sys::processEnd(proces);
        if (!einde.ended || (!einde.crashed && einde.exitCode == 0))
            return {};
        return einde.describe();
    };
    try {
        if (a.vertraagNaStart > 0)
            Vertraag(a.vertraagNaStart);
        if (a.toonIndicator)
            ActiefColorBtn->show();

        const auto geenAntwoord = [this] {
            faal(QStringLiteral("Geen antwoord van de driver binnen %1 seconden").arg(MaxWachttijd));
            return false;
        };
        // The driver, and every program it started, has ended and no window of its title is left (a
        // driver that handed its work to another program is still at work while that program runs or
        // its window shows).
        const auto gestopt = [&] {
            QList<pel::sys::WindowInfo> lijst;
            return proces > 0 && !pel::sys::programAtWork(proces) &&
                   (a.titel.isEmpty() || VensterLijst(a.titel, true, &lijst) == 0);
        };
        bool klaar = true;
        bool zonderResultaat = false;
        const auto totOfGestopt = [&](const std::function<bool()>& voorwaarde) {
            return wacht(
                [&] {
                    if (voorwaarde())
                        return true;
                    if (!gestopt())
                        return false;
                    // Stopped without it: kNaEindeMs of the clock more, in polls, for a file written
                    // just before the end and seen late.
                    ActiefColorBtn->setButtonColor(Qt::red);
                    for (int ms = 0; ms < kNaEindeMs; ms += kPollMs) {
                        pel::ui::delay(kPollMs);
                        if (voorwaarde())
                            return true;
                        if (!gestopt())
                            return false;
                    }
                    zonderResultaat = true;
                    return true;
                },
                true);
        };
        switch (a.wacht) {
        case DriverWacht::Geen:
            break;
        case DriverWacht::BestandBestaat:
            klaar = totOfGestopt([&] { return QFileInfo::exists(wachtPad); });
            break;
        case DriverWacht::StartBestandWeg:
            klaar = totOfGestopt([&] { return !QFileInfo::exists(wachtPad); });
            break;
        case DriverWacht::ProgrammaKlaar:
            klaar = wacht([&] { return !pel::sys::programAtWork(proces); }, true);
            break;
        }
        if (!klaar)
            return geenAntwoord();
        if (zonderResultaat) {
            const QString einde = foutEinde();
            faal(QStringLiteral("De driver %1 is gestopt zonder %2%3")
                     .arg(programma,
                          a.wacht == DriverWacht::BestandBestaat
                              ? QStringLiteral("het bestand %1 te maken").arg(a.wachtBestand)
                              : QStringLiteral("het bestand %1 weg te halen").arg(a.wachtBestand),
                          einde.isEmpty() ? QString() : QStringLiteral("; ") + einde));
            return false;
        }

        if (a.vertraagVoorTitel > 0)
            Vertraag(a.vertraagVoorTitel);
        if (!a.statusNaVertraagVoorTitel.isEmpty())
            Status(a.statusNaVertraagVoorTitel);
        if (!a.meldingVoorTitel.isEmpty())
            Log(a.meldingVoorTitel);
        if (!a.titel.isEmpty()) {
            if (!wachtOpTitel(a.titel, a.titelBezigStatus, proces))
                return geenAntwoord();
            if (!a.meldingNaTitel.isEmpty())
                Log(a.meldingNaTitel);
        }
    } catch (const pel::sys::WindowListError& e) {
        faal(e.message());
        return false;
    }
    ActiefColorBtn->hide();
    QCoreApplication::processEvents();
    if (!a.statusNaTitel.isEmpty())
        Status(a.statusNaTitel);
    if (a.vertraagNaTitel > 0) {
        Vertraag(a.vertraagNaTitel);
        if (!a.statusNaVertraagNaTitel.isEmpty())
            Status(a.statusNaVertraagNaTitel);
    }

    // A driver that crashed or ended with an error is named in the log. A run without a test has
    // nothing else to tell that its driver failed (a broken prefix: wine ends at once with 1).
    const QString einde = foutEinde();
    if (!einde.isEmpty()) {
        Log(QStringLiteral("De driver %1: %2").arg(programma, einde));
        // A run that waits for its program's end (a batch file, which ends with the code of its
        // last command) takes that end as its answer.
        if (a.toets == DriverToets::Geen && a.wacht != DriverWacht::ProgrammaKlaar) {
            faal(QString());
            return false;
        }
    }
    // Runs without a test keep CommunicatieOK as it was; only a run's own failure is its outcome.
    toets(a);
    const bool mislukt = a.toets != DriverToets::Geen && !CommunicatieOK;
    if (mislukt)
        logUitkomst(afgebroken_);
    else if (!a.succesMelding.isEmpty())
        logUitkomst(a.succesMelding);
    return !mislukt;
}
