// The articles of a pass by their PLU: a search starts after the last article found, so the
// lookups in every order a pass and its report make (in PLU order, again the same PLU, back to the
// start, PLUs without an article between them) must all find what a lookup from scratch finds; an
// article read twice keeps the later one, whatever order the table gave them in.
#include "core/dagtabellen.h"

#include <gtest/gtest.h>

#include <map>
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

} // namespace
