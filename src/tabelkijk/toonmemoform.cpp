/*
 * Shows one memo field in a bound editor and lets the user save, print, wrap and restyle its text.
 * koppel ties the editor to a data source and field, and closing pushes the typed text to the
 * record before the form is hidden. Saving and printing take the text from the editor, so they
 * include typing that has not reached the record yet. Printing splits the text into lines, has
 * them laid out on pages in the editor's font, and sends those to a PDF file or a printer.
 */
#include "tabelkijk/toonmemoform.h"

#include "platform/report/painter.h"
#include "platform/report/report.h"
#include "platform/report/reportoutput.h"
#include "platform/text/textfile.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "tabelkijk/regelsafdrukken.h"

#include <QFontDialog>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

TToonMemoForm::TToonMemoForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("ToonMemoForm"));
    DBRichEdit1 = new pel::ui::DBMemo(this);
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    DBRichEdit1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    MainMenu1 = new QMenuBar(this);
    QMenu* bestand = MainMenu1->addMenu(QStringLiteral("&Bestand"));
    Opslaan1 = bestand->addAction(QStringLiteral("&Opslaan"), this, &TToonMemoForm::Opslaan1Click);
    Afdrukken1 = bestand->addAction(QStringLiteral("A&fdrukken"), this, &TToonMemoForm::Afdrukken1Click);
    bestand->addSeparator();
    Afsluiten1 = bestand->addAction(QStringLiteral("&Afsluiten"), this, &TToonMemoForm::Afsluiten1Click);
    QMenu* beeld = MainMenu1->addMenu(QStringLiteral("B&eeld"));
    Tekstterugloop1 = beeld->addAction(QStringLiteral("&Tekst terugloop"));
    Tekstterugloop1->setCheckable(true);
    // Matches the wrap mode given to the editor above; the two must start out equal, because the
    // handler runs only on a user's click. The signal triggered is not emitted by setChecked.
    Tekstterugloop1->setChecked(true);
    connect(Tekstterugloop1, &QAction::triggered, this, &TToonMemoForm::Tekstterugloop1Click);
    Lettertype1 = beeld->addAction(QStringLiteral("&Lettertype"), this, &TToonMemoForm::Lettertype1Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(DBRichEdit1);
    resize(544, 375);
}

// May be called again for another field. The caption set here also serves as the title handed to
// the page layout when printing.
void TToonMemoForm::koppel(pel::ui::DataSource& bron, const QString& veldnaam) {
    Bron = &bron;
    setWindowTitle(veldnaam);
    DBRichEdit1->setDataSource(&bron);
    DBRichEdit1->setDataField(veldnaam);
}

void TToonMemoForm::FormClose(pel::ui::CloseAction& action) {
    // What was typed reaches the record also when the editor still has the focus.
    if (Bron)
        Bron->updateRecord();
    // Hiding keeps the form object, so it can be coupled and shown again.
    action = pel::ui::CloseAction::caHide;
}

void TToonMemoForm::Opslaan1Click() {
    const QString bestand = pel::ui::dialogs().saveFileName(
        QStringLiteral("Opslaan"), QString(), QStringLiteral("Tekst (*.txt);;Alle bestanden (*)"));
    // An empty name means that no file was chosen.
    if (bestand.isEmpty())
        return;
    // Empty lines are kept: "a", an empty line and "b" give three entries, and an empty memo gives
    // one empty line.
    pel::text::writeTextLines(bestand, DBRichEdit1->toPlainText().split(QLatin1Char('\n')));
}

void TToonMemoForm::Afdrukken1Click() {
    // Taken before the dialog opens: it decides whether the dialog offers "selection" at all and
    // which range is preset.
    const bool selectie = DBRichEdit1->textCursor().hasSelection();
    QPrinter printer;
    QPrintDialog dialoog(&printer, this);
    dialoog.setObjectName(QStringLiteral("PrintDialog1"));
    QAbstractPrintDialog::PrintDialogOptions opties = QAbstractPrintDialog::PrintToFile;
    if (selectie)
        opties |= QAbstractPrintDialog::PrintSelection;
    dialoog.setOptions(opties);
    printer.setPrintRange(selectie ? QPrinter::Selection : QPrinter::AllPages);
    if (pel::ui::dialogs().showModal(dialoog) != QDialog::Accepted)
        return;

    QString tekst = DBRichEdit1->toPlainText();
    // A selection counts only if the user left that range chosen; otherwise the whole text is
    // printed. The fragment's toPlainText separates lines with a newline, as the split below
    // needs, whereas selectedText of the cursor would use Unicode paragraph separators.
    if (printer.printRange() == QPrinter::Selection && selectie)
        tekst = DBRichEdit1->textCursor().selection().toPlainText();
    const pel::report::PageSet paginas =
        RegelsOpPaginas(tekst.split(QLatin1Char('\n')), windowTitle(), DBRichEdit1->font());
    pel::report::PrintOptions afdruk;
    afdruk.printerName = printer.printerName();
    // The print options carry only the printer name, so copies are made by repeating the print
    // call: three copies are three calls, and a count below one still prints once.
    const int kopieen = std::max(1, printer.copyCount());
    for (int i = 0; i < kopieen; ++i) {
        if (!printer.outputFileName().isEmpty())
            pel::report::writePdf(paginas, printer.outputFileName());
        else
            pel::report::reportOutput().print(paginas, afdruk);
    }
}

void TToonMemoForm::Afsluiten1Click() {
    Close();
}

// Qt has already flipped the check mark when triggered arrives, so isChecked gives the new state.
void TToonMemoForm::Tekstterugloop1Click() {
    DBRichEdit1->setLineWrapMode(Tekstterugloop1->isChecked() ? QPlainTextEdit::WidgetWidth
                                                              : QPlainTextEdit::NoWrap);
}

// The dialog starts from the current font, and cancelling leaves it as it was. The chosen font
// applies to the whole editor and also to later prints.
void TToonMemoForm::Lettertype1Click() {
    QFontDialog dialoog(DBRichEdit1->font(), this);
    dialoog.setObjectName(QStringLiteral("FontDialog1"));
    if (pel::ui::dialogs().showModal(dialoog) == QDialog::Accepted)
        DBRichEdit1->setFont(dialoog.selectedFont());
}
