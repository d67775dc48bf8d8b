#include "tabelkijkfixture.h"

#include "platform/report/report.h"
#include "platform/report/reportoutput.h"
#include "tabelkijk/regelsafdrukken.h"
#include "tabelkijk/toonmemoform.h"

#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QTest>

#include "platform/widgets/dbcontrols.h"

using namespace tk;

namespace {

class MemoTest : public TabelkijkTest {
protected:
    void SetUp() override {
        TabelkijkTest::SetUp();
        maakTabel(pad("Notas.db"),
                  {fieldDef("Nr", FieldType::Integer, 0, true), fieldDef("Notitie", FieldType::Memo, 240),
                   fieldDef("Opmaak", FieldType::FmtMemo, 10), fieldDef("Foto", FieldType::Blob, 10)},
                  {primaryKey({"Nr"})},
                  {{1, "regel een\nregel twee", "x", QByteArray("b")}, {2, "tweede", {}, {}}});
        kies({"Notas.db"});
    }

    pel::report::ScopedCapturingOutput uitvoer;
};

QStringList tekstVan(const pel::report::PageSet& paginas) {
    QStringList regels = paginas.textLines();
    regels.removeAll("\f");
    return regels;
}

} // namespace

TEST_F(MemoTest, AClickOnAMemoCellShowsItsTextAndOtherCellsNothing) {
    dialogen.expectModal("ToonMemoForm", [](QDialog& d) {
        auto& viewer = static_cast<TToonMemoForm&>(d);
        EXPECT_EQ(viewer.windowTitle(), "Notitie");
        EXPECT_EQ(viewer.DBRichEdit1->toPlainText(), "tweede");
        EXPECT_TRUE(viewer.Tekstterugloop1->isChecked());
        viewer.Tekstterugloop1->trigger();
        EXPECT_EQ(viewer.DBRichEdit1->lineWrapMode(), QPlainTextEdit::NoWrap);
        return int(QDialog::Rejected);
    });
    venster().DBGridTabellenCellClick(1, 1);
    dialogen.verify();
    for (int kolom : {0, 2, 3}) // a number, a formatted memo and a blob
        venster().DBGridTabellenCellClick(0, kolom);
}

TEST_F(MemoTest, TextTypedInTheViewerIsStoredWhenTheTableIsReadAgain) {
    dialogen.expectModal("ToonMemoForm", [](QDialog& d) {
        auto& viewer = static_cast<TToonMemoForm&>(d);
        viewer.DBRichEdit1->selectAll();
        QTest::keyClicks(viewer.DBRichEdit1, "nieuw");
        viewer.Afsluiten1Click();
        return int(QDialog::Rejected);
    });
    venster().DBGridTabellenCellClick(0, 1);
    venster().FormActivate();
    pel::db::Table& t = *venster().Table1;
    t.first();
    EXPECT_EQ(t.state(), pel::db::DataSetState::Browse);
    EXPECT_EQ(t.fieldByName("Notitie").asString(), "nieuw");
}

TEST_F(MemoTest, TheViewerSavesItsLinesToAFile) {
    const QString bestand = map.filePath("notitie.txt");
    dialogen.expectModal("ToonMemoForm", [&](QDialog& d) {
        dialogen.expectSaveFile("Opslaan", bestand);
        static_cast<TToonMemoForm&>(d).Opslaan1Click();
        dialogen.expectSaveFile("Opslaan", "");
        static_cast<TToonMemoForm&>(d).Opslaan1Click(); // cancelled: nothing written
        return int(QDialog::Rejected);
    });
    venster().DBGridTabellenCellClick(0, 1);
    dialogen.verify();
    QFile f(bestand);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("regel een\r\nregel twee\r\n"));
}

TEST_F(MemoTest, PrintingTheViewerPrintsTheSelectionOrAllInAsManyJobsAsCopies) {
    struct Geval {
        bool selectie;
        int kopieen;
        QStringList tekst;
    };
    for (const Geval& g : {Geval{false, 1, {"regel een", "regel twee"}}, Geval{true, 3, {"regel"}}}) {
        uitvoer->prints.clear();
        dialogen.expectModal("ToonMemoForm", [&](QDialog& d) {
            auto& viewer = static_cast<TToonMemoForm&>(d);
            if (g.selectie) {
                QTextCursor c = viewer.DBRichEdit1->textCursor();
                c.setPosition(0);
                c.setPosition(5, QTextCursor::KeepAnchor);
                viewer.DBRichEdit1->setTextCursor(c);
            }
            dialogen.expectModal("PrintDialog1", [&](QDialog& p) {
                auto& print = static_cast<QPrintDialog&>(p);
                EXPECT_EQ(print.printer()->printRange() == QPrinter::Selection, g.selectie);
                EXPECT_EQ(print.testOption(QAbstractPrintDialog::PrintSelection), g.selectie);
                print.printer()->setCopyCount(g.kopieen);
                return int(QDialog::Accepted);
            });
            viewer.Afdrukken1Click();
            return int(QDialog::Rejected);
        });
        venster().DBGridTabellenCellClick(0, 1);
        dialogen.verify();
        ASSERT_EQ(int(uitvoer->prints.size()), g.kopieen);
        for (const auto& job : uitvoer->prints) {
            EXPECT_EQ(tekstVan(job), g.tekst);
            EXPECT_EQ(job.title, "Notitie");
        }
    }
}

TEST_F(MemoTest, TheDescriptionPrintsLineByLineOverPages) {
    venster().Indices2Click();
    ASSERT_EQ(uitvoer->prints.size(), 1u);
    EXPECT_EQ(tekstVan(uitvoer->prints[0]), memo().filter(QRegularExpression(".")));

    // A long description goes on at the top of the next page.
    QStringList lang;
    for (int i = 1; i <= 150; ++i)
        lang << QStringLiteral("Regel %1").arg(i);
    const pel::report::PageSet paginas = RegelsOpPaginas(lang, "Indices");
    ASSERT_GE(paginas.pageCount(), 2);
    const QStringList eerste = paginas.pages[0].textLines();
    EXPECT_EQ(paginas.pages[1].textLines().first(), QStringLiteral("Regel %1").arg(eerste.size() + 1));
    EXPECT_EQ(paginas.pages[0].items[0].rect.top(), paginas.pages[1].items[0].rect.top());

    // An empty description starts no print job.
    uitvoer->prints.clear();
    venster().DirectoryListBox1->setDirectory(map.path());
    venster().Indices2Click();
    EXPECT_TRUE(uitvoer->prints.empty());
}

TEST_F(MemoTest, PrintingTheDescriptionWithoutAPrinterSaysWhatWasNotPrintedAndWhy) {
    struct GeenPrinter : pel::report::ReportOutput {
        void preview(pel::report::PreviewRequest) override {}
        void print(const pel::report::PageSet&, const pel::report::PrintOptions&) override {
            throw pel::report::ReportError("Er is geen standaardprinter ingesteld.");
        }
    };
    auto vangst = pel::report::setReportOutput(std::make_unique<GeenPrinter>());
    const QString voor = venster().MemoIndicesNamen->toPlainText();
    dialogen.expectError("De indices zijn niet afgedrukt.\nEr is geen standaardprinter ingesteld.");
    venster().Indices2Click();
    dialogen.verify();
    pel::report::setReportOutput(std::move(vangst));
    EXPECT_EQ(venster().MemoIndicesNamen->toPlainText(), voor);
    EXPECT_TRUE(venster().Table1->active());
}
