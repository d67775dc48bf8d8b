// Readings whose driver zeroes the till in the run that reads it (Bizerba's and CAS's end-of-day
// batch, MX100's end-of-day reports, Weda's end-of-day command), on a copy of the demo
// installation with tillsim as the driver: the program killed at each step of such a reading (a
// second process, this test program run again, does the reading; the driver runs on and zeroes
// the till), after which the next end-of-day reading books the day exactly once. Beside it, on
// one process: a mark without an answer, a mark of another workstation, a booking that fails, and
// a booking whose mark is gone.
#include "import/lezingsmerk.h"

#include "core/bedrijven.h"
#include "import/kassabestand.h"
#include "import/kassamerklezingen.h"
#include "lezingvenster.h"
#include "platform/system/paths.h"
#include "platform/widgets/clock.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/scripteddialogs.h"

#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using pel::test::ScriptedDialogs;

namespace {

const QDate kDag(2025, 12, 13);
// Two receipts, the second of customer 815 (CAS makes an order of it).
const QByteArray kVerkopen = "11 = 13-12-2025 09:41 3 0 ; 1001 750g 1250 ; 1002 4x 500\n"
                             "12 = 13-12-2025 10:05 1 815 ; 1001 250g 400\n";
// The drivers of the readings on this process answer at once and open no window; those of the
// killed reading take their time, as real ones do, and keep their windows up meanwhile: the
// batches' window steps 400 ms, with their fixed delays at a fifth, so that the first window is
// up before the first wait begins and the answer lies there when the last delay ends.
const char* const kScenario = "[default]\nsales = kassa1.sales\nwindow = 0\n";
// Long enough for a driver that answers at once to be done before the last fixed delay ends.
constexpr double kSchaal = 0.1;
const char* const kTraagScenario = "[default]\nsales = kassa1.sales\nwindow = 400\ndelay = 100\nlinger = 300\n";
// A batch's first window is up as soon as it runs (tillsim's delay would hold it back), so that the
// next reading, started at once, sees the killed reading's driver still at work.
const char* const kTraagBatchScenario = "[default]\nsales = kassa1.sales\nwindow = 400\nlinger = 300\n";

struct Merk {
    const char* naam;
    double schaal;                         // the fixed delays of a killed reading whose driver takes its time
    QList<QPair<QString, QVariant>> kassa; // the till's fields
    QString driver;                        // where tillsim is installed
    QString map;
    QString antwoord; // the answer the reading hands over
    QString profiel;  // tillsim's name of the end-of-day run
    const char* traag = kTraagScenario; // the driver of a killed reading
};

QList<Merk> merken() {
    return {
        {"Bizerba", 0.2, {{"Type", "Z"}}, "C:\\Bizerba\\Omzetl.bat", "C:\\Bizerba", "C:\\Bizerba\\plum.txt", "bizerba-omzetl",
         kTraagBatchScenario},
        {"CAS", 0.2, {{"Type", "C"}}, "C:\\CAS\\Omzetl.bat", "C:\\CAS", "C:\\CAS\\plum.txt", "cas-omzetl", kTraagBatchScenario},
        {"MX100",
         0.1,
         {{"Type", "B"}, {"SchaalNr", 1}, {"Toetsenbord", "NEE"}},
         "C:\\Mx100\\rt_comms",
         "C:\\Mx100",
         "C:\\MX100\\Plu-z.dat",
         "rt_comms"},
        {"Weda", 0.1, {{"Type", "W"}}, "C:\\Weda\\RMS", "C:\\Weda", "C:\\Weda\\total.txt", "rms"},
    };
}

// Where the reading's process is killed: once its driver runs, once the driver has written the
// answer (and zeroed the till), inside the booking after its rows were written, and once the
// booking is committed.
enum class Punt { Gestart, Antwoord, Geboekt, Klaar };
const char* puntNaam(Punt p) {
    switch (p) {
    case Punt::Gestart:
        return "gestart";
    case Punt::Antwoord:
        return "antwoord";
    case Punt::Geboekt:
        return "geboekt";
    case Punt::Klaar:
        return "klaar";
    }
    return "";
}

class OnderbrokenLezing : public pel::test::LezingVensterTest {
protected:
    void SetUp() override {
        LezingVensterTest::SetUp();
        pel::ui::setDelayScale(kSchaal);
        pel::test::writeAll(sandbox.path("kassa1.sales"), kVerkopen);
        drivers->scenario(kScenario);
    }
    void kassa(const Merk& m) {
        drivers->installeer(m.driver);
        kassas({m.kassa});
    }
    // An end-of-day reading by hand, with the boxes it is to show.
    void dagafsluiting(const QStringList& fouten = {}, const QStringList& waarschuwingen = {}) {
        ScriptedDialogs dozen;
        dozen.expectQuestion(pel::test::kDagafsluitingVraag, true);
        for (const QString& w : waarschuwingen)
            dozen.expectWarning(w);
        for (const QString& f : fouten)
            dozen.expectError(f);
        auto& f = venster();
        f.DateTimePicker1->setDate(kDag);
        f.DagAfsluitingBitBtnClick();
    }
    // The day as the day, receipt and order tables hold it.
    QStringList dag() {
        return kolom("KasDgOmz.db", {"ArtNr", "Omzet", "Gewicht", "Stuks"}, kDag) +
               kolom("KasDgDiv.db", {"Klanten"}, kDag) + kolom("KasBnHfd.db", {"Bonnr", "TotaalBedrag"}, kDag) +
               kolom("KasOrdHf.db", {"Klant", "BonNummer"});
    }
    void kolomLeeg(const QString& tabel) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName(tabel);
        t.emptyTable();
    }
    QStringList merkenOver() { return kolom(kLezingsMerkTabel, {"Kassa", "Werkplek"}); }
    LezingsMerk merk(const Merk& m, const QString& werkplek) {
        LezingsMerk l;
        l.Kassa = 1;
        l.Merk = m.kassa[0].second.toString();
        l.MachineNr = "0";
        l.Datum = kDag;
        l.Modus = u'D';
        l.RealTime = "NEE";
        l.Map = m.map;
        l.Antwoord = m.antwoord;
        l.Bestanden = {m.antwoord};
        l.Werkplek = werkplek;
        l.Gestart = QDateTime(kDag, QTime(18, 0));
        ZetLezingsMerk(HoofdDataModule->RuvoSession, paden.data + "/1", l);
        return l;
    }

    // The end-of-day reading of another process, killed at the point; false when it was not.
    bool leesEnDood(const Merk& m, Punt p) {
        leegJournaal();
        QFile::remove(pel::sys::hostPath(m.antwoord)); // that of the reading before
        // Where the process is killed before its driver is done, the driver takes its time.
        const bool traag = p == Punt::Gestart || p == Punt::Antwoord;
        if (traag)
            drivers->scenario(m.traag);
        const auto terug = qScopeGuard([&] { drivers->scenario(kScenario); });
        QProcess kind;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("PELMORA_TEST_LEZING_INSTALLATIE", paden.basis);
        env.insert("PELMORA_TEST_LEZING_PUNT", puntNaam(p));
        env.insert("PELMORA_TEST_LEZING_SCHAAL", QString::number(traag ? m.schaal : kSchaal));
        kind.setProcessEnvironment(env);
        kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kind.setStandardOutputFile(QProcess::nullDevice());
        kind.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LezingsProces.LeesTotHetPunt"});
        if (!kind.waitForStarted())
            return false;
        const auto gezien = [&] {
            if (p == Punt::Gestart)
                for (const QJsonObject& o : drivers->journaal())
                    if (o["profile"].toString() == m.profiel)
                        return true;
            return p == Punt::Antwoord && QFileInfo::exists(pel::sys::hostPath(m.antwoord));
        };
        if (p == Punt::Gestart || p == Punt::Antwoord) {
            if (!pel::test::wachtOp([&] { return gezien() || kind.state() == QProcess::NotRunning; }))
                return false;
            kind.kill();
        }
        kind.waitForFinished(30000);
        return kind.exitStatus() == QProcess::CrashExit;
    }
};

} // namespace

// The second process: an end-of-day reading of the installation the test names, with the program's
// own steps and readers, killed where the test says (the points that the test cannot see from
// outside, it reaches itself). Run on its own it does nothing.
TEST(LezingsProces, LeesTotHetPunt) {
    const QString basis = qEnvironmentVariable("PELMORA_TEST_LEZING_INSTALLATIE");
    if (basis.isEmpty())
        GTEST_SKIP() << "only as the reading's process of OnderbrokenLezing";
    const QString punt = qEnvironmentVariable("PELMORA_TEST_LEZING_PUNT");
    pel::text::installDutchLocale();
    pel::ui::setDelayScale(qEnvironmentVariable("PELMORA_TEST_LEZING_SCHAAL").toDouble());
    const InstallatiePaden paden = PadenVanInstallatie(basis);
    std::unique_ptr<pel::db::EngineConfig> config;
    std::unique_ptr<THoofdDataModule> module;
    pel::test::openDataModule(paden, config, module);
    HoofdDataModule = module.get();
    HuidigBedrijfDirectory = paden.data + "/1";
    HoofdDataModule->ZetBedrijfsDirectory(HuidigBedrijfDirectory);
    HuidigBedrijfNummer = 1;
    AutomatischOphalen = false;
    HandmatigeActie = false;
    const auto sterf = [] { ::kill(::getpid(), SIGKILL); };
    KassaMerkLezingen() = StandaardKassaMerkLezingen();
    if (punt == u"klaar")
        for (KassaMerkLezing& m : KassaMerkLezingen())
            if (const KassaStappen s = m.Stappen)
                m.Stappen = [s, sterf](TImporterenOmzetgegevenskassaForm& f) {
                    s(f);
                    sterf();
                };
    if (punt == u"geboekt")
        for (KassaLezerKeuze* k : AlleKassaLezers())
            if (const KassaLezer l = k->Lezer)
                k->Lezer = [l, sterf](KassaVerwerking& v, KassaBestandLezer& b) {
                    l(v, b);
                    sterf();
                };
    ScriptedDialogs dozen;
    dozen.expectQuestion(pel::test::kDagafsluitingVraag, true);
    TImporterenOmzetgegevenskassaForm f;
    f.DateTimePicker1->setDate(kDag);
    f.DagAfsluitingBitBtnClick();
    ADD_FAILURE() << "the reading was not killed at " << punt.toStdString();
}

// For each make and point: the reading killed there, the driver running on; the next end-of-day
// reading then books the day exactly as one reading that was not interrupted (the till is
// zeroed, so its own run finds nothing more), says in its log what it found, and leaves no mark.
TEST_F(OnderbrokenLezing, KilledAtEachStepTheDayIsBookedOnce) {
    // The register full again and the day tables empty.
    const auto vanVoren = [this] {
        opnieuw();
        QFile::remove(sandbox.path("kassa1.sales.state"));
        for (const char* tabel : {"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db", "KasBnHfd.db",
                                  "KasBnRgl.db", "KasOrdHf.db", "KasOrdRg.db"})
            kolomLeeg(tabel);
    };
    for (const Merk& m : merken()) {
        SCOPED_TRACE(m.naam);
        kassa(m);
        // The day as a reading that is not interrupted books it.
        vanVoren();
        dagafsluiting();
        const QStringList verwacht = dag();
        ASSERT_FALSE(verwacht.isEmpty()) << stappen().join('\n').toStdString();
        // The batches of Bizerba and CAS take the same steps: the points while the driver runs
        // once for the two.
        const QList<Punt> punten = QString(m.naam) == "CAS" ? QList<Punt>{Punt::Geboekt, Punt::Klaar}
                                                             : QList<Punt>{Punt::Gestart, Punt::Antwoord,
                                                                           Punt::Geboekt, Punt::Klaar};
        for (Punt p : punten) {
            SCOPED_TRACE(puntNaam(p));
            vanVoren();
            ASSERT_TRUE(leesEnDood(m, p));
            dagafsluiting();
            EXPECT_EQ(dag(), verwacht) << stappen().join('\n').toStdString();
            EXPECT_TRUE(merkenOver().isEmpty());
            const bool achtergelaten = p != Punt::Klaar;
            EXPECT_EQ(stappen().contains("De achtergebleven antwoorden van kassa 1 zijn ingelezen"), achtergelaten)
                << stappen().join('\n').toStdString();
        }
    }
}

// A mark whose reading did not get to start its driver (or whose driver wrote nothing): the next
// reading says so, clears it and reads the till, which was not zeroed.
TEST_F(OnderbrokenLezing, AMarkWithoutAnAnswerGoesAndTheTillIsReadAfresh) {
    const Merk m = merken()[0];
    kassa(m);
    merk(m, DezeWerkplek());
    dagafsluiting();
    const QStringList s = stappen();
    EXPECT_TRUE(s.contains("Onderbroken lezing gevonden: de dagafsluiting van kassa 1 van 13-12-2025, gestart om "
                           "18:00:00"))
        << s.join('\n').toStdString();
    EXPECT_TRUE(s.contains("Er zijn geen antwoorden van kassa 1 achtergebleven"));
    EXPECT_LT(s.indexOf("Er zijn geen antwoorden van kassa 1 achtergebleven"),
              s.indexOf("Verwijderen oude omzet-tussenbestanden"));
    EXPECT_TRUE(merkenOver().isEmpty());
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet"}, kDag), (QStringList{"1001|16,5", "1002|5"}))
        << s.join('\n').toStdString();
}

// A mark of another workstation: whether the answer in this folder is that reading's cannot be
// told, so it is not booked but kept in the history folder, the log and a box say so, and the mark
// stays for its workstation; the till here is read as ever.
TEST_F(OnderbrokenLezing, AMarkOfAnotherWorkstationKeepsTheAnswersHereUnbooked) {
    pel::test::FakeClock klok(QDateTime(kDag, QTime(19, 0, 0)));
    const Merk m = merken()[0];
    kassa(m);
    drivers->schrijf("C:\\Bizerba\\plum.txt", "1001 1000 0 99900\r\n");
    merk(m, "KASSA-PC-2");
    const QString kopie = "C:\\Bizerba\\Historie\\plum20251213190000.txt";
    const QString melding = "Op werkplek KASSA-PC-2 is de dagafsluiting van kassa 1 van 13-12-2025 niet afgemaakt "
                            "(gestart 13-12-2025 18:00:00). Of de antwoorden in C:\\Bizerba van die lezing zijn, is "
                            "hier niet na te gaan: ze zijn niet ingelezen en bewaard als:\n" +
                            kopie;
    dagafsluiting({}, {melding});
    EXPECT_TRUE(stappen().contains(QString(melding).replace('\n', ' ')));
    EXPECT_EQ(pel::test::readAll(pel::sys::hostPath(kopie)), "1001 1000 0 99900\r\n");
    EXPECT_EQ(merkenOver(), QStringList{"1|KASSA-PC-2"});
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet"}, kDag), (QStringList{"1001|16,5", "1002|5"}));
}

// A booking that fails after the batch zeroed the till: nothing of it is booked, the answer is in
// the history folder and the box names it, and the mark is cleared, so the next reading neither
// books it nor finds anything to keep.
TEST_F(OnderbrokenLezing, ABookingThatFailsKeepsTheAnswerAndClearsTheMark) {
    pel::test::FakeClock klok(QDateTime(kDag, QTime(19, 0, 0)));
    const Merk m = merken()[0];
    kassa(m);
    drivers->scenario(QByteArray(kScenario) + "[default.files]\nC:\\Bizerba\\plum.txt = 1001 1000 0 1x0\\r\\n\n");
    const QString kopie = "C:\\Bizerba\\Historie\\plum20251213190000.txt";
    const QString beum = "C:\\Bizerba\\Historie\\beum20251213190000.txt";
    dagafsluiting({"Het bestand C:\\Bizerba\\plum.txt kan niet worden ingelezen: regel 1: '1x0' is geen geldig "
                   "getal\nEr is niets van dit bestand geboekt.\nDe kassa is bij het uitlezen nulgesteld; de "
                   "ingelezen bestanden zijn bewaard als:\n" +
                   kopie + "\n" + beum});
    EXPECT_TRUE(dag().isEmpty());
    EXPECT_TRUE(merkenOver().isEmpty());
    EXPECT_EQ(pel::test::readAll(pel::sys::hostPath(kopie)), "1001 1000 0 1x0\r\n");
    drivers->scenario(kScenario);
    opnieuw();
    dagafsluiting();
    EXPECT_FALSE(stappen().join('\n').contains("Onderbroken lezing"));
    EXPECT_TRUE(dag().isEmpty()) << "the register was zeroed";
}

// The mark goes in the booking's own transaction: the booking of a mark deletes it, and a
// booking whose mark is gone (booked or kept already) books nothing.
TEST_F(OnderbrokenLezing, TheMarkGoesWithItsBookingAndOnlyOnce) {
    drivers->schrijf("C:\\Bizerba\\plum.txt", "1001 1000 0 1650\r\n");
    drivers->schrijf("C:\\Bizerba\\beum.txt", "3 1 1650 1\r\n");
    KassaVerwerking v(HoofdDataModule->RuvoSession, paden.data + "/1", paden.data);
    v.LeesDatum = kDag;
    v.Merk = "Z";
    v.DagafsluitingModus = true;
    for (pel::db::Table* t : {&v.KasDgOmzTable, &v.KasDgDivTable, &v.KasDgBedTable, &v.KasDgUurTable})
        t->open();
    const LezingsMerk l = merk(merken()[0], DezeWerkplek());
    const struct {
        qint64 nummer;
        bool geboekt;
    } gevallen[] = {{l.Nummer + 1, false}, {l.Nummer, true}, {l.Nummer, false}};
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.nummer);
        v.LezingsMerk = g.nummer;
        const QStringList voor = dag();
        bool geboekt = true;
        try {
            VerwerkKassaBestand(v, "C:\\Bizerba\\plum.txt");
        } catch (const KassaBestandFout& e) {
            geboekt = false;
            EXPECT_TRUE(e.melding().contains("deze antwoorden zijn al ingelezen of bewaard")) << e.melding().toStdString();
        }
        EXPECT_EQ(geboekt, g.geboekt);
        if (!geboekt) {
            EXPECT_EQ(dag(), voor);
        }
        EXPECT_TRUE(merkenOver().isEmpty() || !g.geboekt);
    }
    EXPECT_EQ(kolom("KasDgOmz.db", {"ArtNr", "Omzet"}, kDag), QStringList{"1001|16,5"});
    EXPECT_TRUE(merkenOver().isEmpty());
}
