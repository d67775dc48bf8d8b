// The Mettler answer files through the processor on a company of its own: the line layout and the
// 813 record, the store total, the sorting work table with its post-error handler, the passes of a
// transactions answer as a table of cases, a receipt delivered again, and the failures that leave
// nothing booked and no work table behind. The CAS files in the same layout: the store total as
// Mettler's, the receipts in file order with CAS's differences, a receipt delivered again.
#include "import/mettlerbestanden.h"

#include "bonnentestbedrijf.h"
#include "core/programmainstellingen.h"
#include "import/kassamerklezingen.h"
#include "platform/db/tabletools.h"
#include "support/files.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using pel::test::BonnenBedrijf;

namespace {

// Pads with zeros on the left but doesn't cut: n(42, 4) gives "0042", while a value wider than
// breedte comes out at full length and shifts every later column of the line under test.
QString n(qint64 v, int breedte) {
    return QString::number(v).rightJustified(breedte, '0');
}

// Columns 1-41 of a transaction line: kind, receipt, ddmmyy, hhmm, scale, clerk (or "VV").
QString kop(int soort, int bon, const QString& tijd, int schaal = 1, const QString& bediende = "03",
            const QString& datum = "131225") {
    // The pieces fill columns 1-6, 7-16, then kind 17-19, receipt 20-23, date 24-29, time 30-33,
    // four zeros 34-37, scale 38-39 and clerk 40-41. The column numbers in the expected error
    // texts below depend on these widths.
    return "300512" + QString("0001000000") + n(soort, 3) + n(bon, 4) + datum + tijd + "0000" + n(schaal, 2) +
           bediende;
}
// An article line (record 0 or 1): valid mark, weighed ('0') or counted ('1'), PLU, grams or pieces, cents.
QString artikel(int bon, const QString& tijd, int plu, qint64 hoeveel, qint64 centen, char soort = '0',
                int record = 0, int schaal = 1, const QString& bediende = "03", char geldig = '0') {
    // After the head come the valid mark in column 42, weighed or counted in 43, a filler zero in
    // 44, PLU in 45-50, quantity in 51-61 and cents in 62-72.
    return kop(record, bon, tijd, schaal, bediende) + geldig + soort + '0' + n(plu, 6) + n(hoeveel, 11) +
           n(centen, 11);
}
// The closing line (record 3): valid mark, quantity, cents.
QString slot(int bon, const QString& tijd, qint64 aantal, qint64 centen, int schaal = 1,
             const QString& bediende = "03", char geldig = '0') {
    // Columns 42 and 43 are as in an article line, but the quantity already starts at column 44
    // (44-54), followed by eleven zeros and the cents in 66-76. The same column therefore means
    // something else depending on the record kind.
    return kop(3, bon, tijd, schaal, bediende) + geldig + '0' + n(aantal, 11) + n(0, 11) + n(centen, 11);
}

// Field lists for rijen(): the expected rows hold the values in this order, joined by '|', so
// changing a list means changing every expected row that goes with it.
const QString kHfd = "SchaalNr|Bonnr|Tijd|Bediende|TotaalBedrag|TotaalAantal|AantalTransacties|StatusVlaggen|Status";
const QString kRgl = "SchaalNr|BonNr|RegelNr|PluNr|Omzet|Gewicht|Stuks";
const QString kOmz = "ArtNr|Omzet|Gewicht|Stuks";
const QString kUur = "Uur|Omzet|OmzetKlanten";
const QString kDiv = "Klanten|Transacties";

// Every test gets its own company in b, but the reader registry, the table definition hook and the
// receipts exchange setting are globals, so SetUp and TearDown put them back around each test.
class MettlerBestanden : public ::testing::Test {
protected:
    void SetUp() override {
        // A lower-case letter with a leading space must reach the Mettler reader just as the plain
        // "M" of the case table does.
        b->v->Merk = " m";
        // Starts from the standard readers, because bewaarWerkTabel() replaces one of them.
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
        BonnenUitwisseling = "NEE";
    }
    // The replaced reader captures this fixture and would point to a destroyed object if it stayed
    // registered; a leftover definition hook would change the work table of later tests.
    void TearDown() override {
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
        MettlerWerkTabel::DefinitieAanpassing() = nullptr;
        BonnenUitwisseling.clear();
    }
    // Writes to the same path on each call, replacing the previous content. Tests can therefore
    // call it again with the same lines just to get the path for an expected message.
    QString bestand(const QStringList& regels) {
        const QString pad = b->box.path("output-trans.txt");
        pel::test::writeAll(pad, (regels.join("\r\n") + "\r\n").toLatin1());
        return pad;
    }
    // Takes the whole route through the processor; Merk and WinkeltotaalModus on b->v decide how
    // the file is read, so set them first.
    void lees(const QStringList& regels) { VerwerkKassaBestand(*b->v, bestand(regels)); }
    // The chosen fields of a company table's rows.
    QStringList rijen(const QString& tabel, const QString& velden) {
        return pel::test::velden(b->box.session.get(), b->box.path("1/" + tabel), velden);
    }
    bool werkTabelEr() { return pel::db::tableExists(b->box.path("1/TempMett.db")); }
    // The work table's rows as the receipts pass finds them: receipt, scale, kind, VolgNr and PLU.
    QStringList werkRijen;
    // Puts a wrapper in place of the transactions reader that copies the rows of the work table
    // and then calls the real reader. Call it before lees(): the table is filled when the reader
    // starts and gone once the reading ends, so this is the moment to see its contents.
    void bewaarWerkTabel() {
        KassaLezerVoor(u"MettlerTransacties") = [this](KassaVerwerking& v, KassaBestandLezer& l) {
            werkRijen.clear();
            // The stored line is the fifth field; mid(44, 6) takes its columns 45-50. For an
            // article line that is the PLU, for a closing line it is part of the quantity, which
            // is why closing lines show "000000" in the expected rows.
            for (const QString& r : rijen("TempMett.db", "Bonnr|SchaalNr|Recsrt|VolgNr|Regel"))
                werkRijen << r.section('|', 0, 3) + '|' + r.section('|', 4).mid(44, 6);
            LeesMettlerTransacties(v, l);
        };
    }

    // A pointer, so that a test with a table of cases can swap in a fresh company for each case.
    std::unique_ptr<BonnenBedrijf> b = std::make_unique<BonnenBedrijf>();
};

} // namespace

// Calls the line parsers directly, without a company or a file.
TEST(MettlerAntwoord, TheColumnsOfEachLineKindAndThe813Record) {
    pel::text::installDutchLocale();
    // Columns 17-19 hold "005", followed by five fields of eleven digits. Cents and grams are
    // divided (12345 becomes 123.45, 2500 becomes 2.5), pieces are not. The 99 in the fourth field
    // makes sure that Klanten comes from the fifth.
    const std::optional<MettlerWinkelRegel> w =
        LeesMettlerWinkelRegel("3000050000000001005" + n(12345, 11) + n(2500, 11) + n(7, 11) + n(99, 11) + n(4, 11));
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ(w->Omzet, 123.45);
    EXPECT_DOUBLE_EQ(w->Gewicht, 2.5);
    EXPECT_DOUBLE_EQ(w->Stuks, 7);
    EXPECT_DOUBLE_EQ(w->Klanten, 4);
    // The line has the full length, since 55 digits are five fields of eleven; the "006" in
    // columns 17-19 is what makes it no total line.
    EXPECT_FALSE(LeesMettlerWinkelRegel("3000050000000001006" + n(1, 55)));

    // Cents are converted here (349 becomes 3.49), but the quantity stays in grams: 1250, not
    // 1.25. Only the booked rows show kilograms.
    const MettlerAntwoord a = LeesMettlerAntwoord(artikel(42, "0930", 1001, 1250, 349, '0', 1, 7, "12"));
    EXPECT_EQ(a.Recsrt, 1);
    EXPECT_EQ(a.Bonnr, 42);
    EXPECT_EQ(a.Datum, QDate(2025, 12, 13));
    EXPECT_EQ(a.Tijd, QTime(9, 30));
    EXPECT_EQ(a.SchaalNr, 7);
    EXPECT_TRUE(a.Gewogen);
    EXPECT_EQ(a.PluNr, 1001);
    EXPECT_DOUBLE_EQ(a.Hoeveelheid, 1250);
    EXPECT_DOUBLE_EQ(a.Bedrag, 3.49);
    // Mark '1' in column 42 means not valid. The line still converts, with its totals filled in,
    // so the caller has to look at Geldig itself.
    const MettlerAntwoord s = LeesMettlerAntwoord(slot(42, "0930", 3, 1099, 7, "12", '1'));
    EXPECT_EQ(s.Bediende, 12);
    EXPECT_FALSE(s.Geldig);
    EXPECT_DOUBLE_EQ(s.BonAantal, 3);
    EXPECT_DOUBLE_EQ(s.BonBedrag, 10.99);
    EXPECT_TRUE(LeesMettlerAntwoord(slot(42, "0930", 3, 1099, 7, "VV")).VV);

    // Built from the line: "000813", the same ten characters as columns 7-16, then receipt 0042,
    // date 131225 and time 0930, and three zeros. The record kind of columns 17-19 is left out, so
    // the lines of one receipt give the same record.
    EXPECT_EQ(MettlerVerwijderRecord(artikel(42, "0930", 1001, 1250, 349)), "000813000100000000421312250930000");
    EXPECT_EQ(MettlerVerwijderRecord(artikel(42, "0930", 1001, 1250, 349)).size(), 33);
}

// A line that does not convert is refused with the file and its line; a line of another kind, or
// one the deletion passes over, is no error.
TEST(MettlerAntwoord, ARefusedLineNamesTheFileAndTheLine) {
    pel::text::installDutchLocale();
    // Offsets in replace() count from 0 and the messages from 1: replace(23, 6, ...) damages
    // columns 24-29.
    const QString goed = artikel(42, "0930", 1001, 1250, 349);
    // What is converted depends on the kind of file. A kind 255 line cut off after column 33 is
    // refused among the transactions because the scale in 38-39 is missing, while the deletion
    // accepts a kind 255 line. A line starting with "400512" is passed over among the transactions
    // even when it stops at column 16.
    struct Geval {
        MettlerBestand soort;
        QString regel;
        QString fout; // empty: accepted
    } gevallen[] = {
        {MettlerBestand::Transacties, goed.left(40), "kolom 42: de regel houdt eerder op"},
        {MettlerBestand::Transacties, QString(goed).replace(23, 6, "311325"), "kolom 24-29: '311325' is geen geldige datum"},
        {MettlerBestand::Transacties, QString(goed).replace(29, 4, "2460"), "kolom 30-33: '2460' is geen geldige tijd"},
        {MettlerBestand::Transacties, QString(goed).replace(50, 11, "00000001x30"), "kolom 51-61: '00000001x30' is geen geldig getal"},
        {MettlerBestand::Transacties, "400512" + goed.mid(6, 10), ""},
        {MettlerBestand::Transacties, kop(255, 1, "0930").left(33), "kolom 38-39: '' is geen geldig geheel getal"},
        {MettlerBestand::Winkeltotaal, "3000050000000001005" + n(1, 20), "kolom 42-52: '' is geen geldig getal"},
        {MettlerBestand::Winkeltotaal, "300512000000000100" + n(1, 20), ""},
        {MettlerBestand::Verwijderen, kop(255, 1, "0930"), ""},
        {MettlerBestand::Verwijderen, goed.left(28), "kolom 24-29: '13122' is geen geldige datum"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.regel.toStdString());
        const QByteArray inhoud = (goed + "\r\n" + g.regel + "\r\n").toLatin1();
        // The accepted store total line is read as a file of its own, without a line end.
        if (g.soort == MettlerBestand::Winkeltotaal && g.fout.isEmpty()) {
            EXPECT_NO_THROW(LeesMettlerBestand(g.soort, "C:\\Mettler\\winkeltot.txt", g.regel.toLatin1()));
            continue;
        }
        try {
            LeesMettlerBestand(g.soort, "C:\\Mettler\\output-trans.txt", inhoud);
            // Reached only when nothing was thrown, so a case that expects a refusal fails here.
            EXPECT_TRUE(g.fout.isEmpty());
        } catch (const KassaBestandFout& e) {
            EXPECT_EQ(e.melding(), KassaBestandFoutMelding("C:\\Mettler\\output-trans.txt", 2, g.fout));
        }
    }
}

TEST_F(MettlerBestanden, TheStoreTotalAddsEvery005Line) {
    // Switches the processor from booking receipts to adding up totals.
    b->v->WinkeltotaalModus = true;
    const QString regel1 = "3000050000000001005" + n(12345, 11) + n(2500, 11) + n(7, 11) + n(0, 11) + n(4, 11);
    // Columns 1-6 differ from the first line and the line still counts. Together they give 123.45
    // + 6.55 = 130.00 and 2.5 + 0.5 = 3.0.
    const QString regel2 = "9999990000000002005" + n(655, 11) + n(500, 11) + n(3, 11) + n(8, 11) + n(1, 11);
    // The line in between has "006" and a 1 in its last field; if it were added, Klanten would be
    // 6 instead of 5.
    lees({regel1, "3000050000000001006" + n(1, 55), regel2});
    const TWinkelTotalen& w = b->v->WinkelTotalen;
    EXPECT_DOUBLE_EQ(w.Omzet, 130.0);
    EXPECT_DOUBLE_EQ(w.Gewicht, 3.0);
    EXPECT_DOUBLE_EQ(w.Stuks, 10);
    // Ten, the same as the pieces. The fourth fields add up to 8, so they are not the source.
    EXPECT_DOUBLE_EQ(w.Transacties, 10);
    EXPECT_DOUBLE_EQ(w.Klanten, 5);
    // The totals stay in memory on b->v; a store total reading books no day rows.
    EXPECT_TRUE(rijen("KasDgDiv.db", kDiv).isEmpty());
    EXPECT_FALSE(werkTabelEr());
}

// Each case one transactions answer on a fresh company: the receipts, lines and day rows after it.
TEST_F(MettlerBestanden, ThePassesOfATransactionsAnswer) {
    struct Geval {
        const char* naam;
        // Set as "JA" or "NEE" before the reading. It decides whether lines with "VV" as clerk are
        // dropped or a record-1 line among them becomes a receipt.
        bool uitwisseling;
        // A weighed line counts as one piece of work in the transactions and a counted line as its
        // number of pieces: 1 + 3 = 4 in the first case. The hour key is the clock hour plus one,
        // so 00:30 gives 1 and 23:59 gives 24.
        QStringList regels;
        QList<QPair<QString, QStringList>> tabellen; // table|fields -> rows
    } gevallen[] = {
        {"a weighed and a counted line, the record-3 line first in the file",
         false,
         {slot(11, "0941", 4, 1849, 1, "03"), artikel(11, "0941", 1001, 1250, 349),
          artikel(11, "0941", 2002, 3, 1500, '1')},
         {{"KasBnHfd.db|" + kHfd, {"1|11|09:41:00|3|18,49|4|4||Verwerkt"}},
          {"KasBnRgl.db|" + kRgl, {"1|11|1|1001|3,49|1,25|1", "1|11|2|2002|15|0|3"}},
          {"KasDgOmz.db|" + kOmz, {"1001|3,49|1,25|1", "2002|15|0|3"}},
          {"KasDgDiv.db|" + kDiv, {"1|4"}}}},
        {"a voided line between two valid ones, and lines of other kinds",
         false,
         {artikel(12, "1000", 1001, 100, 130), "400512" + artikel(12, "1000", 1002, 1, 1).mid(6),
          artikel(12, "1000", 1002, 200, 650, '0', 0, 1, "03", '1'), kop(255, 12, "1000") + "0000",
          artikel(12, "1000", 1010, 300, 540), slot(12, "1000", 2, 670)},
         {{"KasBnRgl.db|" + kRgl, {"1|12|1|1001|1,3|0,1|1", "1|12|2|1010|5,4|0,3|1"}},
          {"KasBnHfd.db|" + kHfd, {"1|12|10:00:00|3|6,7|2|2||Verwerkt"}}}},
        {"a receipt the scale marks deleted is stored, not booked",
         false,
         {artikel(13, "1100", 1001, 100, 130), slot(13, "1100", 1, 130, 1, "03", '1')},
         {{"KasBnHfd.db|" + kHfd, {"1|13|11:00:00|3|1,3|1|1|Verwijderd|Verwerkt"}},
          {"KasBnRgl.db|" + kRgl, {"1|13|1|1001|1,3|0,1|1"}},
          {"KasDgOmz.db|" + kOmz, {}}}},
        {"\"VV\" rows leave no trace without the receipts exchange",
         false,
         {artikel(14, "1200", 1001, 100, 130, '0', 1, 1, "VV"), slot(14, "1200", 1, 130, 1, "VV"),
          artikel(15, "1205", 1002, 2, 300, '1', 1), artikel(15, "1205", 1010, 100, 180)},
         {{"KasBnHfd.db|" + kHfd, {"1|15|12:05:00|0|0|0|0||Verwerkt"}},
          {"KasBnRgl.db|" + kRgl, {"1|15|1|1010|1,8|0,1|1", "1|15|2|1002|3|0|2"}}}},
        {"with the receipts exchange a \"VV\" record-1 row is a receipt of one line",
         true,
         {artikel(14, "1200", 1002, 2, 300, '1', 1, 1, "VV"), slot(14, "1200", 9, 999, 1, "VV")},
         {{"KasBnHfd.db|" + kHfd, {"1|14|12:00:00|0|3|2|2||Verwerkt"}},
          {"KasBnRgl.db|" + kRgl, {"1|14|1|1002|3|0|2"}},
          {"KasDgDiv.db|" + kDiv, {"1|2"}}}},
        {"the hour keys: 00:30 is hour 1, 23:59 hour 24",
         false,
         {artikel(16, "0030", 1001, 100, 130), slot(16, "0030", 1, 130), artikel(17, "2359", 1001, 100, 170),
          slot(17, "2359", 1, 170)},
         {{"KasDgUur.db|" + kUur, {"1|1,3|1", "24|1,7|1"}}}},
        {"two scales with one receipt number at one minute stay two receipts",
         false,
         {artikel(18, "1300", 1001, 100, 130, '0', 0, 2), artikel(18, "1300", 1002, 1, 250, '1', 0, 1),
          slot(18, "1300", 1, 250, 1), slot(18, "1300", 1, 130, 2)},
         {{"KasBnHfd.db|" + kHfd, {"1|18|13:00:00|3|2,5|1|1||Verwerkt", "2|18|13:00:00|3|1,3|1|1||Verwerkt"}},
          {"KasBnRgl.db|" + kRgl, {"1|18|1|1002|2,5|0|1", "2|18|1|1001|1,3|0,1|1"}}}},
        {"a receipt closed by a record-1 row alone does not take the next receipt",
         false,
         {artikel(19, "1400", 1001, 100, 130, '0', 1), artikel(20, "1400", 1002, 1, 250, '1'),
          slot(20, "1400", 1, 250)},
         {{"KasBnHfd.db|" + kHfd, {"1|19|14:00:00|0|0|0|0||Verwerkt", "1|20|14:00:00|3|2,5|1|1||Verwerkt"}},
          {"KasBnRgl.db|" + kRgl, {"1|19|1|1001|1,3|0,1|1", "1|20|1|1002|2,5|0|1"}}}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Without a fresh company the day rows of earlier cases would be added to those of this
        // one. SetUp set Merk on the first company only, so it has to be set again here.
        b = std::make_unique<BonnenBedrijf>();
        b->v->Merk = "M";
        BonnenUitwisseling = g.uitwisseling ? "JA" : "NEE";
        lees(g.regels);
        // The key is split at its first '|': the table name before it, the field list after it.
        for (const auto& [tabel, verwacht] : g.tabellen)
            EXPECT_EQ(rijen(tabel.section('|', 0, 0), tabel.section('|', 1)), verwacht) << tabel.toStdString();
        EXPECT_FALSE(werkTabelEr());
        EXPECT_EQ(b->laatsteOrder(), 7) << "no orders";
    }
}

// Lines equal in date, minute, receipt and kind are kept apart with VolgNr 0, 1, 2 in file order,
// and sort after the lines of a lower kind; a leftover table of an interrupted run is replaced.
TEST_F(MettlerBestanden, TheWorkTableKeepsEqualLinesInFileOrder) {
    // Stands in for the leftover: the reading must replace this table instead of failing because
    // it exists.
    pel::db::createTable(b->box.path("1/TempMett.db"), *ZoekTabelDefinitie("TempMett.db"));
    bewaarWerkTabel();
    // The file order is deliberately wrong: receipt 21 comes before 7, and its closing line before
    // its articles.
    lees({slot(21, "1500", 3, 900), artikel(21, "1500", 1011, 1, 300, '1', 0), artikel(21, "1500", 1002, 1, 300, '1'),
          artikel(21, "1500", 1010, 1, 300, '1'), artikel(7, "1500", 1001, 1, 100, '1'), slot(7, "1500", 1, 100)});
    // Rows come back by receipt, scale, kind and then VolgNr. The three articles of receipt 21
    // share the rest of the key and get 0, 1 and 2 in file order, and the closing lines move to
    // the end of their receipts.
    EXPECT_EQ(werkRijen, (QStringList{"7|1|0|0|001001", "7|1|3|0|000000", "21|1|0|0|001011", "21|1|0|1|001002",
                                      "21|1|0|2|001010", "21|1|3|0|000000"}));
    // RegelNr follows VolgNr: PLU 1011, 1002, 1010 as in the file, not sorted by number.
    EXPECT_EQ(rijen("KasBnRgl.db", "BonNr|RegelNr|PluNr"),
              (QStringList{"7|1|1001", "21|1|1011", "21|2|1002", "21|3|1010"}));
    EXPECT_FALSE(werkTabelEr());
}

// A receipt booked by an earlier reading that comes again (its delete failed) is neither reopened
// nor booked again; a new receipt of the same answer is.
TEST_F(MettlerBestanden, AReceiptDeliveredAgainIsBookedOnce) {
    const QStringList eerste{artikel(31, "0800", 1001, 1000, 1295), slot(31, "0800", 1, 1295)};
    lees(eerste);
    const QStringList na = rijen("KasDgOmz.db", kOmz);
    EXPECT_EQ(na, QStringList{"1001|12,95|1|1"});
    // Only receipt 32 is added: 12,95 + 6,48 = 19,43 and 1 + 0,5 kg. Booking receipt 31 again
    // would give 32,38.
    lees(eerste + QStringList{artikel(32, "0805", 1001, 500, 648), slot(32, "0805", 1, 648)});
    EXPECT_EQ(rijen("KasDgOmz.db", kOmz), QStringList{"1001|19,43|1,5|2"});
    EXPECT_EQ(rijen("KasBnHfd.db", "Bonnr|TotaalBedrag|Status"), (QStringList{"31|12,95|Verwerkt", "32|6,48|Verwerkt"}));
    EXPECT_EQ(rijen("KasDgDiv.db", kDiv), QStringList{"2|2"});
}

// The post-error handler: a post error that is no key violation shows its box and the notice,
// and nothing of the file is booked; a line that does not convert names the file and its line.
// Neither leaves the work table behind.
TEST_F(MettlerBestanden, AFailedPostOrABadLineBooksNothing) {
    // Collects both kinds of box in one list, so that their order is checked too.
    QStringList dozen;
    b->v->ToonFout = [&](const QString& t) { dozen << "fout: " + t; };
    b->v->ToonBericht = [&](const QString& t) { dozen << "bericht: " + t; };
    // Adds a required field that the reading doesn't fill. The post then fails for a reason other
    // than a taken key, which a new VolgNr can't solve.
    MettlerWerkTabel::DefinitieAanpassing() = [](pel::db::TableDef& d) {
        d.fields << pel::db::FieldDef{"Verplicht", pel::db::FieldType::String, 4, true};
    };
    const QStringList regels{artikel(41, "0800", 1001, 1000, 1295), slot(41, "0800", 1, 1295)};
    // A copy of the company's tables before the reading; comparing with it afterwards shows that
    // nothing was booked halfway.
    const QList<QStringList> voor = b->alles();
    try {
        lees(regels);
        ADD_FAILURE() << "booked";
    } catch (const KassaBestandFout& e) {
        // True because the boxes have already told the user; a handler of this exception can use
        // it to avoid showing the message twice.
        EXPECT_TRUE(e.gemeld());
        EXPECT_EQ(e.melding(), KassaBestandFoutMelding(bestand(regels), 1, kMettlerTabelFout));
    }
    EXPECT_EQ(dozen, (QStringList{"fout: Veld 'Verplicht' moet een waarde hebben.\rProcedure wordt afgebroken!!",
                                  "bericht: " + kMettlerTabelFout}));
    EXPECT_EQ(b->alles(), voor);
    EXPECT_FALSE(werkTabelEr());

    // Without this the second half would fail on the required field again and never test the bad
    // line.
    MettlerWerkTabel::DefinitieAanpassing() = nullptr;
    dozen.clear();
    // Damages columns 44-54, the quantity of the closing line. The article line before it is good,
    // and still may not be booked.
    const QString fout = QString(regels[1]).replace(43, 11, "000000000x1");
    try {
        lees({regels[0], fout});
        ADD_FAILURE() << "booked";
    } catch (const KassaBestandFout& e) {
        // No box was shown for a line that doesn't convert; the text is only in the exception.
        EXPECT_FALSE(e.gemeld());
        EXPECT_EQ(e.melding(), KassaBestandFoutMelding(bestand({regels[0], fout}), 2,
                                                       "kolom 44-54: '000000000x1' is geen geldig getal"));
    }
    EXPECT_TRUE(dozen.isEmpty());
    EXPECT_EQ(b->alles(), voor);
    EXPECT_FALSE(werkTabelEr());
}

// The handler itself: a row posted on a key that is taken gets the first free VolgNr from the
// counter (0 again, then 1, 2, ...), however the row was numbered before.
TEST_F(MettlerBestanden, AKeyViolationGetsTheFirstFreeVolgNr) {
    // Uses the work table without the processor, so the test itself has to follow the order:
    // prepare, open, post, close, destroy.
    MettlerWerkTabel w(*b->v);
    w.PrepareTables();
    w.TempTable.open();
    for (int keer = 0; keer < 3; ++keer) {
        w.TempTable.append();
        w.TempTable.fieldByName("Datum").setAsDate(QDate(2025, 12, 13));
        w.TempTable.fieldByName("Tijd").setAsTime(QTime(9, 30));
        // Receipt 5 and zeros for the rest, VolgNr included, so the three rows claim exactly the
        // same key. Regel holds the round and tells them apart.
        for (const char* veld : {"Bonnr", "SchaalNr", "Recsrt", "VolgNr"})
            w.TempTable.fieldByName(veld).setAsInteger(veld == QLatin1String("Bonnr") ? 5 : 0);
        w.TempTable.fieldByName("Regel").setAsString(QString::number(keer));
        // The handler numbers from this counter, so it's reset before each post. The third row
        // finds 0 and 1 taken and ends at 2.
        w.VolgNrTeller = 0;
        w.TempTable.post();
    }
    w.TempTable.close();
    EXPECT_EQ(rijen("TempMett.db", "VolgNr|Regel"), (QStringList{"0|0", "1|1", "2|2"}));
    w.DestroyTables();
    // The table is already gone, so a second call throws: destroy once for each prepare.
    EXPECT_THROW(w.DestroyTables(), pel::db::EngineError);
}

// A CAS "beum.txt" gives what the Mettler reader gives for the same lines.
TEST_F(MettlerBestanden, TheCasStoreTotalIsTheMettlerOne) {
    const QStringList regels{"3000050000000001005" + n(12345, 11) + n(2500, 11) + n(7, 11) + n(0, 11) + n(4, 11),
                             "4000050000000001006" + n(1, 55),
                             "9999990000000002005" + n(655, 11) + n(500, 11) + n(3, 11) + n(8, 11) + n(1, 11)};
    b->v->WinkeltotaalModus = true;
    lees(regels);
    // A copy, not a reference: the CAS reading below overwrites the totals on the same object.
    const TWinkelTotalen mettler = b->v->WinkelTotalen;
    b->v->Merk = "c";
    lees(regels);
    const TWinkelTotalen& cas = b->v->WinkelTotalen;
    // Still 130 after two readings on one company, so a reading starts its totals at zero instead
    // of adding to the previous ones.
    EXPECT_DOUBLE_EQ(cas.Omzet, 130.0);
    // Walks over the members by pointer and compares exactly, without a tolerance, because both
    // readings must do the same arithmetic.
    for (auto veld : {&TWinkelTotalen::Omzet, &TWinkelTotalen::Gewicht, &TWinkelTotalen::Stuks,
                      &TWinkelTotalen::Transacties, &TWinkelTotalen::Klanten})
        EXPECT_EQ(cas.*veld, mettler.*veld);
    EXPECT_TRUE(rijen("KasDgDiv.db", kDiv).isEmpty());
}

// CAS receipts: every line in file order, whatever columns 1-6 hold; record 1 always ends its
// receipt with its totals; record 3 with column 42 not "0" is an ordinary close; "VV" lines count
// only with the receipts exchange; every receipt is booked.
TEST_F(MettlerBestanden, TheCasReceiptsInFileOrder) {
    // Unlike with Mettler, receipt 12 with its single record-1 line gets header totals: 2 euro,
    // quantity 0,5 and one transaction. Receipt 13 starts with a "400512" line and closes with
    // mark '1', yet is booked with empty StatusVlaggen. The day row then shows three customers and
    // 4 + 1 + 2 = 7 transactions.
    struct Geval {
        const char* naam;
        bool uitwisseling;
        QStringList regels;
        QList<QPair<QString, QStringList>> tabellen;
    } gevallen[] = {
        {"article lines, record 1 and record 3",
         false,
         {artikel(11, "0941", 1001, 1250, 349), artikel(11, "0941", 2002, 3, 1500, '1'), slot(11, "0941", 4, 1849),
          artikel(12, "0950", 1001, 500, 200, '0', 1), "400512" + artikel(13, "1000", 1002, 2, 300, '1').mid(6),
          slot(13, "1000", 2, 300, 1, "03", '1')},
         {{"KasBnHfd.db|" + kHfd,
           {"1|11|09:41:00|3|18,49|4|4||Verwerkt", "1|12|09:50:00|0|2|0,5|1||Verwerkt",
            "1|13|10:00:00|3|3|2|2||Verwerkt"}},
          {"KasBnRgl.db|" + kRgl,
           {"1|11|1|1001|3,49|1,25|1", "1|11|2|2002|15|0|3", "1|12|1|1001|2|0,5|1", "1|13|1|1002|3|0|2"}},
          {"KasDgOmz.db|" + kOmz, {"1001|5,49|1,75|2", "1002|3|0|2", "2002|15|0|3"}},
          {"KasDgDiv.db|" + kDiv, {"3|7"}}}},
        {"\"VV\" lines without the receipts exchange",
         false,
         {artikel(14, "1200", 1001, 100, 130, '0', 1, 1, "VV"), slot(14, "1200", 1, 130, 1, "VV"),
          artikel(15, "1205", 1010, 100, 180), slot(15, "1205", 1, 180)},
         {{"KasBnHfd.db|" + kHfd, {"1|15|12:05:00|3|1,8|1|1||Verwerkt"}},
          {"KasBnRgl.db|" + kRgl, {"1|15|1|1010|1,8|0,1|1"}},
          {"KasDgDiv.db|" + kDiv, {"1|1"}}}},
        {"\"VV\" lines with the receipts exchange",
         true,
         {artikel(14, "1200", 1001, 100, 130, '0', 1, 1, "VV"), slot(14, "1200", 1, 130, 1, "VV"),
          artikel(15, "1205", 1010, 100, 180), slot(15, "1205", 1, 180)},
         {{"KasBnHfd.db|" + kHfd, {"1|14|12:00:00|0|1,3|0,1|1||Verwerkt", "1|15|12:05:00|3|1,8|1|1||Verwerkt"}},
          {"KasBnRgl.db|" + kRgl, {"1|14|1|1001|1,3|0,1|1", "1|15|1|1010|1,8|0,1|1"}},
          {"KasDgOmz.db|" + kOmz, {"1001|1,3|0,1|1", "1010|1,8|0,1|1"}}}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // A new company for each case, as in the Mettler table, with Merk set again on it.
        b = std::make_unique<BonnenBedrijf>();
        b->v->Merk = "C";
        BonnenUitwisseling = g.uitwisseling ? "JA" : "NEE";
        lees(g.regels);
        for (const auto& [tabel, verwacht] : g.tabellen)
            EXPECT_EQ(rijen(tabel.section('|', 0, 0), tabel.section('|', 1)), verwacht) << tabel.toStdString();
        EXPECT_FALSE(werkTabelEr());
        EXPECT_EQ(b->laatsteOrder(), 7) << "no orders";
    }
}

// A CAS receipt delivered again after it was booked is booked once; a short line refuses the file.
TEST_F(MettlerBestanden, ACasReceiptDeliveredAgainIsBookedOnce) {
    b->v->Merk = "C";
    // Closes with mark '1', which would keep a Mettler receipt out of the day rows; here it's
    // booked and must still be recognised the second time.
    const QStringList eerste{artikel(31, "0800", 1001, 1000, 1295), slot(31, "0800", 1, 1295, 1, "03", '1')};
    lees(eerste);
    EXPECT_EQ(rijen("KasDgOmz.db", kOmz), QStringList{"1001|12,95|1|1"});
    lees(eerste + QStringList{artikel(32, "0805", 1001, 500, 648), slot(32, "0805", 1, 648)});
    EXPECT_EQ(rijen("KasDgOmz.db", kOmz), QStringList{"1001|19,43|1,5|2"});
    EXPECT_EQ(rijen("KasBnHfd.db", "Bonnr|TotaalBedrag|StatusVlaggen|Status"),
              (QStringList{"31|12,95||Verwerkt", "32|6,48||Verwerkt"}));
    EXPECT_EQ(rijen("KasDgDiv.db", kDiv), QStringList{"2|2"});

    // Taken after the two good readings, so the comparison below covers only the refused file.
    const QList<QStringList> voor = b->alles();
    try {
        // Five characters end before the record kind in columns 17-19, the first part that can't
        // be converted. The complete line before it isn't booked either.
        lees({artikel(33, "0810", 1001, 500, 648), "12345"});
        ADD_FAILURE() << "booked";
    } catch (const KassaBestandFout& e) {
        EXPECT_EQ(e.melding(), KassaBestandFoutMelding(bestand({artikel(33, "0810", 1001, 500, 648), "12345"}), 2,
                                                       "kolom 17-19: '' is geen geldig geheel getal"));
    }
    EXPECT_EQ(b->alles(), voor);
}

TEST(CasBestandLezen, EveryLineIsATransactionLine) {
    pel::text::installDutchLocale();
    // With "400512" in front the line is accepted because it converts in full.
    EXPECT_NO_THROW(LeesMettlerBestand(MettlerBestand::CasBonnen, "plum.txt",
                                       ("400512" + artikel(1, "0900", 1001, 1, 1).mid(6) + "\r\n").toLatin1()));
    // The same first six characters on a short line are refused. Among Mettler transactions such a
    // line is passed over unread, so this shows that the CAS kind doesn't select on columns 1-6.
    EXPECT_THROW(LeesMettlerBestand(MettlerBestand::CasBonnen, "plum.txt", "400512 kort\r\n"), KassaBestandFout);
}
