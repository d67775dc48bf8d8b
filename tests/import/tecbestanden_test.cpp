// The TEC result files through the processor: the signs of "Winkel" into the store totals and no
// table row; the replace and zero rules of "PluOmz", the clerk and hour files with the running
// day totals; the receipts of "RtTrans" stored, cancelled, booked or made an order, delivered
// twice and booked once; and the lines that are refused, naming the file and the line, with
// nothing of the file booked.
#include "import/tecbestanden.h"

#include "bonnentestbedrijf.h"
#include "import/kassamerklezingen.h"
#include "platform/system/paths.h"
#include "support/files.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using pel::test::BonnenBedrijf;

namespace {

// "Winkel": columns 8, 19, 30, 43, 56 the signs before customers (9 digits), pieces (9), grams
// (11), transactions (11) and cents (11).
QByteArray winkel(char k, qint64 klanten, char s, qint64 stuks, char g, qint64 gram, char t, qint64 trans, char b,
                  qint64 centen) {
    const auto n = [](qint64 v, int w) { return QString::number(v).rightJustified(w, '0'); };
    return ("0000001" + QString(k) + n(klanten, 9) + " " + QString(s) + n(stuks, 9) + " " + QString(g) + n(gram, 11) +
            " " + QString(t) + n(trans, 11) + " " + QString(b) + n(centen, 11) + "\r\n")
        .toLatin1();
}

// RtTrans records of receipt `bon` on scale 1. A sign is the character after its digits.
const QString kBon = "0101";
QString kop(int bon, const char* jjmmdd, const char* uummss) {
    return "0101" + QString::number(bon).rightJustified(4, '0') + "0000" + QString(11, '0') + jjmmdd + uummss;
}
QString verkoop(int bon, int nr, int plu, const char* stuks, const char* gram, const char* centen) {
    // 9-10 line, 11-12 "01", 18-21 PLU, 22-29 pieces and sign, 30-37 grams and sign, 46-53 cents and sign
    return "0101" + QString::number(bon).rightJustified(4, '0') + QString::number(nr).rightJustified(2, '0') + "01" +
           "00000" + QString::number(plu).rightJustified(4, '0') + stuks + gram + "00000000" + centen;
}
QString record(int bon, const QString& soort, const QString& rest) {
    return "0101" + QString::number(bon).rightJustified(4, '0') + soort + rest;
}
QString bediende(int bon, int nr) {
    return record(bon, "990205", "000" + QString::number(nr).rightJustified(4, '0'));
}
QString klant(int bon, qint64 nr) {
    return record(bon, "991560", "0" + QString::number(nr).rightJustified(14, '0'));
}
QString totalen(int bon, const char* transacties, const char* betaald) {
    return record(bon, "990800", "0" + QString(transacties) + QString(10, '0') + betaald);
}
QByteArray bestand(const QStringList& regels) {
    return (regels.join("\r\n") + "\r\n").toLatin1();
}

class TecBestanden : public ::testing::Test {
protected:
    std::unique_ptr<BonnenBedrijf> b = std::make_unique<BonnenBedrijf>(40);
    KassaVerwerking& v() { return *b->v; }

    void SetUp() override {
        pel::sys::PathMapper::instance().reload();
        v().Merk = "T";
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
    }
    void tec(const char* naam, const QByteArray& tekst) { b->box.box.writeFile(QString("C/Tec/") + naam, tekst); }
    void verwerk(const char* naam) { VerwerkKassaBestand(v(), QString("C:\\Tec\\") + naam); }
    QStringList rijen(const char* tabel, const QStringList& velden) { return b->rijen(tabel, velden); }
    // The message of a refused file, or empty.
    QString geweigerd(const char* naam) {
        try {
            verwerk(naam);
        } catch (const KassaBestandFout& e) {
            return e.melding();
        }
        return {};
    }
};

} // namespace

// Each figure by its own sign: "+" adds, anything else subtracts; the weight in kg, the amount in
// money. A store-total reading writes no row, and a short line is refused.
TEST_F(TecBestanden, TheStoreTotalsBySignIntoTheWindowOnly) {
    v().WinkeltotaalModus = true;
    tec("Winkel", winkel('+', 12, '+', 30, '+', 5000, '+', 40, '+', 123456) +
                      winkel('-', 2, 'x', 10, '-', 5000, ' ', 4, '+', 456) + "\r\n" +
                      winkel('+', 1, '+', 0, '+', 250, '+', 1, '-', 1000));
    verwerk("Winkel");
    const TWinkelTotalen& w = v().WinkelTotalen;
    EXPECT_EQ(w.Klanten, 11);
    EXPECT_EQ(w.Stuks, 20);
    EXPECT_DOUBLE_EQ(w.Gewicht, 0.25);
    EXPECT_EQ(w.Transacties, 37);
    EXPECT_DOUBLE_EQ(w.Omzet, 1229.12);
    EXPECT_TRUE(rijen("KasDgDiv.db", {"Klanten"}).isEmpty());

    tec("Winkel", winkel('+', 1, '+', 1, '+', 1, '+', 1, '+', 1) + "0000001+000000005 +00000001\r\n");
    EXPECT_EQ(geweigerd("Winkel"),
              "Het bestand C:\\Tec\\Winkel kan niet worden ingelezen: regel 2: '' is geen geldig getal\n"
              "Er is niets van dit bestand geboekt.");
}

// The PLU file replaces a day row's values; a line of nothing sets a row that is there to zero
// and makes none; the clerk and hour files follow by their fixed names, the day's customers and
// transactions rewritten after each clerk line, the hour key the till's hour plus one.
TEST_F(TecBestanden, TheDayTotalsReplaceAndZeroTheDayRows) {
    tec("PluOmz", "0001,001001,000004,00000750,00001250,KAAS\r\n0002,001002,000001,00000000,00000500,\r\n");
    tec("BedOmz", "0003,0001,000002,000005,00001750,\r\n");
    tec("UurOmz", "000900,000002,000004,00000750,00001750,\r\n");
    verwerk("PluOmz");
    tec("PluOmz", "0001,001001,000006,00001000,00001500,\r\n\r\n0002,001002,000000,00000000,00000000,\r\n"
                  "0003,001003,000000,00000000,00000000,\r\n");
    tec("BedOmz", "0003,0001,000002,000005,00001750,\r\n0004,0002,000001,000003,00000500,\r\n");
    tec("UurOmz", "000600,000001,000001,00000000,00000500,\r\n000900,000003,000005,00001000,00002000,\r\n");
    verwerk("PluOmz");
    EXPECT_EQ(rijen("KasDgOmz.db", {"ArtNr", "ArtGrpNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}),
              (QStringList{"1001|1|15|1|6|0", "1002|1|0|0|0|0"}));
    EXPECT_EQ(rijen("KasDgBed.db", {"BedNr", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}),
              (QStringList{"3|17,5|0|5|2", "4|5|0|3|1"}));
    EXPECT_EQ(rijen("KasDgUur.db", {"Uur", "Omzet", "Gewicht", "Stuks", "OmzetKlanten"}),
              (QStringList{"7|5|0|1|1", "10|20|1|5|3"}));
    EXPECT_EQ(rijen("KasDgDiv.db", {"Klanten", "Transacties", "ZegelBedrag", "KortingAantal"}),
              QStringList{"3|8|0|0"});
    EXPECT_EQ(v().WinkelTotalen.Klanten, 3);
}

// A line of fewer than five commas, or a missing clerk or hour file: the file is refused whole,
// naming the file and the line that could not be read; the rows of a reading before stay.
TEST_F(TecBestanden, ADayTotalsFileThatCannotBeReadBooksNothing) {
    tec("PluOmz", "0001,001001,000004,00000750,00001250,\r\n");
    tec("BedOmz", "0003,0001,000002,000005,00001750,\r\n");
    tec("UurOmz", "000900,000002,000004,00000750,00001750,\r\n");
    verwerk("PluOmz");
    const QList<QStringList> voor = b->alles();
    struct Geval {
        const char* bestand;
        QByteArray tekst; // empty: the file is not there
        QString melding;
    } gevallen[] = {
        {"PluOmz", "0001,001001,000009,00000750,00009999,\r\n0002,001002,000001,00000000,00000500\r\n",
         "C:\\Tec\\PluOmz kan niet worden ingelezen: regel 2: de regel heeft 4 velden gevolgd door een komma, "
         "verwacht worden er 5"},
        {"BedOmz", "0003,0001,000009,000005,00001750,\r\n0003,0001,0000x2,000005,00001750,\r\n",
         "C:\\Tec\\BedOmz kan niet worden ingelezen: regel 2: '0000x2' is geen geldig getal"},
        {"UurOmz", {}, "C:\\Tec\\UurOmz kan niet worden ingelezen: het bestand kan niet worden geopend of gelezen"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.bestand);
        const QString pad = b->box.box.path(QString("C/Tec/") + g.bestand);
        const QByteArray was = pel::test::readAll(pad);
        if (g.tekst.isEmpty())
            QFile::remove(pad);
        else
            tec(g.bestand, g.tekst);
        EXPECT_EQ(geweigerd("PluOmz"), "Het bestand " + g.melding + "\nEr is niets van dit bestand geboekt.");
        EXPECT_EQ(b->alles(), voor);
        tec(g.bestand, was);
    }
}

// One receipt: its header, sale lines with "C" and blank signs, a line cancelled, and the clerk
// and totals records; it is stored, booked into the day tables of its own date and marked
// "Verwerkt". A customer record makes the second receipt an order. Delivered again, nothing is
// booked twice.
TEST_F(TecBestanden, AReceiptsFileIsStoredBookedAndMadeOrdersOnce) {
    const QStringList regels{
        "02 ignored line of another kind",
        bediende(1, 9), // before the first header: no receipt, nothing changes
        kop(1, "251212", "094130"),
        verkoop(1, 1, 1001, "0000001C", "0000750C", "0001250C"),
        verkoop(1, 2, 1002, "0000004C", "0000000C", "0000500C"),
        verkoop(1, 3, 1003, "0000001 ", "0000000C", "0000099 "), // a return: pieces and amount negative
        verkoop(1, 4, 1004, "0000001C", "0000000C", "0000300C"),
        record(1, "040203", "000"), // line 4 cancelled
        record(1, "070203", "000"), // a line never stored: nothing
        bediende(1, 3),
        totalen(1, "0000005C", "000001651C"),
        kop(2, "251212", "101500"),
        verkoop(2, 1, 1002, "0000002C", "0000000C", "0000250C"),
        bediende(2, 4),
        klant(2, 815),
        totalen(2, "0000002C", "000000250C"),
    };
    v().Instellingen.TecRealTimeBuffer = "JA";
    tec("RtTrans", bestand(regels));
    for (int keer = 0; keer < 2; ++keer) {
        SCOPED_TRACE(keer);
        verwerk("RtTrans");
        EXPECT_EQ(rijen("KasBnHfd.db", {"Datum", "Tijd", "SchaalNr", "Bonnr", "Bediende", "KlantNr", "AantalTransacties",
                                        "Betaald", "TotaalBedrag", "Status"}),
                  (QStringList{"12-12-2025|09:41:30|1|1|3|0|5|16,51|0|Verwerkt",
                               "12-12-2025|10:15:00|1|2|4|815|2|2,5|0|Verwerkt"}));
        EXPECT_EQ(rijen("KasBnRgl.db", {"BonNr", "RegelNr", "PluNr", "Omzet", "Gewicht", "Stuks", "AantalTransacties"}),
                  (QStringList{"1|1|1001|12,5|0,75|1|1", "1|2|1002|5|0|4|4", "1|3|1003|-0,99|0|-1|-1",
                               "2|1|1002|2,5|0|2|2"}));
        const QString dag = "12-12-2025|";
        EXPECT_EQ(rijen("KasDgOmz.db", {"Datum", "ArtNr", "Omzet", "Gewicht", "Stuks"}),
                  (QStringList{dag + "1001|12,5|0,75|1", dag + "1002|5|0|4", dag + "1003|-0,99|0|-1"}));
        EXPECT_EQ(rijen("KasDgBed.db", {"BedNr", "Omzet", "OmzetKlanten"}), QStringList{"3|16,51|1"});
        EXPECT_EQ(rijen("KasDgUur.db", {"Uur", "Omzet", "OmzetKlanten"}), QStringList{"10|16,51|1"});
        EXPECT_EQ(rijen("KasDgDiv.db", {"Datum", "Klanten", "Transacties"}), QStringList{dag + "1|5"});
        EXPECT_EQ(rijen("KasOrdHf.db", {"OrderNummer", "BonNummer", "Klant"}), QStringList{"41|2|815"});
        EXPECT_EQ(rijen("KasOrdRg.db", {"OrderNummer", "ArtikelKode", "Aantal", "Omzet"}), QStringList{"41|1002|2|2,5"});
        EXPECT_EQ(b->laatsteOrder(), 41);
    }
}

// Lines that cannot be read: the file is refused whole, naming the line, and nothing of it is
// booked. A sale line that ends before its sign column 53 is one of them (its missing signs are
// not read as negative amounts).
TEST_F(TecBestanden, AnRtTransLineThatCannotBeReadBooksNothing) {
    const QString verkoopregel = verkoop(1, 1, 1001, "0000001C", "0000750C", "0001250C");
    const QList<QStringList> leeg = b->alles();
    v().Instellingen.TecRealTimeBuffer = "JA";
    struct Geval {
        QString regel;
        QString wat;
    } gevallen[] = {
        {verkoopregel.left(52), "een verkoopregel van 52 tekens is te kort; verwacht worden er 53"},
        {kop(1, "251212", "0941"), "een bonkop van 33 tekens is te kort; verwacht worden er 35"},
        {kop(1, "251312", "094100"), "'12-13-2025' is geen geldige datum"},
        {kop(1, "251212", "256100"), "'25:61:00' is geen geldige tijd"},
        {record(1, "xx0100", "0"), "'xx' is geen geldig geheel getal"},
        {verkoop(1, 1, 1001, "00000x1C", "0000750C", "0001250C"), "'00000x1' is geen geldig getal"},
        {totalen(1, "0000005C", "00000165"), "een totaalregel van 41 tekens is te kort; verwacht worden er 43"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.wat.toStdString());
        tec("RtTrans", bestand({kop(1, "251212", "094100"), verkoopregel, g.regel}));
        EXPECT_EQ(geweigerd("RtTrans"), "Het bestand C:\\Tec\\RtTrans kan niet worden ingelezen: regel 3: " + g.wat +
                                           "\nEr is niets van dit bestand geboekt.");
        EXPECT_EQ(b->alles(), leeg);
    }
    tec("RtTrans", bestand({verkoopregel}));
    EXPECT_EQ(geweigerd("RtTrans"), "Het bestand C:\\Tec\\RtTrans kan niet worden ingelezen: regel 1: een verkoopregel "
                                    "vóór de eerste bonkop\nEr is niets van dit bestand geboekt.");
}

// The reading of a file without booking, as the fuzz target runs it: the same refusals, by file.
TEST(TecBestandLezen, RefusesWhatTheReaderRefuses) {
    EXPECT_NO_THROW(LeesTecBestand(TecBestand::Uur, "UurOmz", "000900,1,2,3,4,\r\n\r\n"));
    EXPECT_NO_THROW(LeesTecBestand(TecBestand::Transacties, "RtTrans", "99\r\n" + kop(1, "251212", "094100").toLatin1()));
    const struct {
        TecBestand soort;
        QByteArray tekst;
        const char* melding;
    } gevallen[] = {
        {TecBestand::Plu, "1,2,3,4,5,\r\n1,2,3,4,5", "regel 2: de regel heeft 4 velden"},
        {TecBestand::Bed, "1,2,3,4,x,", "regel 1: 'x' is geen geldig getal"},
        {TecBestand::Winkel, "0000001+", "regel 1: '' is geen geldig getal"},
        {TecBestand::Transacties, "01", "regel 1: '' is geen geldig geheel getal"},
        {TecBestand::Transacties, verkoop(1, 1, 1001, "0000001C", "0000750C", "0001250C").toLatin1(),
         "regel 1: een verkoopregel vóór de eerste bonkop"},
    };
    for (const auto& g : gevallen) {
        try {
            LeesTecBestand(g.soort, "Bestand", g.tekst);
            ADD_FAILURE() << g.melding;
        } catch (const KassaBestandFout& e) {
            EXPECT_TRUE(e.melding().startsWith(QString("Het bestand Bestand kan niet worden ingelezen: ") + g.melding))
                << e.melding().toStdString();
        }
    }
}
