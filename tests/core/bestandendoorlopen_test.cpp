// The folder walk: the order of its visits, the mask, the callback that stops it, and the delete
// callback walking a tree with a link out of it.
#include "core/bestandendoorlopen.h"
#include "core/hulpfuncties.h"
#include "support/files.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Builds a small tree of files in a sandbox and checks the order, the filtering and the stopping
// of BestandenDoorlopen, and deleting from inside its callback. SetUp writes the tree anew for
// each test, and bezoek turns one walk into a list of strings that is compared with a literal
// list. The tests on the current folder and on deleting call the walk directly, because they need
// a callback of their own.
class BestandenDoorlopenTest : public ::testing::Test {
protected:
    pel::test::Sandbox sb;
    QString boom;

    void SetUp() override {
        boom = sb.makeDir("boom");
        for (const char* f : {"b.DB", "a.db", "lees.txt", "sub2/z.db", "sub1/y.DB", "sub1/diep/x.db",
                              "sub1/diep/w.txt", "sub1/zonder", "sub1/leeg/.verborgen.db"})
            sb.writeFile(QStringLiteral("boom/") + f, "x");
    }

    // Every visit as "folder|name", the folder relative to the tree.
    QStringList bezoek(const QString& map, const QString& masker, int stopNa = -1) {
        QStringList gezien;
        const bool helemaal = BestandenDoorlopen(
            map, masker,
            [&](const QVariant& waarde, const QString& m, const QString& naam, int attributen) {
                // The value given as the last argument of the walk must come back as the first
                // argument of the callback.
                EXPECT_EQ(waarde.toString(), "waarde");
                EXPECT_TRUE(m.endsWith('\\')) << m.toStdString();
                EXPECT_TRUE(attributen & faArchive);
                // Cutting off the length of map as the caller spelled it leaves what the walk
                // added: boom gives "\|a.db", boom with its own closing "\" gives "|a.db".
                gezien << QString(m).mid(map.size()) + u'|' + naam;
                // With stopNa 2 the first visit answers 1 < 2, true, and the second 2 < 2, false.
                // A negative stopNa never stops.
                return stopNa < 0 || gezien.size() < stopNa;
            },
            QStringLiteral("waarde"));
        // A walk that was stopped must answer false, also when its only match was the file it
        // stopped on, as with "y.db" and 1.
        EXPECT_EQ(helemaal, stopNa < 0 || gezien.size() < stopNa);
        return gezien;
    }
};

TEST_F(BestandenDoorlopenTest, FilesOfAFolderBeforeItsSubFoldersDepthFirst) {
    const struct {
        QString masker;
        QStringList verwacht;
    } gevallen[] = {
        {"", {"\\|a.db", "\\|b.DB", "\\|lees.txt", "\\sub1\\|y.DB", "\\sub1\\|zonder", "\\sub1\\diep\\|w.txt",
              "\\sub1\\diep\\|x.db", "\\sub1\\leeg\\|.verborgen.db", "\\sub2\\|z.db"}},
        {"*.db", {"\\|a.db", "\\|b.DB", "\\sub1\\|y.DB", "\\sub1\\diep\\|x.db", "\\sub1\\leeg\\|.verborgen.db",
                  "\\sub2\\|z.db"}},
        {"*.TXT;z.*", {"\\|lees.txt", "\\sub1\\diep\\|w.txt", "\\sub2\\|z.db"}},
        {"geen.*", {}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.masker.toStdString());
        EXPECT_EQ(bezoek(boom, g.masker), g.verwacht); // the folder gets its closing "\"
    }
}

TEST_F(BestandenDoorlopenTest, ACallbackAnsweringFalseStopsTheWholeWalk) {
    EXPECT_EQ(bezoek(boom + "\\", "*.db", 2), QStringList({"|a.db", "|b.DB"}));
    EXPECT_EQ(bezoek(boom, "y.db", 1), QStringList({"\\sub1\\|y.DB"}));
}

TEST_F(BestandenDoorlopenTest, EmptyFolderIsTheCurrentOneAndAMissingFolderHoldsNothing) {
    const QString vorige = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back before the results are
    // compared.
    QDir::setCurrent(boom + "/sub2");
    QStringList namen;
    BestandenDoorlopen("", "", [&](const QVariant&, const QString& map, const QString& naam, int) {
        EXPECT_EQ(QFileInfo(QString(map).replace('\\', '/')).canonicalFilePath(),
                  QFileInfo(boom + "/sub2").canonicalFilePath());
        namen << naam;
        return true;
    });
    QDir::setCurrent(vorige);
    EXPECT_EQ(namen, QStringList{"z.db"});
    // Nothing stopped this walk, so a missing folder answers true, like a complete one.
    EXPECT_TRUE(BestandenDoorlopen(boom + "/bestaat-niet", "", [](auto&&...) { return true; }));
}

TEST_F(BestandenDoorlopenTest, DeletingWithWisBestandStaysInsideTheTree) {
    const QString buiten = sb.writeFile("buiten/bewaar.db", "blijft");
    ASSERT_TRUE(QFile::link(sb.path("buiten"), boom + "/link-naar-buiten"));
    ASSERT_TRUE(QFile::link(buiten, boom + "/link-naar-bestand.db"));
    BestandenDoorlopen(boom, "*.*", [](const QVariant&, const QString& map, const QString& naam, int) {
        // A delete that does not answer 1 ends the walk, and the files left behind then show up in
        // over.
        return WisBestand(map, naam) == 1;
    });
    EXPECT_TRUE(QFileInfo::exists(buiten));
    EXPECT_EQ(sb.readFile("buiten/bewaar.db"), "blijft");
    // isSymLink looks at the link itself, where exists would answer for the file it points to.
    EXPECT_FALSE(QFileInfo(boom + "/link-naar-bestand.db").isSymLink()) << "the link itself is a file of the tree";
    QStringList over;
    BestandenDoorlopen(boom, "", [&](const QVariant&, const QString&, const QString& naam, int) {
        over << naam;
        return true;
    });
    EXPECT_EQ(over, QStringList());
}

} // namespace
