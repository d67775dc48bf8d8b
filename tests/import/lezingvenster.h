#pragma once
// Readings through the turnover import window on a copy of the demo installation, with tillsim
// installed under the drivers' paths: company 1, readings by hand, the program's own reading
// steps and readers, the drivers' fixed delays passing at once on a clock that runs ahead by them
// (a test's own fake clock takes its place), timers scaled down and a short wait limit, the window
// made afresh on demand, its log lines without their time, and the day reports captured.
#include "import/importerenomzetgegevenskassa.h"

#include "core/bedrijven.h"
#include "core/programmainstellingen.h"
#include "import/kassamerklezingen.h"
#include "platform/report/reportoutput.h"
#include "platform/system/inifile.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "support/demoinstallatie.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "support/tillsimdrivers.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace pel::test {

inline const QString kDagafsluitingVraag = "DAGAFSLUITING\nKan maar 1x per dag worden opgestart!\n"
                                           "en na het ophalen wordt de omzet in de kassa(s) NULGESTELD!!!!;\n\nDoorgaan?";

class LezingVensterTest : public DemoInstallatieTest {
protected:
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        pel::ui::setDelayScale(0.01);
        klok_.emplace();
        HuidigBedrijfDirectory = paden.data + "/1";
        HoofdDataModule->ZetBedrijfsDirectory(HuidigBedrijfDirectory);
        HuidigBedrijfNummer = 1;
        AutomatischOphalen = false;
        HandmatigeActie = false;
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
        ini("COMMUNICATIE", "MAXWACHTTIJD", "20");
        drivers = std::make_unique<TillsimDrivers>(sandbox);
    }
    void TearDown() override {
        venster_.reset();
        EXPECT_TRUE(wachtOp([&] { return QDir(sandbox.titleRegistry()).entryList({"*.title"}, QDir::Files).isEmpty(); }));
        drivers.reset();
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
        klok_.reset();
        pel::ui::setDelayScale(1.0);
        HuidigBedrijfNummer = 0;
        HuidigBedrijfDirectory.clear();
        DemoInstallatieTest::TearDown();
    }

    void ini(const QString& sectie, const QString& sleutel, const QString& waarde) {
        pel::sys::IniFile(sandbox.kassaIni()).writeString(sectie, sleutel, waarde);
    }
    TImporterenOmzetgegevenskassaForm& venster() {
        if (!venster_)
            venster_ = std::make_unique<TImporterenOmzetgegevenskassaForm>();
        return *venster_;
    }
    void opnieuw() { venster_.reset(); }
    // The log lines, those with the time without it.
    QStringList stappen() {
        QStringList r;
        for (const QString& l : venster().LogMemo->toPlainText().split('\n'))
            r << (l.size() > 9 && l[2] == ':' && l[5] == ':' && l[8] == ' ' ? l.mid(9) : l);
        return r;
    }

    // The rows of a table of the company (of the date, where one is given and the table has a
    // Datum), the fields as text joined by "|".
    QStringList kolom(const QString& tabel, const QStringList& velden, const QDate& datum = {}) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName(tabel);
        t.open();
        QStringList r;
        for (t.first(); !t.eof(); t.next()) {
            if (datum.isValid() && t.findField("Datum") && t.fieldByName("Datum").asDate() != datum)
                continue;
            QStringList w;
            for (const QString& v : velden)
                w << t.fieldByName(v).asString();
            r << w.join('|');
        }
        return r;
    }
    // The till list afresh: tills numbered from 1, each marked for the reading, with its fields.
    void kassas(const QList<QList<QPair<QString, QVariant>>>& tills) {
        pel::db::Table t;
        t.setDatabaseName(paden.data + "/1");
        t.setTableName("Kassa.db");
        t.open();
        while (!t.isEmpty())
            t.deleteRecord();
        int nr = 0;
        for (const auto& velden : tills) {
            t.append();
            t.fieldByName("KassaNummer").setAsInteger(++nr);
            t.fieldByName("KassaLocatie").setAsString(QString("Toonbank %1").arg(nr));
            t.fieldByName("Omzet").setAsBoolean(true);
            t.fieldByName("Result").setAsInteger(0);
            for (const auto& [veld, waarde] : velden)
                t.fieldByName(veld).setValue(waarde);
            t.post();
        }
    }
    // A reading by hand of the date: 'T' interim, 'D' end of day (its question answered yes), 'W'
    // store totals; each plain message and then each error box the run shows is expected.
    void lees(char modus, const QDate& datum, const QStringList& fouten = {}, const QStringList& berichten = {}) {
        ScriptedDialogs dozen;
        if (modus == 'D')
            dozen.expectQuestion(kDagafsluitingVraag, true);
        for (const QString& b : berichten)
            dozen.expectMessage(b);
        for (const QString& f : fouten)
            dozen.expectError(f);
        auto& f = venster();
        f.DateTimePicker1->setDate(datum);
        if (modus == 'D')
            f.DagAfsluitingBitBtnClick();
        else if (modus == 'W')
            f.WinkelTotaalBitBtnClick();
        else
            f.TussenRapportBitBtnClick();
    }
    void leegJournaal() const { QDir(sandbox.path("journal")).removeRecursively(); }

    std::unique_ptr<TillsimDrivers> drivers;
    pel::report::ScopedCapturingOutput rapporten; // the day reports the readings preview

private:
    std::optional<AdvancingClock> klok_;
    std::unique_ptr<TImporterenOmzetgegevenskassaForm> venster_;
};

// Bytes as a scenario value: escapes for every control character and the blank (a value's own
// blanks are trimmed).
inline QByteArray alsWaarde(const QByteArray& bytes) {
    QByteArray r;
    for (char c : bytes) {
        if (c == '\\')
            r += "\\\\";
        else if (uchar(c) <= 32)
            r += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else
            r += c;
    }
    return r;
}

} // namespace pel::test
