// The sends of the VAT-code and department screens against tillsim installed as
// "C:\Mettler\TransLR.exe": the files the driver received byte for byte, its parameters and working
// folder, the old log gone at its start, the log checks and the time-out, the statuses, the buttons
// back at every end, a row that does not fit, a missing folder, and the run guard and the close
// refused while the driver holds the send.
#include "masterdatafixture.h"

#include "core/communicatieslot.h"
#include "core/parameters.h"
#include "masterdata/rasterschermen.h"
#include "platform/db/session.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/statusbar.h"
#include "support/files.h"
#include "support/scripteddialogs.h"
#include "support/tillsimdrivers.h"

#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Velden = QList<QPair<QString, QVariant>>;

const QString kMislukt = "Communicatie met de kassa niet gelukt; procedure wordt afgebroken";
const QString kLogMap = "C:\\Program Files\\Mettler Toledo\\LogFiles";

// Sends run against a simulated driver set up fresh for each test. The base fixture must be up
// first, because the drivers object is built on its sandbox, and TearDown takes things apart in
// the reverse order.
class RasterZenden : public pel::test::StamgegevensTest {
protected:
    void SetUp() override {
        StamgegevensTest::SetUp();
        HuidigBedrijfDirectory = bedrijf(); // the company whose run guard the sends take
        // The delay scale is not a member of the fixture, so TearDown has to set it back to 1.0 or
        // later tests would run with shortened delays.
        pel::ui::setDelayScale(0.01);
        drivers = std::make_unique<pel::test::TillsimDrivers>(sandbox);
        drivers->installeer("C:\\Mettler\\TransLR.exe");
        QDir().mkpath(drivers->host(kLogMap));
    }
    void TearDown() override {
        // The pointer is null when the form has already gone, and deleting null does nothing. The
        // form goes before the base TearDown clears away what it works on.
        delete scherm.data();
        // Waits until the registry holds no title files, and only then drops the drivers object,
        // so that a driver still winding down keeps its surroundings until it is done.
        EXPECT_TRUE(pel::sys::waitUntil(
            [&] { return QDir(sandbox.titleRegistry()).entryList({"*.title"}, QDir::Files).isEmpty(); }, 20000, 10));
        drivers.reset();
        pel::ui::setDelayScale(1.0);
        HuidigBedrijfDirectory.clear();
        StamgegevensTest::TearDown();
    }

    // The caller gets a raw pointer and the form belongs to nobody but itself: it is freed by
    // closing, by an explicit delete or by TearDown. Just the latest form is tracked, so a loop
    // must get rid of one form before opening the next.
    template <class F> F* open() {
        F* f = pel::ui::makeForm<F>().release();
        scherm = f;
        toon(*f);
        return f;
    }
    // Builds the expected file: Latin-1 text with CR LF behind each line, the last one included.
    // An empty list gives an empty array, which is also what an empty table must produce.
    static QByteArray regels(const QStringList& r) {
        QByteArray b;
        for (const QString& s : r)
            b += s.toLatin1() + "\r\n";
        return b;
    }
    // Reads the copy the driver made of its input, found through the journal entry, and not the
    // file in the Mettler folder. It therefore shows what arrived in that run, even if a later
    // send has overwritten the file. The run must have at least one input.
    QByteArray ontvangen(const QJsonObject& run) const {
        return pel::test::readAll(sandbox.path("journal/") + run["inputs"].toArray()[0].toObject()["copy"].toString());
    }
    // The state wanted after any end of a send, good or bad: both buttons usable again and the
    // form no longer marked as sending.
    static void knoppenAan(const TRasterOnderhoudForm& f) {
        EXPECT_TRUE(f.ZendenBitBtn->isEnabled());
        EXPECT_TRUE(f.AfsluitenBitBtn->isEnabled());
        EXPECT_FALSE(f.Zendt());
    }

    std::unique_ptr<pel::test::TillsimDrivers> drivers;
    // Turns null by itself when the form is destroyed, which the tests use to see that closing
    // really freed it.
    QPointer<TRasterOnderhoudForm> scherm;
};

const QList<Velden> kBtw = {
    {{"Kode", 1}, {"Percentage", 0.0}, {"Soort", "N"}},
    {{"Kode", 2}, {"Percentage", 9.0}, {"Soort", "L"}},
    {{"Kode", 3}, {"Percentage", 12.5}, {"Soort", "L"}},
    {{"Kode", 4}, {"Percentage", 5.555}, {"Soort", "H"}},
};
// The last four digits are the percentage in hundredths and the two before them the code: code 3
// with 12.5 ends in 03 1250. The third decimal is rounded, so 5.555 becomes 0556. The Soort values
// N, L and H make no difference to the lines.
const QStringList kBtwRegels = {"0002180000000000010000", "0002180000000000020900", "0002180000000000031250",
                                "0002180000000000040556"};

} // namespace

TEST_F(RasterZenden, TheVatCodesReachTheDriverByteForByte) {
    vervang("Btw.db", kBtw);
    // Puts a log of an earlier send in place, so that the check on oldResultExisted below proves
    // the program removed it and not merely that there was none.
    drivers->schrijf(kLogMap + "\\TransLR.log", "oud\r\n");
    auto* f = open<TOnderhoudBtwKodesForm>();
    {
        pel::test::ScriptedDialogs dialogs; // no box: no confirmation after a good send
        // A real click, so the connection between the button and its handler is tested too; other
        // tests call the handler directly. The call returns when the send has ended, which is why
        // the journal can be read at once.
        QTest::mouseClick(f->ZendenBitBtn, Qt::LeftButton);
    }
    const QList<QJsonObject> runs = drivers->journaal();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0]["profile"].toString(), "translr");
    EXPECT_EQ(runs[0]["arguments"].toArray().toVariantList(),
              (QVariantList{"-iC:\\Mettler\\btw.txt", "-oC:\\Mettler\\foutbtw.txt"}));
    // Both sides are made canonical, so a link or another spelling of the sandbox path does not
    // count as a difference.
    EXPECT_EQ(QFileInfo(runs[0]["workingFolder"].toString()).canonicalFilePath(),
              QFileInfo(drivers->host("C:\\Mettler")).canonicalFilePath());
    EXPECT_FALSE(runs[0]["oldResultExisted"].toBool()) << "the old TransLR.log is gone when the driver starts";
    EXPECT_EQ(ontvangen(runs[0]), regels(kBtwRegels));
    // The file stays behind after the send, with the same bytes the driver read.
    EXPECT_EQ(pel::test::readAll(drivers->host("C:\\Mettler\\btw.txt")), regels(kBtwRegels));
    EXPECT_EQ(f->StatusBar->panelText(0), "einde communicatie");
    knoppenAan(*f);
    EXPECT_FALSE(QFileInfo::exists(LogBestandPad())) << "nothing in the program's log file";
}

// The log checks and the time-out: one box however many lines fail, and the buttons back each time.
TEST_F(RasterZenden, TheDriversLogAndADriverThatNeverAnswers) {
    const QString fout = QString(45, 'x') + "Error";
    // An empty scenario means the simulator's ordinary behaviour, and a null status means that the
    // case says nothing about the status text. Log errors give a box but still end with "einde
    // communicatie".
    const struct {
        const char* naam;
        QByteArray scenario;
        QByteArray kassaIni;
        bool box;
        const char* status;
    } gevallen[] = {
        {"clean log", "", "", false, "einde communicatie"},
        {"three Error lines",
         "[translr.files]\nC:\\Program Files\\Mettler Toledo\\LogFiles\\TransLR.log = " +
             (fout + " 1\\r\\n" + fout + " 2\\r\\n" + fout + " 3\\r\\n").toLatin1() + "\n",
         "", true, "einde communicatie"},
        {"never answers", "[translr]\noutcome = never-writes\nhold = 2500\n", "[COMMUNICATIE]\r\nMAXWACHTTIJD=1\r\n",
         true, nullptr},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        vervang("Btw.db", kBtw);
        // Written for every case, also when empty, and before the form opens, so that no case
        // inherits the settings of another.
        pel::test::writeAll(sandbox.kassaIni(), g.kassaIni);
        // The environment belongs to the whole process, so a scenario left there would also steer
        // this case.
        if (g.scenario.isEmpty())
            qunsetenv("TILLSIM_SCENARIO");
        else
            drivers->scenario(g.scenario);
        auto* f = open<TOnderhoudBtwKodesForm>();
        {
            pel::test::ScriptedDialogs dialogs;
            // One expected box against three failing log lines is what proves that the lines are
            // not reported one by one.
            if (g.box)
                dialogs.expectError(kMislukt);
            f->ZendenBitBtnClick();
        }
        if (g.status) {
            EXPECT_EQ(f->StatusBar->panelText(0), g.status);
        }
        knoppenAan(*f);
        ASSERT_TRUE(f->Close());
        // Closing leaves the actual delete to a posted event, and no event loop runs here to
        // handle it. Without this call the old form would still exist when the next case opens its
        // own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(scherm);
    }
}

TEST_F(RasterZenden, ARowThatDoesNotFitStopsTheSendBeforeAnythingIsWritten) {
    // In both cases the first row fits and the second does not, so a send that wrote rows while
    // checking them would leave a file behind. The limits follow from the width: 99.99 percent is
    // 9999, but 100 would be 10000 and need a fifth digit; department 1000 needs a fourth.
    const struct {
        const char* naam;
        bool btw;
        QList<Velden> rijen;
        QString melding;
    } gevallen[] = {
        {"percentage 100", true,
         {{{"Kode", 1}, {"Percentage", 9.0}}, {{"Kode", 2}, {"Percentage", 100.0}}},
         "Btw-kode 2 met percentage 100,00 past niet in het record van de weegschaal (kode 0 tot en met 99, "
         "percentage van 0 tot 100); er is niets naar de weegschalen verzonden."},
        {"department 1000", false,
         {{{"Kode", 3}, {"Omschrijving", "BROOD"}}, {{"Kode", 1000}, {"Omschrijving", "KAAS"}}},
         "Afdeling 1000 (KAAS) past niet in het record van de weegschaal (nummer 0 tot en met 999); er is niets "
         "naar de weegschalen verzonden."},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        vervang(g.btw ? "Btw.db" : "Afdeling.db", g.rijen);
        // The two branches have different form types, so one is cast to the shared base class to
        // give the conditional expression a single type.
        TRasterOnderhoudForm* f = g.btw ? static_cast<TRasterOnderhoudForm*>(open<TOnderhoudBtwKodesForm>())
                                        : open<TOnderhoudAfdelingenForm>();
        {
            pel::test::ScriptedDialogs dialogs;
            dialogs.expectError(g.melding);
            f->ZendenBitBtnClick();
        }
        knoppenAan(*f);
        EXPECT_FALSE(QFileInfo::exists(drivers->host(g.btw ? "C:\\Mettler\\btw.txt" : "C:\\Mettler\\afdeling.txt")));
        EXPECT_TRUE(drivers->journaal().isEmpty()) << "the driver is not started";
        // Deleted directly instead of closed; the tracking pointer becomes null, so TearDown does
        // not delete it again.
        delete f;
    }
}

TEST_F(RasterZenden, TheDepartmentsAndAnEmptyTable) {
    // Department 12 is deliberately given before 3: the file below must come out in order of code,
    // not in order of entry.
    vervang("Afdeling.db", {{{"Kode", 12}, {"Omschrijving", "KAAS EN ZUIVEL PRODUCTEN"}},
                            {{"Kode", 3}, {"Omschrijving", "BROOD"}}});
    auto* f = open<TOnderhoudAfdelingenForm>();
    {
        pel::test::ScriptedDialogs dialogs;
        f->ZendenBitBtnClick();
    }
    QList<QJsonObject> runs = drivers->journaal();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0]["arguments"].toArray().toVariantList(),
              (QVariantList{"-iC:\\Mettler\\afdeling.txt", "-oC:\\Mettler\\foutafd.txt"}));
    // The name takes exactly 20 positions. "BROOD" has 5 characters and gets 15 spaces, while
    // "KAAS EN ZUIVEL PRODUCTEN" has 24 and is cut after "PRODU". The code before it has three
    // digits, 003 and 012.
    EXPECT_EQ(ontvangen(runs[0]),
              regels({"0002040000000000003BROOD" + QString(15, ' '), "0002040000000000012KAAS EN ZUIVEL PRODU"}));
    EXPECT_EQ(f->StatusBar->panelText(0), "einde communicatie");
    knoppenAan(*f);

    // An empty table: an empty file, and the driver still runs.
    vervang("Afdeling.db", {});
    // The rows were replaced outside the form, whose table is still open, so it has to read them
    // again before the second send.
    f->AfdelingenTable.refresh();
    {
        pel::test::ScriptedDialogs dialogs;
        f->ZendenBitBtnClick();
    }
    runs = drivers->journaal();
    // The journal keeps growing within a test, so the second send is entry 1.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(ontvangen(runs[1]), QByteArray());
    EXPECT_EQ(pel::test::readAll(drivers->host("C:\\Mettler\\afdeling.txt")), QByteArray());
    knoppenAan(*f);
}

// Without "C:\Mettler" the file cannot be made: the program's handler shows why, the driver is not
// started and the buttons come back.
TEST_F(RasterZenden, AMissingMettlerFolderEndsTheSendThroughTheProgramsHandler) {
    // This also takes away the driver installed in that folder, yet the message expected below is
    // about the text file, because writing it comes first.
    QDir(drivers->host("C:\\Mettler")).removeRecursively();
    auto* f = open<TOnderhoudBtwKodesForm>();
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectError("Bestand 'C:\\Mettler\\btw.txt' kan niet worden geschreven: het bestand of de map bestaat niet");
        // The click matters here: the exception has to travel through the program's own handler,
        // which shows the box. Called directly, the method would throw it into the test.
        QTest::mouseClick(f->ZendenBitBtn, Qt::LeftButton);
    }
    EXPECT_TRUE(drivers->journaal().isEmpty());
    knoppenAan(*f);
}

// While the driver holds the send: the window does not close, the grid and Nieuw stay usable, a
// timed reading (another run asking the guard) has to wait; a send while another run holds the
// guard shows its notice and writes nothing.
TEST_F(RasterZenden, TheSendHoldsTheRunGuardAndTheWindow) {
    vervang("Btw.db", kBtw);
    // Keeps the driver busy well past the 400 ms at which the timer below looks at the form, so
    // the look falls in the middle of the send.
    drivers->scenario("[translr]\ndelay = 1500\n");
    auto* f = open<TOnderhoudBtwKodesForm>();
    // A second session plays the part of another run of the program. It gets the shared lock
    // folder before it opens, so that both meet at the same guard.
    pel::db::Session ander("Ander");
    ander.setNetFileDir(paden.basis);
    ander.open();
    // Set at the end of the timer's function. Without the check on it, a timer that never fired
    // would let all the expectations inside pass unnoticed.
    bool bekeken = false;
    // Runs while ZendenBitBtnClick below is still on the stack, so it also proves that the send
    // keeps handling events. The locals it refers to are alive for the same reason.
    QTimer::singleShot(400, f, [&] {
        EXPECT_TRUE(f->Zendt());
        EXPECT_FALSE(f->close()) << "the close box does nothing";
        EXPECT_FALSE(f->ZendenBitBtn->isEnabled());
        EXPECT_FALSE(f->AfsluitenBitBtn->isEnabled());
        EXPECT_TRUE(f->NieuwBitBtn->isEnabled() && f->DBGrid->isEnabled());
        EXPECT_TRUE(CommunicatieSlot::Loopt()) << "the timed readings of this program wait";
        CommunicatieSlot lezing(ander, bedrijf());
        EXPECT_FALSE(lezing.Neem(false)) << "and so does any other run on the company";
        bekeken = true;
    });
    {
        pel::test::ScriptedDialogs dialogs;
        f->ZendenBitBtnClick();
    }
    EXPECT_TRUE(bekeken);
    EXPECT_TRUE(f->isVisible());
    knoppenAan(*f);
    EXPECT_FALSE(CommunicatieSlot::Loopt());

    // Now the roles are turned: the other session holds the guard and this form asks for it.
    CommunicatieSlot export_(ander, bedrijf());
    ASSERT_TRUE(export_.Neem(false));
    // Removes the file of the first send, so that its absence afterwards proves the refused send
    // wrote nothing.
    QFile::remove(drivers->host("C:\\Mettler\\btw.txt"));
    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectInformation(CommunicatieSlot::kBezetMelding);
        f->ZendenBitBtnClick();
    }
    EXPECT_FALSE(QFileInfo::exists(drivers->host("C:\\Mettler\\btw.txt")));
    // Still the one run of the first send.
    EXPECT_EQ(drivers->journaal().size(), 1);
    knoppenAan(*f);
    export_.GeefVrij();
    ASSERT_TRUE(f->Close());
}
