#include "tabelkijkfixture.h"

#include "tabelkijk/replaceform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace tk;

namespace {

class VervangTest : public TabelkijkTest {
protected:
    // Naam values of ten records; a secondary index on Naam.
    void maak(const QStringList& namen) {
        QList<QVariantList> rijen;
        for (int i = 0; i < namen.size(); ++i)
            rijen.append({i + 1, namen[i], i * 10});
        maakTabel(pad("Art.db"),
                  {fieldDef("Nr", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 10),
                   fieldDef("Aantal", FieldType::Integer)},
                  {primaryKey({"Nr"}), secondaryIndex("ByNaam", {"Naam"})}, rijen);
        kies({"Art.db"});
    }

    TReplaceForm& form() { return *venster().ReplaceForm; }

    void run(const QString& veld, const QString& zoek, const QString& nieuw, bool exact) {
        form().FormShow();
        form().FieldComboBox->setCurrentText(veld);
        form().FindEdit->setText(zoek);
        form().ReplaceEdit->setText(nieuw);
        form().CaseSensitiveCheckBox->setChecked(exact);
        form().StartBitBtnClick();
    }

    QStringList namen() {
        QStringList n;
        pel::db::Session s(QStringLiteral("Lezen"));
        pel::db::Table t;
        t.setSession(&s);
        t.setTableName(pad("Art.db"));
        t.open();
        for (t.first(); !t.eof(); t.next())
            n << t.fieldByName("Naam").asString();
        return n;
    }

    QStringList labels() {
        return {form().FoundLabel->text(), form().ReplacedLabel->text(), form().TotalLabel->text()};
    }
};

} // namespace

TEST_F(VervangTest, ShowingListsTheFieldsAndZeroCounts) {
    maak({"abc", "ABC", "abcd"});
    form().FormShow();
    EXPECT_EQ(form().FieldComboBox->count(), 3);
    EXPECT_EQ(form().FieldComboBox->currentText(), "Nr");
    EXPECT_EQ(labels(), (QStringList{"Gevonden: 0 record(s)", "Vervangen: 0 / 0", "Aantal records : 0 / 3"}));
    EXPECT_EQ(form().windowTitle(), "Zoeken en vervangen...");
}

TEST_F(VervangTest, TheWholeValueMatchesWithOrWithoutCase) {
    struct Geval {
        bool exact;
        QStringList daarna;
        QString gevonden;
    };
    for (const Geval& g : {Geval{false, {"x", "x", "abcd", "aBc "}, "Gevonden: 2 record(s)"},
                           Geval{true, {"x", "ABC", "abcd", "aBc "}, "Gevonden: 1 record(s)"}}) {
        SCOPED_TRACE(g.exact);
        if (g.exact) { // a fresh table for the second case
            venster().Table1->close();
            pel::db::deleteTable(pad("Art.db"));
        }
        maak({"abc", "ABC", "abcd", "aBc "});
        run("Naam", "abc", "x", g.exact);
        EXPECT_EQ(namen(), g.daarna);
        EXPECT_EQ(form().FoundLabel->text(), g.gevonden);
        EXPECT_EQ(form().TotalLabel->text(), "Aantal records : 4 / 4");
        EXPECT_EQ(form().ProgressBar->value(), 4);
    }
}

TEST_F(VervangTest, AnEmptyReplacementAsksFirst) {
    maak({"abc", "def"});
    dialogen.expectQuestion("Het veld \"Vervangen met\" is leeg.\nWilt u doorgaan?", false);
    run("Naam", "abc", "  ", false);
    dialogen.verify();
    EXPECT_EQ(namen(), (QStringList{"abc", "def"}));
    EXPECT_TRUE(form().StartBitBtn->isEnabled());
    EXPECT_TRUE(form().CancelBitBtn->isEnabled());

    dialogen.expectQuestion("Het veld \"Vervangen met\" is leeg.\nWilt u doorgaan?", true);
    run("Naam", "abc", "", false);
    dialogen.verify();
    EXPECT_EQ(namen(), (QStringList{"", "def"}));
}

TEST_F(VervangTest, ARefusedValueIsNotCountedAndTheWalkGoesOn) {
    maak({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    // Three records hold Aantal 10, 20 or 30 after a first run; the one of Nr 3 is refused on post.
    run("Aantal", "10", "7", true);
    run("Aantal", "20", "7", true);
    run("Aantal", "30", "7", true);
    venster().Table1->beforePost = [](pel::db::DataSet& t) {
        if (t.fieldByName("Nr").asInteger() == 3)
            throw pel::db::ValidationError(QStringLiteral("geweigerd"));
    };
    run("Aantal", "7", "8", true);
    EXPECT_EQ(labels(),
              (QStringList{"Gevonden: 3 record(s)", "Vervangen: 2 / 3", "Aantal records : 10 / 10"}));
    // A value the field cannot take is refused as well.
    venster().Table1->beforePost = nullptr;
    run("Aantal", "8", "acht", true);
    EXPECT_EQ(labels(),
              (QStringList{"Gevonden: 2 record(s)", "Vervangen: 0 / 0", "Aantal records : 10 / 10"}));
    EXPECT_EQ(venster().Table1->state(), pel::db::DataSetState::Browse);
}

TEST_F(VervangTest, RecordsThatMoveInTheIndexInForceAreVisitedOnce) {
    maak({"abc", "b", "abc", "c", "abc"});
    venster().Table1->setIndexName("ByNaam");
    run("Naam", "abc", "zzz", true);
    EXPECT_EQ(labels(), (QStringList{"Gevonden: 3 record(s)", "Vervangen: 3 / 3", "Aantal records : 5 / 5"}));
    EXPECT_EQ(namen(), (QStringList{"zzz", "b", "zzz", "c", "zzz"}));

    // Back the other way: the changed values move to the front.
    run("Naam", "zzz", "a", true);
    EXPECT_EQ(labels(), (QStringList{"Gevonden: 3 record(s)", "Vervangen: 3 / 3", "Aantal records : 5 / 5"}));
}

TEST_F(VervangTest, UnderAFilterEveryRecordInViewIsVisitedOnceAsItLeavesTheView) {
    maak({"abc", "b", "abc", "abc"});
    venster().Table1->setFilter("Naam = 'abc'");
    venster().Table1->setFiltered(true);
    run("Naam", "abc", "zzz", true);
    EXPECT_EQ(labels(), (QStringList{"Gevonden: 3 record(s)", "Vervangen: 3 / 3", "Aantal records : 3 / 3"}));
    EXPECT_EQ(namen(), (QStringList{"zzz", "b", "zzz", "zzz"}));
    EXPECT_EQ(venster().Table1->recordCount(), 0);
}
