// Every make's readers through the processor with what some tills and editors put around a file:
// a file saved with the UTF-8 byte-order mark books as the same file without it (its first record
// too), one in UTF-16 is refused with the reason, and an amount of more digits than the day
// tables hold exactly is refused like a number that cannot be read, naming the file, the line and
// the value, with nothing of the file booked. The files are the fuzz targets' seeds of each make.
#include "bonnentestbedrijf.h"
#include "import/kassabestand.h"
#include "import/kassamerklezingen.h"
#include "platform/system/paths.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <functional>

using pel::test::BonnenBedrijf;

namespace {

struct Bestand {
    const char* pad;  // as the reader names it
    const char* zaad; // the seed under fuzz/seeds (its first byte chooses the fuzz target's file)
};

struct Geval {
    const char* naam;
    const char* merk;
    bool winkeltotaal;
    std::function<void(KassaInstellingen&)> instellingen;
    QList<Bestand> bestanden; // the first is the one processed; the reader opens the others
    // An amount of that file that is made 20 digits long (a blank "van": its fields have a fixed width
    // too short for it); its line.
    QByteArray van, naar;
    int regel;
};

const QByteArray kNegentien = "99999999999999999999";

QList<Geval> gevallen() {
    const auto ja = [](QString KassaInstellingen::*veld) {
        return [veld](KassaInstellingen& k) { k.*veld = QStringLiteral("JA"); };
    };
    const auto geen = [](KassaInstellingen&) {};
    const auto digiNieuw = [](bool realtime) {
        return [realtime](KassaInstellingen& k) {
            k.DigiNieuweDriver = QStringLiteral("JA");
            if (realtime)
                k.DigiRealTimeBuffer = QStringLiteral("JA");
        };
    };
    return {
        {"DIGI oud, dag", "D", false, geen, {{"C:\\DIGI\\digid.dat", "univdriver/dag"}}, "", "", 0},
        {"DIGI oud, winkeltotaal", "D", true, geen, {{"C:\\DIGI\\digid.dat", "univdriver/winkeltotaal"}}, "", "", 0},
        {"DIGI nieuw, dag", "D", false, digiNieuw(false), {{"C:\\DIGI\\dag.dat", "digidrv/dag"}},
         "\x1f" "AF5504\x1f", "\x1f" "AF" + kNegentien + "\x1f", 1},
        {"DIGI nieuw, bonnen", "D", false, digiNieuw(true), {{"C:\\DIGI\\bonnen.dat", "digidrv/bonnen"}},
         "", "", 0}, // its values have a fixed number of digits
        {"DIGI nieuw, winkeltotaal", "D", true, digiNieuw(false), {{"C:\\DIGI\\winkel.dat", "digidrv/winkeltotaal"}},
         "", "", 0},
        {"MX100, winkeltotaal", "B", true, geen, {{"C:\\MX100\\Omzet_x.dat", "mx100/omzet"}}, "\"12345\"",
         "\"" + kNegentien + "\"", 1},
        {"MX100, dagtotalen", "B", false, geen,
         {{"C:\\MX100\\Plu-x.dat", "mx100/plu"}, {"C:\\MX100\\Omzet_x.dat", "mx100/omzet"},
          {"C:\\MX100\\Bed_x.dat", "mx100/bed"}, {"C:\\MX100\\Uur_x.dat", "mx100/uur"}},
         "\"1250\"", "\"" + kNegentien + "\"", 1},
        {"MX100, bonnen", "B", false, ja(&KassaInstellingen::BerkelRealTimeBuffer),
         {{"C:\\Mx100\\I_ascii.dat", "mx100/iascii"}}, "\"1250\"", "\"" + kNegentien + "\"", 2},
        {"Bizerba, winkeltotaal", "Z", true, geen, {{"C:\\BIZERBA\\beum.txt", "bizerbawedacas/beum_bizerba"}},
         "1 10 ", "1 200000000000000000000 ", 1},
        {"Bizerba, dagtotalen", "Z", false, geen,
         {{"C:\\BIZERBA\\plum.txt", "bizerbawedacas/plum_bizerba"},
          {"C:\\BIZERBA\\beum.txt", "bizerbawedacas/beum_bizerba"}},
         "123 1500 ", "123 " + kNegentien + " ", 1},
        {"Weda", "W", false, geen, {{"C:\\Weda\\total.txt", "bizerbawedacas/total_weda"}}, "", "", 0},
        {"Tec, winkeltotaal", "T", true, geen, {{"C:\\Tec\\Winkel", "tecmaxima/winkel"}}, "", "", 0},
        {"Tec, dagtotalen", "T", false, geen,
         {{"C:\\Tec\\PluOmz", "tecmaxima/pluomz_tec"}, {"C:\\Tec\\BedOmz", "tecmaxima/bedomz_tec"},
          {"C:\\Tec\\UurOmz", "tecmaxima/uuromz"}},
         "00001250,", kNegentien + ",", 1},
        {"Tec, bonnen", "T", false, ja(&KassaInstellingen::TecRealTimeBuffer), {{"C:\\Tec\\RtTrans", "tecmaxima/rttrans"}},
         "", "", 0},
        {"Mettler, winkeltotaal", "M", true, geen, {{"C:\\Mettler\\winkeltot.txt", "mettler/winkeltotaal"}}, "", "", 0},
        {"Mettler, transacties", "M", false, geen, {{"C:\\Mettler\\output-trans.txt", "mettler/transacties"}}, "", "",
         0},
        {"Maxima, winkeltotaal", "N", true, geen, {{"C:\\Maxima\\totaal.txt", "tecmaxima/totaal"}}, " 00001750 ",
         " " + kNegentien + " ", 1},
        {"Maxima, dagtotalen", "N", false, geen,
         {{"C:\\Maxima\\pluomz.txt", "tecmaxima/pluomz"}, {"C:\\Maxima\\bedomz.txt", "tecmaxima/bedomz"}},
         " 00001250 ", " " + kNegentien + " ", 1},
        {"CAS, winkeltotaal", "C", true, geen, {{"C:\\CAS\\beum.txt", "bizerbawedacas/beum_cas"}}, "", "", 0},
        {"CAS, bonnen", "C", false, geen, {{"C:\\CAS\\plum.txt", "bizerbawedacas/plum_cas"}}, "", "", 0},
    };
}

QByteArray zaad(const char* naam) {
    QFile f(qEnvironmentVariable("PELMORA_SOURCE_DIR") + QStringLiteral("/fuzz/seeds/") + QLatin1String(naam));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << naam;
    return f.readAll().mid(1);
}

// What a booking of the case's files left: every table a booking writes, the store totals, and the
// processor's message when it refused the file.
struct Uitkomst {
    QList<QStringList> tabellen;
    QString totalen;
    QString fout;
};

Uitkomst boek(const Geval& g, const std::function<QByteArray(const QByteArray&)>& maak) {
    BonnenBedrijf b;
    pel::sys::PathMapper::instance().reload();
    KassaVerwerking& v = *b.v;
    v.Merk = QString::fromLatin1(g.merk);
    v.WinkeltotaalModus = g.winkeltotaal;
    v.MachineNr = QStringLiteral("1");
    g.instellingen(v.Instellingen);
    for (const Bestand& f : g.bestanden) {
        QString pad = QString::fromLatin1(f.pad);
        pad.replace(QStringLiteral("C:\\"), QStringLiteral("C/")).replace(u'\\', u'/');
        b.box.box.writeFile(pad, maak(zaad(f.zaad)));
    }
    Uitkomst u;
    try {
        VerwerkKassaBestand(v, QString::fromLatin1(g.bestanden.first().pad));
    } catch (const KassaBestandFout& e) {
        u.fout = e.melding();
    }
    u.tabellen = b.alles();
    const TWinkelTotalen& t = v.WinkelTotalen;
    for (double x : {t.Klanten, t.Transacties, t.Omzet, t.Stuks, t.Gewicht, t.ZegelBedrag, t.ZegelAantal,
                     t.KortingBedrag, t.KortingAantal})
        u.totalen += QString::number(x, 'g', 17) + u' ';
    return u;
}

// Whether the tables are those of a company that booked nothing.
bool leeg(const QList<QStringList>& tabellen) {
    static const QList<QStringList> niets = BonnenBedrijf().alles();
    return tabellen == niets;
}

const QString kLeeg = QStringLiteral("0 0 0 0 0 0 0 0 0 ");

class KassaBestandRanden : public ::testing::Test {
protected:
    void SetUp() override { KassaMerkLezingen() = StandaardKassaMerkLezingen(); }
    void TearDown() override { KassaMerkLezingen() = StandaardKassaMerkLezingen(); }
};

} // namespace

TEST_F(KassaBestandRanden, AFileWithTheUtf8MarkBooksAsTheFileWithoutIt) {
    for (const Geval& g : gevallen()) {
        SCOPED_TRACE(g.naam);
        const Uitkomst zonder = boek(g, [](const QByteArray& t) { return t; });
        ASSERT_EQ(zonder.fout, QString());
        EXPECT_TRUE(!leeg(zonder.tabellen) || zonder.totalen != kLeeg) << "the plain file booked nothing";
        const Uitkomst met = boek(g, [](const QByteArray& t) { return "\xEF\xBB\xBF" + t; });
        EXPECT_EQ(met.fout, QString());
        EXPECT_EQ(met.tabellen, zonder.tabellen);
        EXPECT_EQ(met.totalen, zonder.totalen);
    }
}

TEST_F(KassaBestandRanden, AFileInUtf16IsRefusedWithTheReason) {
    for (const Geval& g : gevallen()) {
        SCOPED_TRACE(g.naam);
        const Uitkomst u = boek(g, [](const QByteArray& t) {
            const QString tekst = QString::fromLatin1(t);
            return QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(tekst.utf16()), tekst.size() * 2);
        });
        EXPECT_EQ(u.fout, QStringLiteral("Het bestand %1 kan niet worden ingelezen: het bestand is opgeslagen als "
                                         "UTF-16 (Unicode) en kan zo niet worden gelezen; sla het op als ANSI of "
                                         "UTF-8\nEr is niets van dit bestand geboekt.")
                              .arg(QLatin1String(g.bestanden.first().pad)));
        EXPECT_TRUE(leeg(u.tabellen));
    }
}

TEST_F(KassaBestandRanden, AnAmountOfMoreDigitsThanTheDayTablesHoldIsRefused) {
    int getoetst = 0;
    for (const Geval& g : gevallen()) {
        if (g.van.isEmpty())
            continue;
        SCOPED_TRACE(g.naam);
        ++getoetst;
        const char* eerste = g.bestanden.first().zaad;
        const Uitkomst u = boek(g, [&](const QByteArray& t) {
            if (t != zaad(eerste))
                return t;
            EXPECT_TRUE(t.contains(g.van)) << g.van.constData();
            QByteArray groot = t;
            return groot.replace(g.van, g.naar);
        });
        const QByteArray waarde = g.naar.contains(kNegentien) ? kNegentien : QByteArray("200000000000000000000");
        EXPECT_TRUE(u.fout.startsWith(QStringLiteral("Het bestand %1 kan niet worden ingelezen: regel %2: '")
                                          .arg(QLatin1String(g.bestanden.first().pad))
                                          .arg(g.regel)))
            << u.fout.toStdString();
        EXPECT_TRUE(u.fout.contains(QString::fromLatin1(waarde)))
            << u.fout.toStdString();
        EXPECT_TRUE(u.fout.contains(QStringLiteral("heeft meer cijfers dan een getal in de dagtabellen exact kan "
                                                   "bevatten (ten hoogste 15)")))
            << u.fout.toStdString();
        EXPECT_TRUE(leeg(u.tabellen));
    }
    EXPECT_GE(getoetst, 9);
}
