// The articles of a pass by their PLU: a search starts after the last article found, so the
// lookups in every order a pass and its report make (in PLU order, again the same PLU, back to the
// start, PLUs without an article between them) must all find what a lookup from scratch finds; an
// article read twice keeps the later one, whatever order the table gave them in. And the units
// that the passes sum amounts in. The articles of a whole table, kept from one pass to the next, are
// read again after every change committed to the table and never stand for a part of it.
#include "core/dagtabellen.h"
#include "core/tabeldefinities.h"
#include "platform/db/tabletools.h"
#include "support/enginesandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

TPassArtikel artikel(const char* omschrijving) {
    TPassArtikel a;
    a.Bestaat = true;
    a.Omschrijving = QString::fromLatin1(omschrijving);
    return a;
}

TEST(PassArtikelenTest, EveryLookupFindsTheArticleOfItsPlu) {
    struct Geval {
        const char* naam;
        std::vector<std::pair<int, const char*>> gelezen; // in the order the table gives them
        std::vector<int> gezocht;                         // in the order a pass looks them up
    };
    const std::vector<Geval> gevallen = {
        {"in PLU order", {{1, "a"}, {2, "b"}, {5, "c"}, {9, "d"}}, {1, 2, 5, 9, 1, 2, 5, 9}},
        {"the same PLU twice and gaps",
         {{1, "a"}, {2, "b"}, {5, "c"}, {9, "d"}},
         {2, 2, 3, 5, 5, 4, 9, 10, 0, 1}},
        {"backwards", {{1, "a"}, {2, "b"}, {5, "c"}, {9, "d"}}, {9, 5, 2, 1, -1}},
        {"read out of order", {{7, "a"}, {3, "b"}, {11, "c"}, {1, "d"}}, {1, 3, 7, 11, 3, 2, 12}},
        {"read twice, the later kept",
         {{4, "oud"}, {2, "b"}, {4, "nieuw"}, {4, "nieuwst"}, {1, "c"}},
         {1, 2, 4, 4}},
        {"read twice in a row", {{1, "a"}, {2, "oud"}, {2, "nieuw"}, {3, "c"}}, {1, 2, 3, 2}},
        {"nothing read", {}, {1, 0}},
    };
    for (const Geval& g : gevallen) {
        TPassArtikelen artikelen;
        std::map<int, QString> verwacht;
        for (const auto& [kode, omschrijving] : g.gelezen) {
            artikelen.Voeg(kode, artikel(omschrijving));
            verwacht[kode] = QString::fromLatin1(omschrijving);
        }
        artikelen.Klaar();
        EXPECT_EQ(artikelen.size(), verwacht.size()) << g.naam;
        for (const int plu : g.gezocht) {
            const TPassArtikel* a = artikelen.Vind(plu);
            const auto v = verwacht.find(plu);
            if (v == verwacht.end()) {
                EXPECT_EQ(a, nullptr) << g.naam << ", PLU " << plu;
            } else {
                ASSERT_NE(a, nullptr) << g.naam << ", PLU " << plu;
                EXPECT_EQ(a->Omschrijving, v->second) << g.naam << ", PLU " << plu;
            }
        }
    }
}

class LeesArtikelenTest : public ::testing::Test {
protected:
    pel::test::EngineSandbox db;
    std::unique_ptr<pel::db::Table> art;

    void SetUp() override {
        pel::db::createTable(db.path("art.DB"), *ZoekTabelDefinitie("art.DB"));
        art = db.table("art.DB");
        art->open();
        for (int kode = 1; kode <= 3; ++kode) {
            art->append();
            art->fieldByName("Kode").setAsInteger(kode);
            art->fieldByName("Omschrijving").setAsString(QStringLiteral("Artikel %1").arg(kode));
            art->post();
        }
    }

    // Each article's description, in Kode order ("-" for a PLU without one).
    QString gelezen() {
        const TPassArtikelen a = LeesArtikelen(*art);
        QStringList omschrijvingen;
        for (int plu = 1; plu <= 4; ++plu)
            omschrijvingen << (a.Vind(plu) ? a.Vind(plu)->Omschrijving : QStringLiteral("-"));
        return omschrijvingen.join(u',');
    }

    // Another cursor (as another window would) changes article 2.
    void wijzig(pel::db::Session& sessie, const QString& omschrijving) {
        auto ander = db.table("art.DB", &sessie);
        ander->open();
        ASSERT_TRUE(ander->locate(QStringLiteral("Kode"), QVariant(2)));
        ander->edit();
        ander->fieldByName("Omschrijving").setAsString(omschrijving);
        ander->post();
    }
};

TEST_F(LeesArtikelenTest, KeptArticlesFollowEveryCommitAndNeverStandForAPart) {
    const QString alle = QStringLiteral("Artikel 1,Artikel 2,Artikel 3,-");
    EXPECT_EQ(gelezen(), alle);
    EXPECT_EQ(gelezen(), alle);
    art->close();
    art->open();
    EXPECT_EQ(gelezen(), alle) << "reopened";

    wijzig(*db.session, QStringLiteral("Gewijzigd"));
    EXPECT_EQ(gelezen(), QStringLiteral("Artikel 1,Gewijzigd,Artikel 3,-")) << "after a commit of another cursor";
    const auto andere = db.makeSession(QStringLiteral("PIET"));
    wijzig(*andere, QStringLiteral("Door PIET"));
    EXPECT_EQ(gelezen(), QStringLiteral("Artikel 1,Door PIET,Artikel 3,-")) << "after another user's commit";

    art->setRange({2}, {3});
    EXPECT_EQ(gelezen(), QStringLiteral("-,Door PIET,Artikel 3,-")) << "a range";
    art->cancelRange();
    EXPECT_EQ(gelezen(), QStringLiteral("Artikel 1,Door PIET,Artikel 3,-")) << "the range's part was not kept";

    {
        // Inside a transaction over the table its own uncommitted change is read, and nothing of
        // it stays after the rollback.
        pel::db::Transaction groep(*db.session, {art->filePath()});
        wijzig(*db.session, QStringLiteral("Niet bewaard"));
        EXPECT_EQ(gelezen(), QStringLiteral("Artikel 1,Niet bewaard,Artikel 3,-")) << "in the transaction";
    }
    EXPECT_EQ(gelezen(), QStringLiteral("Artikel 1,Door PIET,Artikel 3,-")) << "after the rollback";
}

} // namespace

// The passes sum amounts, weights and counts in the units of a four-place decimal. What the tills
// give (up to four decimals, of every size and sign) and sums of such amounts made as doubles come
// out as the units std::llround(w * 10000) gives, which the sums were once kept in, so that stored
// sums and printed totals stay as they were. A value of five decimals on a half rounds on its
// decimal value, where the binary product may fall below the half (0.00015 * 10000 is
// 1.4999999999999998), on and about every half as the decimal rounds; a value too large for four
// places is refused, not wrapped round.
TEST(SomEenhedenTest, FourPlacesAsTheStoredSumsHadThem) {
    std::vector<double> waarden = {0.0, -0.0, 0.5, -0.5, 12.345, 0.1 + 0.2, 2.675, 1.005, -1.005, 999.9999,
                                   -0.0001, 1e-9, -1e-9, 4.5e8, 123456789.1234, -99999.9999, 9e13};
    std::mt19937_64 rnd(20261217);
    for (int i = 0; i < 200000; ++i) {
        const int plaatsen = int(rnd() % 5);
        const qint64 eenheden = qint64(rnd() % 20000000000LL) - 10000000000LL;
        waarden.push_back(double(eenheden) / std::pow(10.0, plaatsen));
        double som = 0; // a day row's figures added up as doubles
        for (int j = 0; j < 5; ++j)
            som += double(qint64(rnd() % 200001) - 100000) / 100.0;
        waarden.push_back(som);
    }
    for (const double w : waarden) {
        const qint64 vroeger = std::llround(w * 10000.0);
        ASSERT_EQ(SomEenheden(w), vroeger) << w;
        ASSERT_EQ(UitSomEenheden(SomEenheden(w)), double(vroeger) / 10000.0) << w;
    }
    // On and about the halves of the fourth place, of every size: as the decimal rounds.
    for (const double heel : {0.0, 1.0, 12.0, 999.0, 123456.0, 98765432.0})
        for (int i = 0; i < 10000; i += 7) {
            const double half = heel + (i + 0.5) / 10000.0;
            for (const double w : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300), -half})
                ASSERT_EQ(SomEenheden(w), pel::text::Decimal::fromDouble(w).rounded(4).units()) << w;
        }
    EXPECT_EQ(SomEenheden(0.00015), 2);
    EXPECT_EQ(SomEenheden(-0.00015), -2);
    EXPECT_EQ(SomEenheden(0.000149), 1);
    EXPECT_THROW(SomEenheden(1e15), pel::text::ConversionError);
    EXPECT_THROW(SomEenheden(std::nan("")), pel::text::ConversionError);
}
