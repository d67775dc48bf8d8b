// Each make's till files as real files under tests/data/kassabestanden, one folder a case: the
// files of one reading, geval.txt saying which make reads which of them (and the articles the
// reading needs), and dagrijen.txt what they must give: every field of the five day tables and of
// the receipts, as text. A new case is a new folder; PELMORA_UPDATE_GOLDEN=1 writes its
// dagrijen.txt from what the readers give, to be read over before it is committed.
#include "bonnentestbedrijf.h"
#include "core/programmainstellingen.h"
#include "import/kassamerklezingen.h"
#include "platform/system/paths.h"
#include "support/gouden.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// geval.txt: "#" lines describe the case; "merk Z" the make's letter, "lees C:\Bizerba\plum.txt"
// the file the reading starts from (the case's other files go into its folder), "artikel 1001
// gewicht" an article with its unit, "machine 1" the till's MachineNr. A Kassa.ini beside it
// gives the reading's settings.
struct Geval {
    QString merk;
    QString lees;
    QString machine;
    QList<QPair<int, QString>> artikelen;
};

Geval leesGeval(const QString& pad) {
    QFile f(pad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pad.toStdString();
    Geval g;
    for (const QString& regel : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString r = regel.trimmed();
        if (r.isEmpty() || r.startsWith(QLatin1Char('#')))
            continue;
        const QString sleutel = r.section(QLatin1Char(' '), 0, 0);
        const QString waarde = r.section(QLatin1Char(' '), 1).trimmed();
        if (sleutel == u"merk")
            g.merk = waarde;
        else if (sleutel == u"lees")
            g.lees = waarde;
        else if (sleutel == u"machine")
            g.machine = waarde;
        else if (sleutel == u"artikel")
            g.artikelen.append(
                {waarde.section(QLatin1Char(' '), 0, 0).toInt(), waarde.section(QLatin1Char(' '), 1)});
        else
            ADD_FAILURE() << "unknown line in " << pad.toStdString() << ": " << r.toStdString();
    }
    return g;
}

// The five day tables, the receipts and the orders, each table under a line with its name and
// field names.
QStringList dagrijen(pel::test::BonnenBedrijf& b) {
    QStringList uit;
    for (const char* naam : {"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db", "KasDgAfr.db",
                             "KasBnHfd.db", "KasBnRgl.db", "KasOrdHf.db", "KasOrdRg.db"}) {
        pel::db::Table t;
        t.setSession(b.box.session.get());
        t.setTableName(b.box.path(QStringLiteral("1/") + QLatin1String(naam)));
        t.open();
        QStringList velden;
        for (int i = 0; i < t.fieldCount(); ++i)
            velden << t.field(i).fieldName();
        if (!uit.isEmpty())
            uit << QString();
        uit << QLatin1String(naam) + QStringLiteral(": ") + velden.join(QLatin1Char('|'));
        uit += pel::test::inhoud(t);
    }
    return uit;
}

// Each folder a test of its own, named after it, so that one case that fails leaves the others
// to be checked.
std::vector<std::string> gevallen() {
    const QDir data(pel::test::testData(QStringLiteral("kassabestanden")));
    std::vector<std::string> namen;
    for (const QString& naam : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        namen.push_back(naam.toStdString());
    return namen;
}

class KassaBestandGeval : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override {
        KassaMerkLezingen() = StandaardKassaMerkLezingen();
        BonnenUitwisseling.clear();
    }
};

} // namespace

TEST(KassaBestanden, TheCasesAreFound) {
    EXPECT_GE(gevallen().size(), 10u) << pel::test::testData(QStringLiteral("kassabestanden")).toStdString();
}

TEST_P(KassaBestandGeval, GivesItsDayRows) {
    const QString naam = QString::fromStdString(GetParam());
    const QDir map(pel::test::testData(QStringLiteral("kassabestanden/") + naam));
    const Geval g = leesGeval(map.filePath(QStringLiteral("geval.txt")));
    ASSERT_FALSE(g.merk.isEmpty() || g.lees.isEmpty());

    pel::test::BonnenBedrijf b;
    pel::sys::PathMapper::instance().reload();
    KassaMerkLezingen() = StandaardKassaMerkLezingen();
    BonnenUitwisseling = QStringLiteral("NEE");
    b.v->Merk = g.merk;
    b.v->MachineNr = g.machine;
    if (map.exists(QStringLiteral("Kassa.ini")))
        b.v->Instellingen = KassaInstellingen::Lees(map.filePath(QStringLiteral("Kassa.ini")));
    pel::db::Table art;
    art.setSession(b.box.session.get());
    art.setTableName(b.box.path(QStringLiteral("1/art.DB")));
    art.open();
    for (const auto& [kode, eenheid] : g.artikelen) {
        art.append();
        art.fieldByName(QStringLiteral("Kode")).setAsInteger(kode);
        art.fieldByName(QStringLiteral("Eenheid")).setAsString(eenheid);
        art.post();
    }
    art.close();
    // "C:\Bizerba\plum.txt": the case's files into C/Bizerba of the sandbox.
    const QString doel = g.lees.section(QLatin1Char('\\'), 0, -2)
                             .replace(QStringLiteral(":"), QString())
                             .replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& bestand : map.entryList(QDir::Files)) {
        if (bestand == u"geval.txt" || bestand == u"dagrijen.txt" || bestand == u"Kassa.ini")
            continue;
        QFile f(map.filePath(bestand));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        b.box.box.writeFile(doel + QLatin1Char('/') + bestand, f.readAll());
    }
    VerwerkKassaBestand(*b.v, g.lees);
    EXPECT_TRUE(pel::test::vergelijkMetGouden(QStringLiteral("kassabestanden/%1/dagrijen.txt").arg(naam),
                                              dagrijen(b)));
}

INSTANTIATE_TEST_SUITE_P(Gevallen, KassaBestandGeval, ::testing::ValuesIn(gevallen()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string naam = info.param;
                             for (char& c : naam)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return naam;
                         });
