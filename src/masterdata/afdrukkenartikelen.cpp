/*
 * Turns two typed bounds into a query on the article table and sends the rows to paper, to a
 * preview window or to a CSV file. The query belongs to HoofdDataModule and is shared: ZetSelectie
 * fills and opens it, and both reports and the CSV writer then read that same result. FormCreate
 * must have tied the reports to the query and to the preview window before a run can start, and
 * FormClose undoes this in reverse. FBezig marks a run in progress and blocks both a second run
 * and closing the window.
 */
#include "masterdata/afdrukkenartikelen.h"

#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "masterdata/melkorisantpreview.h"
#include "masterdata/overzichtartikelen.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <limits>

// The message to the user shows this text as it stands; SchrijfCsvBestand passes it through
// KortPad and hostPath to get the path it really writes.
const QString TAfdrukkenArtikelenForm::kCsvBestand = QStringLiteral("C:\\Artikel.csv");

namespace {

const QString kOnjuisteSelectie = QStringLiteral("Onjuiste selectie!");
const QString kEersteNummer = QStringLiteral("1");
// Stays below the limit of 2147483647 that NummerGrens enforces, so the default upper bound is
// accepted.
const QString kLaatsteNummer = QStringLiteral("99999999");

// A bound of the number selection: digits only, within the range of the field Kode; anything
// else is a conversion error for the program's error handler.
qint64 NummerGrens(const QString& tekst) {
    // The + makes an empty text fail here as well, before it can be converted to 0.
    static const QRegularExpression cijfers(QStringLiteral("^\\d+$"));
    bool ok = cijfers.match(tekst).hasMatch();
    // The pattern sets no limit on length, so toLongLong reports overflow through ok: twenty nines
    // pass the pattern but are refused here.
    const qint64 waarde = ok ? tekst.toLongLong(&ok) : 0;
    // 3000000000 fits in 64 bits and passes the conversion, but lies above 2147483647 and is
    // refused; 2147483647 itself is still accepted.
    if (!ok || waarde > std::numeric_limits<qint32>::max())
        throw pel::text::ConversionError(QStringLiteral("'%1' is geen geldig geheel getal").arg(tekst));
    return waarde;
}

} // namespace

TAfdrukkenArtikelenForm::TAfdrukkenArtikelenForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("AfdrukkenArtikelenForm"));
    setWindowTitle(QStringLiteral("Afdrukken plu's"));
    setWindowFlags(pel::ui::noBorderIcons);

    SelectieGroupBox = new QGroupBox(QStringLiteral("Selectie:"), this);
    SelectieGroupBox->setObjectName(QStringLiteral("SelectieGroupBox"));
    auto* selectie = new QGridLayout(SelectieGroupBox);
    // The starting bounds belong to the choice by number, which is checked below; the two must be
    // changed together.
    VanEdit = new QLineEdit(kEersteNummer, SelectieGroupBox);
    VanEdit->setObjectName(QStringLiteral("VanEdit"));
    TotEnMetEdit = new QLineEdit(kLaatsteNummer, SelectieGroupBox);
    TotEnMetEdit->setObjectName(QStringLiteral("TotEnMetEdit"));
    // Radio buttons with the same parent exclude one another. The selection and the output
    // therefore need their own group boxes, or choosing "Scherm" would clear the choice by number.
    OpNummerRadioButton = new QRadioButton(QStringLiteral("op nummer"), SelectieGroupBox);
    OpNummerRadioButton->setObjectName(QStringLiteral("OpNummerRadioButton"));
    OpNummerRadioButton->setChecked(true);
    OpOmschrijvingRadioButton = new QRadioButton(QStringLiteral("op omschrijving"), SelectieGroupBox);
    OpOmschrijvingRadioButton->setObjectName(QStringLiteral("OpOmschrijvingRadioButton"));
    VerkortCheckBox = new QCheckBox(QStringLiteral("verkort"), SelectieGroupBox);
    VerkortCheckBox->setObjectName(QStringLiteral("VerkortCheckBox"));
    selectie->addWidget(new QLabel(QStringLiteral("Van"), SelectieGroupBox), 0, 0);
    selectie->addWidget(VanEdit, 0, 1);
    selectie->addWidget(OpNummerRadioButton, 0, 2);
    selectie->addWidget(new QLabel(QStringLiteral("tot en met"), SelectieGroupBox), 1, 0);
    selectie->addWidget(TotEnMetEdit, 1, 1);
    selectie->addWidget(OpOmschrijvingRadioButton, 1, 2);
    selectie->addWidget(VerkortCheckBox, 2, 2);
    selectie->setColumnMinimumWidth(1, 240);

    UitvoerGroupBox = new QGroupBox(this);
    UitvoerGroupBox->setObjectName(QStringLiteral("UitvoerGroupBox"));
    auto* uitvoer = new QVBoxLayout(UitvoerGroupBox);
    PrinterRadioButton = new QRadioButton(QStringLiteral("Printer"), UitvoerGroupBox);
    PrinterRadioButton->setObjectName(QStringLiteral("PrinterRadioButton"));
    SchermRadioButton = new QRadioButton(QStringLiteral("Scherm"), UitvoerGroupBox);
    SchermRadioButton->setObjectName(QStringLiteral("SchermRadioButton"));
    SchermRadioButton->setChecked(true);
    CsvRadioButton = new QRadioButton(QStringLiteral(".CSV bestand"), UitvoerGroupBox);
    CsvRadioButton->setObjectName(QStringLiteral("CsvRadioButton"));
    // Stays hidden until FormCreate has read the setting that allows it.
    CsvRadioButton->setVisible(false);
    for (QRadioButton* r : {PrinterRadioButton, SchermRadioButton, CsvRadioButton})
        uitvoer->addWidget(r);

    UitvoerenBitBtn = pel::ui::makeButton(this, "UitvoerenBitBtn", QStringLiteral("&Uitvoeren"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));

    auto* hoofd = new QVBoxLayout(this);
    auto* boven = new QHBoxLayout;
    boven->addWidget(SelectieGroupBox, 1);
    boven->addWidget(UitvoerGroupBox);
    hoofd->addLayout(boven);
    hoofd->addLayout(pel::ui::buttonRow({UitvoerenBitBtn}, {AfsluitenBitBtn}));
    // Centred at the size its layout gives it, so that it stands whole on a small screen.
    adjustSize();
    pel::ui::centreOnScreen(*this);

    // The signal clicked comes from the user and not from setChecked. It also comes when the
    // button was already checked, so clicking it again restores the default bounds.
    connect(OpNummerRadioButton, &QRadioButton::clicked, this, &TAfdrukkenArtikelenForm::OpNummerRadioButtonClick);
    connect(OpOmschrijvingRadioButton, &QRadioButton::clicked, this,
            &TAfdrukkenArtikelenForm::OpOmschrijvingRadioButtonClick);
    connect(UitvoerenBitBtn, &QPushButton::clicked, this, &TAfdrukkenArtikelenForm::UitvoerenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TAfdrukkenArtikelenForm::AfsluitenBitBtnClick);
    // Comes last because FormCreate uses widgets that are made above.
    ensureCreated();
}

// Defined here, where the report classes are complete types; the header only declares them, and
// the unique_ptr members cannot be destroyed with that alone.
TAfdrukkenArtikelenForm::~TAfdrukkenArtikelenForm() = default;

void TAfdrukkenArtikelenForm::FormCreate() {
    const pel::sys::IniFile ruvo(ProgrammaDirectory() + QStringLiteral("/Ruvo.ini"));
    // The value is trimmed but compared with regard to case: " JA " shows the choice, "ja" leaves
    // it hidden.
    CsvRadioButton->setVisible(
        ruvo.readString(QStringLiteral("AFDRUKKEN"), QStringLiteral("CSV"), QStringLiteral("NEE")).trimmed() ==
        QLatin1String("JA"));

    MelkorisantPreviewForm = new TMelkorisantPreviewForm(this);
    pel::db::Query& rijen = HoofdDataModule->AfdrukkenArtikelQuery;
    // Both reports hold on to the same query, so whichever one is chosen lists the rows that
    // ZetSelectie opened last.
    OntwerpOverzichtArtikelForm = std::make_unique<TOntwerpOverzichtArtikelForm>(rijen);
    OntwerpOverzichtArtikelVerkortForm = std::make_unique<TOntwerpOverzichtArtikelVerkortForm>(rijen);
    // The handler looks up MelkorisantPreviewForm when it is called, so the reports must not be
    // previewed once FormClose has cleared that pointer.
    const auto naarVenster = [this](pel::report::PreviewRequest verzoek) {
        MelkorisantPreviewForm->Toon(std::move(verzoek));
    };
    OntwerpOverzichtArtikelForm->OverzichtArtikelQuickRep.previewHandler = naarVenster;
    OntwerpOverzichtArtikelVerkortForm->OverzichtArtikelQuickRep.previewHandler = naarVenster;
}

void TAfdrukkenArtikelenForm::FormCloseQuery(bool& canClose) {
    // UitvoerenBitBtnClick still uses the reports, the query and this window while events are
    // being handled, so closing halfway would free them under it.
    if (FBezig)
        canClose = false;
}

void TAfdrukkenArtikelenForm::FormClose(pel::ui::CloseAction& action) {
    // The reports go first: they refer to the query and their handlers refer to the preview
    // window, both of which are dealt with below.
    OntwerpOverzichtArtikelForm.reset();
    OntwerpOverzichtArtikelVerkortForm.reset();
    // The preview window is a child of this window; deleting it here also takes it out of the
    // parent's list, so it is not deleted twice.
    delete MelkorisantPreviewForm;
    MelkorisantPreviewForm = nullptr;
    if (HoofdDataModule)
        HoofdDataModule->AfdrukkenArtikelQuery.close();
    action = pel::ui::CloseAction::caFree;
}

// Typed bounds are replaced as well, since a bound by description would be refused as a number.
void TAfdrukkenArtikelenForm::OpNummerRadioButtonClick() {
    VanEdit->setText(kEersteNummer);
    TotEnMetEdit->setText(kLaatsteNummer);
}

void TAfdrukkenArtikelenForm::OpOmschrijvingRadioButtonClick() {
    VanEdit->setText(QString(33, u' '));
    TotEnMetEdit->setText(QString(33, u'Z'));
}

void TAfdrukkenArtikelenForm::AfsluitenBitBtnClick() {
    Close();
}

// Leaves the query open for the report or the CSV writer. Reversed bounds are no error: from 200
// to 100 gives an empty result.
void TAfdrukkenArtikelenForm::ZetSelectie() {
    pel::db::Query& q = HoofdDataModule->AfdrukkenArtikelQuery;
    const QString van = VanEdit->text();
    const QString totEnMet = TotEnMetEdit->text();
    if (OpNummerRadioButton->isChecked()) {
        // Both bounds are checked before the query changes, so a refused one lists nothing.
        const qint64 eerste = NummerGrens(van);
        const qint64 laatste = NummerGrens(totEnMet);
        q.setSql(QStringLiteral("SELECT * FROM art WHERE Kode BETWEEN :dVan AND :dTotEnMet ORDER BY Kode"));
        q.setParam(QStringLiteral("dVan"), eerste);
        q.setParam(QStringLiteral("dTotEnMet"), laatste);
    } else {
        // Kode is the second sort key, which gives articles with the same description a fixed
        // order.
        q.setSql(QStringLiteral("SELECT * FROM art WHERE Omschrijving COLLATE FOLD BETWEEN :dVan AND :dTotEnMet "
                                "ORDER BY Omschrijving COLLATE FOLD, Kode"));
        q.setParam(QStringLiteral("dVan"), van);
        q.setParam(QStringLiteral("dTotEnMet"), totEnMet);
    }
    q.prepare();
    q.open();
}

void TAfdrukkenArtikelenForm::UitvoerenBitBtnClick() {
    // The preview handles events during a run, so the button can be clicked again before the first
    // call has returned.
    if (FBezig)
        return;
    // The bounds are not trimmed here: the default lower bound by description consists of spaces
    // and has to count as filled in.
    if (VanEdit->text().isEmpty() || TotEnMetEdit->text().isEmpty()) {
        pel::ui::dialogs().message(kOnjuisteSelectie);
        VanEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    FBezig = true;
    // Runs on every way out, also when NummerGrens refuses a bound; otherwise the window could no
    // longer run or close.
    const auto klaar = qScopeGuard([this] { FBezig = false; });
    // The article table is opened for the run; one that was open already stays open.
    pel::db::Table& artikelen = HoofdDataModule->ArtikelTabel;
    const bool wasOpen = artikelen.active();
    artikelen.open();
    // Guards run in reverse order, so the table is closed before FBezig is cleared.
    const auto sluiten = qScopeGuard([&] {
        if (!wasOpen)
            artikelen.close();
    });
    ZetSelectie();

    // The file has one layout, so "verkort" has no effect on it.
    if (CsvRadioButton->isChecked()) {
        SchrijfCsvBestand();
        return;
    }
    pel::report::Report* rapport = nullptr;
    if (VerkortCheckBox->isChecked()) {
        rapport = &OntwerpOverzichtArtikelVerkortForm->OverzichtArtikelQuickRep;
    } else {
        // The full list gets the bounds as a line of text, which must be set before it is printed
        // or shown. The short list gets none.
        OntwerpOverzichtArtikelForm->ZetSelectie(QStringLiteral("SELECTIE  van  ") + VanEdit->text() +
                                                 QStringLiteral("  tot en met  ") + TotEnMetEdit->text());
        rapport = &OntwerpOverzichtArtikelForm->OverzichtArtikelQuickRep;
    }
    // The preview goes through the handler set in FormCreate. The query is left open afterwards,
    // until FormClose closes it.
    if (PrinterRadioButton->isChecked())
        rapport->print();
    else
        rapport->preview(false, this);
}

void TAfdrukkenArtikelenForm::SchrijfCsvBestand() {
    pel::db::Query& q = HoofdDataModule->AfdrukkenArtikelQuery;
    pel::text::TextFileWriter bestand(pel::sys::hostPath(KortPad(kCsvBestand)));
    // With no articles in the selection the loop ends at once and an empty file is still made.
    for (q.first(); !q.eof(); q.next())
        SchrijfCsvRegel(bestand);
    // Must come before the message: an error while writing or committing skips the announcement.
    bestand.commit();
    pel::ui::dialogs().message(kCsvBestand + QStringLiteral("  bestand is aangemaakt !"));
}

// Reads the query's current row and leaves moving to the caller. An article without a barcode
// gives, for example, "12;Kaas;gewicht;3,50;L;4;2,00;0,00;0;;".
void TAfdrukkenArtikelenForm::SchrijfCsvRegel(pel::text::TextFileWriter& bestand) {
    const pel::db::Query& q = HoofdDataModule->AfdrukkenArtikelQuery;
    const auto tekst = [&](const char* veld) {
        return pel::text::csvField(q.fieldByName(QString::fromLatin1(veld)).asString());
    };
    const auto getal = [&](const char* veld, const char* patroon) {
        return pel::text::formatFloat(QString::fromLatin1(patroon),
                                      q.fieldByName(QString::fromLatin1(veld)).asFloat());
    };
    const QChar s = u';';
    bestand.writeLine(tekst("Kode") + s + tekst("Omschrijving") + s + tekst("Eenheid") + s +
                      getal("Verkoopprijs", "0.00") + s + tekst("BTW") + s + tekst("ArtikelgroepKassa") + s +
                      getal("Kostprijs", "0.00") + s + getal("Gistverlies", "0.00") + s +
                      getal("Barcodesoort", "0") + s + tekst("BarCode") + s);
}
