/*
 * Maintains the articles of the current company: finding, adding, changing and deleting them, with
 * the calculations for gross profit, price steps and the first free number. Most controls are
 * bound to the article record through TabelDS; the export box, the unit buttons, the preset, the
 * till group's description and the profit are not, and ToonRecord fills those by hand.
 * ControleerVelden moves what was typed into the record and checks it before it is stored. Plaats
 * and VerwijderRecord then handle the article together with its rows in AanvArt.DB and ArtKassa.DB
 * as one transaction, held by TArtikelGroep. The class TZoekveldOnderhoudForm supplies the general
 * course of the screen, and the overrides here add to it.
 */
#include "masterdata/artikelonderhoud.h"

#include "core/alignedit.h"
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/plumutaties.h"
#include "core/programmainstellingen.h"
#include "masterdata/zoekvensters.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/text/format.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/eventhooks.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/spinbutton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace {

const QString kKode = QStringLiteral("Kode");
const QString kBtw = QStringLiteral("BTW");
const QString kEenheidSoort = QStringLiteral("EenheidSoort");
const QString kExportKassa = QStringLiteral("ExportKassa");
const QString kArtikelgroepKassa = QStringLiteral("ArtikelgroepKassa");
const QString kArtikelgroepkode = QStringLiteral("Artikelgroepkode");
// Used both for the choices in the list and for the check in ControleerVelden, so the two cannot
// drift apart.
const QStringList kBtwKodes{QStringLiteral("H"), QStringLiteral("L"), QStringLiteral("N")};
// The position in this list is also the button's id and its index in EenheidRadioButtons. The
// texts are what EenheidSoort stores, so another spelling would no longer match existing articles.
const QStringList kEenheden{QStringLiteral("Kg"),    QStringLiteral("Stuks"), QStringLiteral("Liter"),
                            QStringLiteral("Gram"),  QStringLiteral("Bakje"), QStringLiteral("Portie")};

// Gives no value where the text is not a number, so a half-typed figure raises no error. Callers
// handle empty text themselves before they come here.
std::optional<double> getal(const QString& tekst) {
    try {
        return pel::text::strToFloat(tekst.trimmed());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString honderdsten(double waarde) {
    return pel::text::formatFloat(QStringLiteral("##0.00"), waarde);
}

// An edit on a field of the source, without a row of its own.
pel::ui::DBEdit* veldEdit(QWidget* ouder, pel::ui::DataSource* bron, const char* naam, const char* veld,
                          int lengte = 0) {
    auto* e = pel::ui::makeBound<pel::ui::DBEdit>(ouder, naam, bron, veld);
    // Length 0 leaves the control's own maximum in place.
    if (lengte > 0)
        e->setMaxLength(lengte);
    return e;
}

// Digits, ',' and '.' (which becomes ',') and Backspace; other characters are dropped.
void getalFilter(QWidget* edit) {
    // Looks at one key at a time, so a second comma still gets through; getal refuses such a text
    // later. A null character means that the key is dropped.
    pel::ui::onKeyPress(edit, [](QChar& c) {
        if (c == u'.' || c == u',')
            c = u',';
        else if (!pel::ui::digitsOnlyPasses(c))
            c = QChar();
    });
}

// A control with others beside it, as one row.
QWidget* naastElkaar(QWidget* ouder, std::initializer_list<QWidget*> delen) {
    auto* rij = new QWidget(ouder);
    auto* l = new QHBoxLayout(rij);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    // Adding a control to the layout moves it from the group box to this row widget.
    for (QWidget* w : delen)
        l->addWidget(w);
    return rij;
}

// A cursor of this screen's own on a table of the current company.
void zetBedrijfsTabel(pel::db::Table& t, const QString& naam) {
    // Only names the table; the caller opens it. Moving or limiting a separate cursor leaves the
    // record on the screen where it is.
    t.setSession(&HoofdDataModule->RuvoSession);
    t.setDatabaseName(QStringLiteral("RuvoDatabase"));
    t.setTableName(naam);
}

// One save or delete of an article: art.DB, AanvArt.DB and, with PLU-change logging on and the
// table there, ArtKassa.DB in one grouped transaction, rolled back unless committed.
struct TArtikelGroep {
    TArtikelGroep(pel::db::Table& art, pel::db::Table& aanvArt) {
        // The transaction has to be told beforehand which files it covers.
        QStringList bestanden{art.filePath(), aanvArt.filePath()};
        if (loggen) {
            // The name must be set before filePath is asked for.
            zetBedrijfsTabel(mutaties, QStringLiteral("ArtKassa.DB"));
            bestanden << mutaties.filePath();
        }
        // The transaction starts before ArtKassa.DB is opened and before the callers write
        // anything, so their changes all fall under it.
        groep.emplace(HoofdDataModule->RuvoSession, bestanden);
        if (loggen)
            mutaties.open();
    }
    // Initialised before the constructor body runs, which relies on it. Callers test it before
    // touching mutaties, which stays closed when it is false.
    const bool loggen = PluMutatiesBijhouden && BestaatArtKassa();
    pel::db::Table mutaties;
    // Declared last and therefore destroyed first: an uncommitted transaction ends while the table
    // mutaties still exists.
    std::optional<pel::db::Transaction> groep;
};

QFormLayout* compact(QFormLayout* l) {
    l->setContentsMargins(4, 2, 4, 2);
    l->setVerticalSpacing(2);
    l->setHorizontalSpacing(4);
    return l;
}

// A list of fixed values typed in upper case: leaving it with another text keeps the focus there.
void vasteLijst(pel::ui::DBComboBox* lijst, const QStringList& waarden) {
    lijst->setEditable(true);
    lijst->setItems(waarden);
    // Setting the text raises this signal again; the second time it is already in upper case and
    // the handler stops.
    QObject::connect(lijst, &QComboBox::editTextChanged, lijst, [lijst](const QString& tekst) {
        const QString groot = tekst.toUpper();
        if (groot != tekst && lijst->lineEdit()) {
            // Replacing the text moves the cursor, so its place is kept; otherwise typing in the
            // middle would continue at the end.
            const int plek = lijst->lineEdit()->cursorPosition();
            lijst->setEditText(groot);
            lijst->lineEdit()->setCursorPosition(plek);
        }
    });
    pel::ui::onExit(lijst, [lijst, waarden] {
        // Empty text may be left behind here; for the BTW code ControleerVelden refuses it on
        // saving. The comparison is exact.
        const QString tekst = lijst->currentText();
        if (!tekst.isEmpty() && !waarden.contains(tekst))
            QTimer::singleShot(0, lijst, [lijst] { lijst->setFocus(Qt::OtherFocusReason); });
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The figures

TBrutoWinst BrutoWinst(const QString& verkoopprijs, const QString& kostprijs, const QString& btw,
                       const QString& siw, double btwLaag, double btwHoog) {
    // Takes VAT and then shrinkage off the selling price and gives the margin as a percentage of
    // what remains. With price 10,90, cost 5, code L and a low rate of 9, the net price is 10 and
    // the result "50,00". With 20 % shrinkage the net price becomes 8 and the result (8 - 5) /
    // 0,08 = "37,50". An empty text means that there is nothing to show.
    TBrutoWinst uit;
    if (verkoopprijs.trimmed().isEmpty())
        return uit;
    const auto prijs = getal(verkoopprijs);
    if (!prijs)
        return uit; // still being typed ("1,2,3"); the field's own check refuses it on saving
    // An empty cost price counts as 0, while an unreadable one gives no result.
    const auto kost = kostprijs.trimmed().isEmpty() ? std::optional<double>(0.0) : getal(kostprijs);
    if (!kost)
        return uit;
    // Without cost the margin is 100 % whatever the VAT and shrinkage, so those are not looked at.
    // With both prices 0 the result stays empty.
    if (*kost == 0) {
        if (*prijs != 0)
            uit.tekst = honderdsten(100);
        return uit;
    }
    if (*prijs == 0)
        return uit;
    double netto = *prijs;
    // With N, or a code not yet filled in, the price counts as free of VAT and is used unchanged.
    const QString kode = btw.trimmed().toUpper();
    if (kode == QLatin1String("L"))
        netto = *prijs * 100 / (100 + btwLaag);
    else if (kode == QLatin1String("H"))
        netto = *prijs * 100 / (100 + btwHoog);
    // Shrinkage is taken from the price without VAT, so this step has to follow the one above.
    if (!siw.trimmed().isEmpty()) {
        const auto derving = getal(siw);
        if (!derving)
            return uit;
        netto = (100 - *derving) * netto / 100;
    }
    if (netto == 0)
        return uit; // everything shrinks away: no margin to divide by
    // A net price of 4 with a cost of 5 gives -25: the text shows the loss and negatief makes
    // BrutoWinstBerekening colour the field.
    const double procent = (netto - *kost) / (netto / 100);
    uit.tekst = honderdsten(procent);
    uit.negatief = procent < 0;
    return uit;
}

QString SpinStap(const QString& tekst, double stap, bool omhoog) {
    // In an empty field a step up gives the step itself, such as "0,05", and a step down gives
    // "0,00".
    if (tekst.trimmed().isEmpty())
        return honderdsten(omhoog ? stap : 0.0);
    // Text that is not a number is returned as it was, so Stap sees no change and leaves the field
    // alone.
    const auto waarde = getal(tekst);
    if (!waarde)
        return tekst;
    // A step down from zero does nothing, also when the zero is written differently, as in "0".
    if (!omhoog && *waarde == 0)
        return tekst;
    // Rounded to cents first, so that 0,1 + 0,05 does not show as 0,15000000000000002.
    const double nieuw = std::round((*waarde + (omhoog ? stap : -stap)) * 100) / 100;
    return honderdsten(nieuw);
}

qint64 EersteVrijeNummer(pel::db::Table& artikelen) {
    // PLU numbers are unique: 1 to n are all taken exactly when n articles lie in that range, so a
    // halving search over counts of the key index finds the first gap without reading the rows.
    const qint64 grens = std::numeric_limits<qint32>::max();
    // Counts through a range on the key, so the table must be ordered by its number. The range
    // stays set between calls and numbers below 1 do not count.
    const auto telTot = [&artikelen](qint64 tot) {
        artikelen.setRange({qint64(1)}, {tot});
        return artikelen.recordCount();
    };
    qint64 vol = 0;                // 1..vol all taken
    // With n articles the numbers 1 to n + 1 cannot all be taken, which gives an upper bound at
    // once. An empty table gives 1, and the loop is skipped.
    qint64 open = telTot(grens) + 1; // 1..open not all taken
    while (open - vol > 1) {
        // With 1, 2, 3, 5 and 9 taken, open starts at 6. Up to 3 there are three articles, so vol
        // becomes 3; up to 4 there are still three, so open becomes 4, which is the answer. The
        // middle lies strictly between the two bounds, so the loop ends.
        const qint64 midden = vol + (open - vol) / 2;
        if (telTot(midden) == midden)
            vol = midden;
        else
            open = midden;
    }
    // Without this the caller's cursor would keep showing just the last range counted.
    artikelen.cancelRange();
    return open;
}

const QStringList& HerkomstLijst() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const QStringList lijst{
        "Eigen keuken", "Import",     "Argentinie", "Belgie",        "Brazilie",   "Cuba",
        "Denemarken",   "Duitsland",  "Engeland",   "Finland",       "Frankrijk",  "Griekenland",
        "Ierland",      "Israel",     "Italie",     "Kenia",         "Litouwen",   "Luxemburg",
        "Malta",        "Marokko",    "Nederland",  "Nieuw-Zeeland", "Oostenrijk", "Polen",
        "Portugal",     "Slovenie",   "Spanje",     "Tsjechie",      "Wales",      "Zuid-Afrika",
        "Zuid-Amerika", "Zweden",     "Zwitserland"};
    return lijst;
}

// ---------------------------------------------------------------------------------------------
// The screen

TOnderhoudArtikelenForm::TOnderhoudArtikelenForm(QWidget* parent)
    : TZoekveldOnderhoudForm(
          parent, {"OnderhoudArtikelenForm", QStringLiteral("Onderhoud plu's"), &THoofdDataModule::ArtikelTabel,
                   kKode, TZoekveldSoort::Kode::GeheelStreng, QStringLiteral("Wilt u het artikel verwijderen ?"),
                   QStringLiteral("U heeft het record niet opgeslagen"),
                   [](const QString&) { return QStringLiteral("Het opgegeven nummer bestaat al"); },
                   [](QWidget* ouder, pel::db::Table&) -> std::unique_ptr<TZoekLijstForm> {
                       return pel::ui::makeForm<TZoekenArtikelForm>(ouder);
                   },
                   QStringLiteral("U moet een plu-kode invullen!")}) {
    FZoekveldUitBijWijzigen = true;
    KodeLabel()->setText(QStringLiteral("Plu"));
    // Eight digits stay well within a 32-bit Kode. The filter below is for typing; ZoekEditChange
    // deals with pasted text.
    ZoekEdit->setMaxLength(8);
    ZoekEdit->setCharCase(pel::ui::MaskEdit::CharCase::Normal);
    pel::ui::allowDigitsOnly(ZoekEdit);

    ZoekenOpTekstBitBtn = pel::ui::makeButton(this, "ZoekenOpTekstBitBtn", QStringLiteral("Zoeken op &tekst"));
    EersteVrijeNummerBitBtn = pel::ui::makeButton(this, "EersteVrijeNummerBitBtn", QStringLiteral("1e vrije nummer"));
    // Worked out once, before inserting, so that both new buttons land directly after ZoekenBitBtn
    // in this order.
    const int naZoeken = ZoekRij()->indexOf(ZoekenBitBtn) + 1;
    ZoekRij()->insertWidget(naZoeken, ZoekenOpTekstBitBtn);
    ZoekRij()->insertWidget(naZoeken + 1, EersteVrijeNummerBitBtn);
    connect(ZoekenOpTekstBitBtn, &QPushButton::clicked, this, [this] { ZoekenOpTekstBitBtnClick(); });
    connect(EersteVrijeNummerBitBtn, &QPushButton::clicked, this, [this] { EersteVrijeNummerBitBtnClick(); });
    connect(TabelDBNavigator, &pel::ui::DBNavigator::clicked, this,
            [this] { ZoekEdit->setFocus(Qt::OtherFocusReason); });

    // The controls must exist before ensureCreated, because FormCreate attaches lists to them and
    // sets label texts.
    MaakPanelen();
    // Can be set only after MaakPanelen, which makes this edit.
    FOmschrijvingVeld = OmschrijvingDBEdit;
    if (auto* l = qobject_cast<QBoxLayout*>(layout())) {
        l->setContentsMargins(6, 4, 6, 4);
        l->setSpacing(3);
    }
    ensureCreated();
}

TOnderhoudArtikelenForm::~TOnderhoudArtikelenForm() {
    hide(); // the exit handlers still find the lookups
}

// Builds four group boxes in a grid of two by two and connects the signals at the end, when the
// controls that the handlers read are there.
void TOnderhoudArtikelenForm::MaakPanelen() {
    auto* raster = new QWidget(DataPanel);
    auto* grid = new QGridLayout(raster);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    PanelVelden()->addRow(raster);

    // Algemeen
    AlgemeenGroupBox = new QGroupBox(QStringLiteral("Algemeen"), raster);
    AlgemeenGroupBox->setObjectName(QStringLiteral("AlgemeenGroupBox"));
    pel::ui::BoundFields algemeen(compact(new QFormLayout(AlgemeenGroupBox)), TabelDS);
    OmschrijvingDBEdit = algemeen.edit("OmschrijvingDBEdit", QStringLiteral("Omschrijving"), "Omschrijving");
    // The list has no source yet; FormCreate supplies it once the table of groups is open.
    SubgroepDBLookupComboBox = algemeen.lookup("SubgroepDBLookupComboBox", QStringLiteral("Subgroep"),
                                               "Artikelgroepkode", nullptr, kKode, QStringLiteral("Omschrijving"));
    EenheidDBComboBox = algemeen.combo("EenheidDBComboBox", QStringLiteral("Eenheid"), "Eenheid",
                                       {QStringLiteral("stuks"), QStringLiteral("gewicht")}, true);
    // Makes an edit of at most eight characters with its spin button on one row, and hands the
    // button back through the reference parameter. What a click does is connected further down.
    const auto metSpin = [&](const char* naam, const char* veld, const char* spinNaam, const QString& label,
                             pel::ui::SpinButton*& spin) {
        auto* e = veldEdit(AlgemeenGroupBox, TabelDS, naam, veld, 8);
        spin = new pel::ui::SpinButton(AlgemeenGroupBox);
        spin->setObjectName(QString::fromLatin1(spinNaam));
        spin->setFocusControl(e);
        algemeen.row(label, naastElkaar(AlgemeenGroupBox, {e, spin}));
        return e;
    };
    VerkoopprijsDBEdit = metSpin("VerkoopprijsDBEdit", "Verkoopprijs", "VerkoopprijsSpinButton",
                                 QStringLiteral("Verkoopprijs"), VerkoopprijsSpinButton);
    KostprijsDBEdit =
        metSpin("KostprijsDBEdit", "Kostprijs", "KostprijsSpinButton", QStringLiteral("Kostprijs"), KostprijsSpinButton);
    // Made with an empty list; vasteLijst fills it and adds the upper case and the check on
    // leaving.
    BtwDBComboBox = algemeen.combo("BtwDBComboBox", QStringLiteral("Btw (H/L/N)"), "BTW", {}, true);
    vasteLijst(BtwDBComboBox, kBtwKodes);
    SiwDBEdit = metSpin("SiwDBEdit", "Gistverlies", "SiwSpinButton", QStringLiteral("SIW(derving) %"), SiwSpinButton);
    TweedePrijsDBEdit = veldEdit(AlgemeenGroupBox, TabelDS, "TweedePrijsDBEdit", "TweedePrijs", 8);
    algemeen.row(QStringLiteral("2e prijs"), TweedePrijsDBEdit);
    // Calculated from the other controls and not bound to a field, so it is not stored.
    BrutoWinstEdit = new TAlignEdit(AlgemeenGroupBox);
    BrutoWinstEdit->setObjectName(QStringLiteral("BrutoWinstEdit"));
    BrutoWinstEdit->setReadOnly(true);
    BrutoWinstEdit->setAlignment(Qt::AlignRight);
    BrutoWinstEdit->setExitOnReturn(true);
    BrutoWinstEdit->setColorOnFocus(GeldGroen());
    BrutoWinstEdit->setColorOnNoFocus(GeldGroen());
    BrutoWinstEdit->setMaximumWidth(90);
    algemeen.row(QStringLiteral("Bruto winst %"), BrutoWinstEdit);

    // Ingredienten
    IngredientenGroupBox = new QGroupBox(QStringLiteral("Ingredienten"), raster);
    IngredientenGroupBox->setObjectName(QStringLiteral("IngredientenGroupBox"));
    pel::ui::BoundFields ingredienten(compact(new QFormLayout(IngredientenGroupBox)), TabelDS);
    THTEtiketDBEdit = veldEdit(IngredientenGroupBox, TabelDS, "THTEtiketDBEdit", "THTEtiket", 1);
    THTEtiketDBEdit->setCharCase(pel::ui::MaskEdit::CharCase::Upper);
    THTEtiketDBEdit->setMaximumWidth(30);
    DagenHoudbaarDBEdit = veldEdit(IngredientenGroupBox, TabelDS, "DagenHoudbaarDBEdit", "Dagenhoudbaar", 3);
    DagenHoudbaarDBEdit->setMaximumWidth(45);
    auto* dagenLabel = new QLabel(QStringLiteral("Dagen houdbaar"), IngredientenGroupBox);
    ingredienten.row(QStringLiteral("THT op etiket (J/N)"),
                     naastElkaar(IngredientenGroupBox, {THTEtiketDBEdit, dagenLabel, DagenHoudbaarDBEdit}));
    EtiketDBMemo = ingredienten.memo("EtiketDBMemo", QStringLiteral("Etikettekst"), "Etiket");
    EtiketDBMemo->setMaxLength(1200);
    EtiketDBMemo->setMaximumHeight(80);

    // Kassa: two columns
    KassaGroupBox = new QGroupBox(QStringLiteral("Kassa"), raster);
    KassaGroupBox->setObjectName(QStringLiteral("KassaGroupBox"));
    auto* kassaRij = new QHBoxLayout(KassaGroupBox);
    kassaRij->setContentsMargins(0, 0, 0, 0);
    auto* kassaLinks = compact(new QFormLayout);
    auto* kassaRechts = compact(new QFormLayout);
    kassaRij->addLayout(kassaLinks);
    kassaRij->addLayout(kassaRechts);
    pel::ui::BoundFields kassa(kassaLinks, TabelDS);
    pel::ui::BoundFields kassa2(kassaRechts, TabelDS);
    BarCodeDBEdit = kassa.edit("BarCodeDBEdit", QStringLiteral("Barcode"), "BarCode");
    // Bound to the field UurloonKode, although the label says "Etiket bij reg.".
    EtiketBijRegDBEdit = veldEdit(KassaGroupBox, TabelDS, "EtiketBijRegDBEdit", "UurloonKode", 2);
    EtiketBijRegDBEdit->setMaximumWidth(35);
    auto* nulHint = new QLabel(QStringLiteral("=0"), KassaGroupBox);
    kassa.row(QStringLiteral("Etiket bij reg."), naastElkaar(KassaGroupBox, {EtiketBijRegDBEdit, nulHint}));
    KassaGroepDBLookupComboBox = new pel::ui::DBLookupComboBox(KassaGroupBox);
    KassaGroepDBLookupComboBox->setObjectName(QStringLiteral("KassaGroepDBLookupComboBox"));
    KassaGroepDBLookupComboBox->setDataSource(TabelDS);
    KassaGroepDBLookupComboBox->setDataField(kArtikelgroepKassa);
    KassaGroepDBLookupComboBox->setMaxVisibleItems(10);
    KassaGroepDBLookupComboBox->setMaximumWidth(60);
    // Has no data binding; ToonKassaGroep looks up its text whenever the group changes.
    KassaGroepOmschrijvingLabel = new QLabel(KassaGroupBox);
    KassaGroepOmschrijvingLabel->setObjectName(QStringLiteral("KassaGroepOmschrijvingLabel"));
    kassa.row(QStringLiteral("Kassagroep"),
              naastElkaar(KassaGroupBox, {KassaGroepDBLookupComboBox, KassaGroepOmschrijvingLabel}));
    // Not bound: ToonExportKassa copies the field to the box and ExportKassaCheckBoxClick copies
    // it back.
    ExportKassaCheckBox = new QCheckBox(QStringLiteral("Export kassa"), KassaGroupBox);
    ExportKassaCheckBox->setObjectName(QStringLiteral("ExportKassaCheckBox"));
    NegPluDBComboBox = new pel::ui::DBComboBox(KassaGroupBox);
    NegPluDBComboBox->setObjectName(QStringLiteral("NegPluDBComboBox"));
    NegPluDBComboBox->setDataSource(TabelDS);
    NegPluDBComboBox->setDataField(QStringLiteral("NegPlu"));
    vasteLijst(NegPluDBComboBox, {QStringLiteral("N"), QStringLiteral("J")});
    NegPluDBComboBox->setMaximumWidth(45);
    auto* negLabel = new QLabel(QStringLiteral("Neg. Plu"), KassaGroupBox);
    negLabel->setBuddy(NegPluDBComboBox);
    kassa.row(QString(), naastElkaar(KassaGroupBox, {ExportKassaCheckBox, negLabel, NegPluDBComboBox}));
    BarcodesoortDBEdit = veldEdit(KassaGroupBox, TabelDS, "BarcodesoortDBEdit", "Barcodesoort", 2);
    EtiketFormaatDBEdit = veldEdit(KassaGroupBox, TabelDS, "EtiketFormaatDBEdit", "Etiketformaat", 2);
    MilieukeurLogoDBEdit = veldEdit(KassaGroupBox, TabelDS, "MilieukeurLogoDBEdit", "MilieukeurLogo", 1);
    MilieukeurLogoDBEdit->setCharCase(pel::ui::MaskEdit::CharCase::Upper);
    for (QWidget* w : {static_cast<QWidget*>(BarcodesoortDBEdit), static_cast<QWidget*>(EtiketFormaatDBEdit),
                       static_cast<QWidget*>(MilieukeurLogoDBEdit)})
        w->setMaximumWidth(35);
    auto* formLabel = new QLabel(QStringLiteral("Etiket form."), KassaGroupBox);
    kassa.row(QStringLiteral("Barcodesoort"),
              naastElkaar(KassaGroupBox, {BarcodesoortDBEdit, formLabel, EtiketFormaatDBEdit}));
    kassa.row(QStringLiteral("Milieuk.logo"), MilieukeurLogoDBEdit);
    const auto rechts = [&](const char* naam, const char* veld, const QString& label) {
        auto* e = veldEdit(KassaGroupBox, TabelDS, naam, veld, 8);
        kassa2.row(label, e);
        return e;
    };
    KantelPrijs1DBEdit = rechts("KantelPrijs1DBEdit", "KantelPrijs1", QStringLiteral("Kantelprijs 1"));
    KantelAantal1DBEdit = rechts("KantelAantal1DBEdit", "KantelAantal1", QStringLiteral("Gr./st. 1"));
    KantelPrijs2DBEdit = rechts("KantelPrijs2DBEdit", "KantelPrijs2", QStringLiteral("Kantelprijs 2"));
    KantelAantal2DBEdit = rechts("KantelAantal2DBEdit", "KantelAantal2", QStringLiteral("Gr./st. 2"));
    TarraDBEdit = rechts("TarraDBEdit", "Tarra", QStringLiteral("Tarra"));
    // Bound to the field Retourprijs, whatever the label says; changing that field elsewhere
    // changes this figure too.
    BewTempDBEdit = rechts("BewTempDBEdit", "Retourprijs", QStringLiteral("Bew.temp."));
    // Not bound, because the preset is kept in AanvArt.DB and not in the article. ToonPreset reads
    // it and BewaarPreset writes it.
    PresetEdit = new QLineEdit(KassaGroupBox);
    PresetEdit->setObjectName(QStringLiteral("PresetEdit"));
    PresetEdit->setMaxLength(6);
    kassa2.row(QStringLiteral("Preset/Prsov."), PresetEdit);

    // Prijskaart
    PrijskaartGroupBox = new QGroupBox(QStringLiteral("Prijskaart"), raster);
    PrijskaartGroupBox->setObjectName(QStringLiteral("PrijskaartGroupBox"));
    auto* kaartRij = new QHBoxLayout(PrijskaartGroupBox);
    kaartRij->setContentsMargins(0, 0, 0, 0);
    auto* kaartLinks = compact(new QFormLayout);
    kaartRij->addLayout(kaartLinks, 3);
    pel::ui::BoundFields kaart(kaartLinks, TabelDS);
    HerkomstDBComboBox = kaart.combo("HerkomstDBComboBox", QStringLiteral("Herkomst"), "Herkomst", HerkomstLijst(), true);
    OmEenheidDBEdit = kaart.edit("OmEenheidDBEdit", QStringLiteral("Omschrijving"), "OmEenheid");
    auto* eenheden = new QWidget(PrijskaartGroupBox);
    auto* eenhedenRaster = new QGridLayout(eenheden);
    eenhedenRaster->setContentsMargins(0, 0, 0, 0);
    eenhedenRaster->setVerticalSpacing(0);
    EenheidButtonGroup = new QButtonGroup(this);
    for (int i = 0; i < kEenheden.size(); ++i) {
        auto* r = new QRadioButton(kEenheden[i], eenheden);
        r->setObjectName(kEenheden[i] + QStringLiteral("RadioButton"));
        // The id is the index in kEenheden, which GekozenEenheid uses to get from the checked
        // button back to its text.
        EenheidButtonGroup->addButton(r, i);
        EenheidRadioButtons << r;
        // Three buttons to a row: "Bakje" with index 4 comes in row 1, column 1.
        eenhedenRaster->addWidget(r, i / 3, i % 3);
    }
    kaart.row(QString(), eenheden);
    EenheidAantalDBEdit = veldEdit(PrijskaartGroupBox, TabelDS, "EenheidAantalDBEdit", "EenheidAantal", 5);
    EenheidPrijsDBEdit = veldEdit(PrijskaartGroupBox, TabelDS, "EenheidPrijsDBEdit", "EenheidPrijs", 5);
    KlasseDBEdit = veldEdit(PrijskaartGroupBox, TabelDS, "KlasseDBEdit", "Klasse", 5);
    auto* prijsLabel = new QLabel(QStringLiteral("Prijs"), PrijskaartGroupBox);
    auto* klasseLabel = new QLabel(QStringLiteral("Klasse"), PrijskaartGroupBox);
    kaart.row(QStringLiteral("Aantal"), naastElkaar(PrijskaartGroupBox, {EenheidAantalDBEdit, prijsLabel,
                                                                         EenheidPrijsDBEdit, klasseLabel, KlasseDBEdit}));
    auto* memos = compact(new QFormLayout);
    memos->setRowWrapPolicy(QFormLayout::WrapAllRows);
    kaartRij->addLayout(memos, 2);
    pel::ui::BoundFields kaartMemos(memos, TabelDS);
    VoorMemoDBMemo = kaartMemos.memo("VoorMemoDBMemo", QStringLiteral("     tekst voorkant"), "VoorMemo");
    AchterMemoDBMemo = kaartMemos.memo("AchterMemoDBMemo", QStringLiteral("tekst achterkant"), "AchterMemo");
    // The memos made their own labels; they are fetched here so that FormCreate can change the
    // wording to suit the shop.
    VoorMemoLabel = qobject_cast<QLabel*>(memos->labelForField(VoorMemoDBMemo));
    AchterMemoLabel = qobject_cast<QLabel*>(memos->labelForField(AchterMemoDBMemo));
    for (auto* m : {VoorMemoDBMemo, AchterMemoDBMemo})
        m->setMaximumHeight(48);

    grid->addWidget(AlgemeenGroupBox, 0, 0);
    grid->addWidget(IngredientenGroupBox, 1, 0);
    grid->addWidget(KassaGroupBox, 0, 1);
    grid->addWidget(PrijskaartGroupBox, 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);

    // Typing filters, spin buttons and the gross profit.
    for (QWidget* e : std::initializer_list<QWidget*>{
             KostprijsDBEdit, KantelPrijs1DBEdit, KantelPrijs2DBEdit, KantelAantal1DBEdit, KantelAantal2DBEdit,
             TarraDBEdit, BarcodesoortDBEdit, PresetEdit, EtiketFormaatDBEdit, EtiketBijRegDBEdit,
             VerkoopprijsDBEdit, TweedePrijsDBEdit, EenheidPrijsDBEdit, SiwDBEdit})
        getalFilter(e);
    // The step for one click: 0,05 for the two prices and 0,5 for the shrinkage percentage.
    const std::tuple<pel::ui::SpinButton*, pel::ui::DBEdit*, double> spins[] = {
        {VerkoopprijsSpinButton, VerkoopprijsDBEdit, 0.05},
        {KostprijsSpinButton, KostprijsDBEdit, 0.05},
        {SiwSpinButton, SiwDBEdit, 0.5},
    };
    for (const auto& [spin, edit, stap] : spins) {
        // Structured bindings are copied into named captures, since the lambdas outlive the loop
        // and must not refer to its variables.
        connect(spin, &pel::ui::SpinButton::upClick, this, [this, e = edit, s = stap] { Stap(e, s, true); });
        connect(spin, &pel::ui::SpinButton::downClick, this, [this, e = edit, s = stap] { Stap(e, s, false); });
        // These three texts and the BTW code are the inputs of the gross profit, which therefore
        // follows while the user types.
        connect(edit, &QLineEdit::textChanged, this, [this] { BrutoWinstBerekening(); });
    }
    connect(BtwDBComboBox, &QComboBox::currentTextChanged, this, [this] { BrutoWinstBerekening(); });
    connect(EenheidDBComboBox, &QComboBox::currentTextChanged, this, [this] { EenheidDBComboBoxChange(); });
    connect(ExportKassaCheckBox, &QCheckBox::clicked, this, [this] { ExportKassaCheckBoxClick(); });
    // Without a named field the description is refreshed as well, because the group may then have
    // changed too.
    connect(TabelDS, &pel::ui::DataSource::fieldChanged, this, [this](pel::db::Field* veld) {
        if (!veld || veld->fieldName().compare(kArtikelgroepKassa, Qt::CaseInsensitive) == 0)
            ToonKassaGroep();
    });
}

// Opens the companion tables and attaches the lists before the base class's FormCreate, so that
// they are ready when a record is shown.
void TOnderhoudArtikelenForm::FormCreate() {
    auto* dm = HoofdDataModule;
    zetBedrijfsTabel(AanvArtTabel, QStringLiteral("AanvArt.DB"));
    AanvArtTabel.open();
    zetBedrijfsTabel(KassaGroepenLijst, QStringLiteral("ArtGpnK.db"));
    // Used just to look up descriptions, so this cursor is kept from writing.
    KassaGroepenLijst.setReadOnly(true);
    KassaGroepenLijst.open();
    // The code is what the article stores; the list shows the code with its description beside it.
    KassaGroepDBLookupComboBox->setListSource(&KassaGroepenLijst, kKode, QStringLiteral("Kode;Omschrijving"));
    dm->ArtikelGroepenTabel.open();
    SubgroepDBLookupComboBox->setListSource(&dm->ArtikelGroepenTabel, kKode, QStringLiteral("Omschrijving"));

    auto& art = Tabel();
    // The fields can be given a display format once the table is open.
    art.open();
    for (const char* veld :
         {"Verkoopprijs", "Kostprijs", "Gistverlies", "KantelPrijs1", "KantelPrijs2", "EenheidPrijs", "TweedePrijs"})
        art.fieldByName(QString::fromLatin1(veld)).setDisplayFormat(QStringLiteral("0.00"));

    // Shops of kind K or S get other labels above the two memos; the fields behind them stay the
    // same.
    const QString soort = WinkelSoort.trimmed();
    const bool declaratie = soort == QLatin1String("K") || soort == QLatin1String("S");
    VoorMemoLabel->setText(declaratie ? QStringLiteral("declaratie/voorkant") : QStringLiteral("     tekst voorkant"));
    AchterMemoLabel->setText(declaratie ? QStringLiteral("    achterkant") : QStringLiteral("tekst achterkant"));

    TZoekveldOnderhoudForm::FormCreate();
}

void TOnderhoudArtikelenForm::FormClose(pel::ui::CloseAction& action) {
    // The base class closes down first, while the companion tables are still open. The shared
    // ArtikelGroepenTabel is not closed here.
    TZoekveldOnderhoudForm::FormClose(action);
    KassaGroepenLijst.close();
    AanvArtTabel.close();
}

// ---------------------------------------------------------------------------------------------
// What the screen shows

void TOnderhoudArtikelenForm::ToonRecord() {
    // The bound controls follow the record by themselves; the rest of this method brings the
    // unbound ones into line with it.
    TZoekveldOnderhoudForm::ToonRecord();
    auto& t = Tabel();
    if (!t.active())
        return;
    ToonExportKassa();
    // The unit and the preset follow the record too: Opslaan writes both back, so a unit or
    // preset left over from the record shown before would end up in this one.
    ToonEenheidSoort();
    // With an empty table there is no code to pass on, and ToonPreset then clears the field.
    ToonPreset(t.isEmpty() ? QString() : t.fieldByName(kKode).asString());
    ToonKassaGroep();
    BrutoWinstBerekening();
}

void TOnderhoudArtikelenForm::ToonExportKassa() {
    auto& t = Tabel();
    // A first article being typed into an empty table has a current record too, hence the test on
    // editing beside isEmpty.
    const bool aan = t.active() && (TabelDS->editing() || !t.isEmpty()) && t.fieldByName(kExportKassa).asBoolean();
    ExportKassaCheckBox->setChecked(aan);
}

void TOnderhoudArtikelenForm::ToonEenheidSoort() {
    auto& t = Tabel();
    // A missing, empty or unknown unit ends up as index -1 and leaves no button checked.
    const QString soort = t.active() && !t.isEmpty() ? t.fieldByName(kEenheidSoort).asString().trimmed() : QString();
    const int i = kEenheden.indexOf(soort);
    if (i >= 0) {
        EenheidRadioButtons[i]->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be cleared, so exclusivity is lifted for
    // a moment and restored afterwards.
    EenheidButtonGroup->setExclusive(false);
    for (auto* r : EenheidRadioButtons)
        r->setChecked(false);
    EenheidButtonGroup->setExclusive(true);
}

// Moves the cursor of AanvArtTabel to the article's row. Without a code, a row or a value the
// field becomes empty, so the preset of an earlier article does not linger.
void TOnderhoudArtikelenForm::ToonPreset(const QString& kode) {
    QString preset;
    if (!kode.isEmpty() && AanvArtTabel.active() && AanvArtTabel.locate(kKode, kode)) {
        const pel::db::Field& veld = AanvArtTabel.fieldByName(QStringLiteral("Preset"));
        if (!veld.isNull())
            preset = QString::number(veld.asInteger());
    }
    PresetEdit->setText(preset);
}

void TOnderhoudArtikelenForm::ToonKassaGroep() {
    auto& t = Tabel();
    QString omschrijving;
    if (t.active() && KassaGroepenLijst.active() && (TabelDS->editing() || !t.isEmpty())) {
        const pel::db::Field& groep = t.fieldByName(kArtikelgroepKassa);
        // An article without a group, or with a code that the list does not know, shows an empty
        // description.
        if (!groep.isNull())
            omschrijving =
                KassaGroepenLijst.lookup(kKode, {groep.value()}, QStringLiteral("Omschrijving")).toString();
    }
    KassaGroepOmschrijvingLabel->setText(omschrijving);
}

void TOnderhoudArtikelenForm::BrutoWinstBerekening() {
    if (!BrutoWinstEdit)
        return;
    // Works from the texts in the controls and not from the fields, so the figure is right before
    // the edits have been written to the record.
    const TBrutoWinst winst = BrutoWinst(VerkoopprijsDBEdit->text(), KostprijsDBEdit->text(),
                                         BtwDBComboBox->currentText(), SiwDBEdit->text(), HuidigBtwLaag, HuidigBtwHoog);
    const QColor achter = winst.negatief ? QColor(Qt::red) : GeldGroen();
    // Both colours are set, so a loss stays red whether or not the field has the focus.
    BrutoWinstEdit->setColorOnFocus(achter);
    BrutoWinstEdit->setColorOnNoFocus(achter);
    QPalette p = BrutoWinstEdit->palette();
    p.setColor(QPalette::Text, winst.negatief ? QColor(Qt::white) : QColor(Qt::black));
    BrutoWinstEdit->setPalette(p);
    // Leaves an unchanged text alone, which keeps the cursor and selection in the field.
    if (BrutoWinstEdit->text() != winst.tekst)
        BrutoWinstEdit->setText(winst.tekst);
}

void TOnderhoudArtikelenForm::Stap(pel::ui::DBEdit* edit, double stap, bool omhoog) {
    // The spin buttons can be clicked while merely browsing; the record may then not be changed.
    if (!Bewerken() || !TabelDS->editing())
        return;
    const QString nieuw = SpinStap(edit->text(), stap, omhoog);
    if (nieuw == edit->text())
        return;
    // The value goes straight into the field, the text follows, and the link is marked unmodified
    // because nothing is left to write. Setting the text also recalculates the gross profit:
    // "2,50" with a step of 0,05 up becomes "2,55".
    Tabel().fieldByName(edit->link().fieldName()).setAsString(nieuw);
    edit->setText(nieuw);
    edit->link().setModified(false);
}

QString TOnderhoudArtikelenForm::GekozenEenheid() const {
    // With no button checked the id is -1 and the result is empty, which ControleerVelden takes as
    // leaving the stored unit alone.
    const int i = EenheidButtonGroup->checkedId();
    return i >= 0 ? kEenheden.value(i) : QString();
}

// Needs a record being edited. The unit itself is only checked on the screen here; it reaches the
// field EenheidSoort in ControleerVelden.
void TOnderhoudArtikelenForm::ZetEenheid(const QString& soort, double aantal, const QString& omschrijving) {
    const int i = kEenheden.indexOf(soort);
    if (i >= 0)
        EenheidRadioButtons[i]->setChecked(true);
    auto& t = Tabel();
    t.fieldByName(QStringLiteral("EenheidAantal")).setAsFloat(aantal);
    t.fieldByName(QStringLiteral("OmEenheid")).setAsString(omschrijving);
}

void TOnderhoudArtikelenForm::EenheidDBComboBoxChange() {
    // Limited to new articles, so that changing the unit of an existing one does not overwrite its
    // price card.
    if (modus() != Modus::Nieuw || !TabelDS->editing())
        return;
    const QString soort = WinkelSoort.trimmed();
    // Kinds K and V count per 100 gram and kind G per kilo; other kinds get no proposal.
    const bool kv = soort == QLatin1String("K") || soort == QLatin1String("V");
    const bool g = soort == QLatin1String("G");
    if (!kv && !g)
        return;
    // "stuks" gives one "per stuk" for the three kinds. "gewicht" gives 100 Gram with K or V, and
    // 1 Kg with G.
    const QString eenheid = EenheidDBComboBox->currentText();
    if (eenheid == QLatin1String("stuks"))
        ZetEenheid(QStringLiteral("Stuks"), 1, QStringLiteral("per stuk"));
    else if (eenheid == QLatin1String("gewicht") && kv)
        ZetEenheid(QStringLiteral("Gram"), 100, QStringLiteral("100 gram"));
    else if (eenheid == QLatin1String("gewicht"))
        ZetEenheid(QStringLiteral("Kg"), 1, QStringLiteral("Kilo"));
}

void TOnderhoudArtikelenForm::ExportKassaCheckBoxClick() {
    // Outside editing the click is undone by showing the field's value again.
    if (TabelDS->editing())
        Tabel().fieldByName(kExportKassa).setAsBoolean(ExportKassaCheckBox->isChecked());
    else
        ToonExportKassa();
}

// ---------------------------------------------------------------------------------------------
// The search field

void TOnderhoudArtikelenForm::ZoekEditChange() {
    // While an article is being added or changed, the search field holds its number, and typing
    // there must not move to another record.
    const QString tekst = ZoekEdit->text();
    if (Bewerken() || tekst.isEmpty())
        return;
    bool getal = false;
    tekst.toLongLong(&getal);
    if (!getal) {
        // Clearing raises this handler once more, which then stops at the empty text.
        ZoekEdit->clear(); // pasted text that is no number
        return;
    }
    // The controls below are not bound, so they have to be refreshed once another article has
    // become current.
    if (ZoekKode(tekst)) {
        ToonExportKassa();
        ToonEenheidSoort();
    }
    // Also done when no article was found: the preset follows the number typed, not the record
    // still on view.
    ToonPreset(tekst);
}

void TOnderhoudArtikelenForm::ZoekEditExit() {
    // The search field is not bound to Kode, so a new article gets its number in the record here,
    // on leaving. A text that is no number leaves the field unchanged.
    if (modus() == Modus::Nieuw) {
        bool getal = false;
        const qint64 kode = ZoekEdit->text().toLongLong(&getal);
        if (getal && TabelDS->editing())
            Tabel().fieldByName(kKode).setAsInteger(kode);
    } else {
        TZoekveldOnderhoudForm::ZoekEditExit();
    }
    ToonExportKassa();
}

// ---------------------------------------------------------------------------------------------
// The buttons

void TOnderhoudArtikelenForm::ZetBewerken(bool bewerken) {
    // Cleared before the base class runs, so the lock on the search field lasts no longer than the
    // article it was meant for.
    if (!bewerken)
        FNieuwViaAanbod = false;
    TZoekveldOnderhoudForm::ZetBewerken(bewerken);
    ZoekenOpTekstBitBtn->setEnabled(!bewerken);
    EersteVrijeNummerBitBtn->setEnabled(!bewerken);
    // Has to follow the base class, which decides about the controls too. The number was accepted
    // in OnbekendeKode and stays as it is while the new article is typed.
    if (FNieuwViaAanbod)
        ZoekEdit->setEnabled(false);
}

void TOnderhoudArtikelenForm::ZoekenBitBtnClick() {
    if (Bewerken())
        return;
    if (Tabel().isEmpty()) {
        pel::ui::dialogs().information(QStringLiteral("Er zijn geen gegevens ingevoerd"));
        return;
    }
    TZoekveldOnderhoudForm::ZoekenBitBtnClick();
}

void TOnderhoudArtikelenForm::ZoekenOpTekstBitBtnClick() {
    if (Bewerken())
        return;
    if (Tabel().isEmpty()) {
        pel::ui::dialogs().information(QStringLiteral("Er zijn geen gegevens ingevoerd"));
        return;
    }
    const auto zoek = pel::ui::makeForm<TZoekenArtikelOpTekstForm>(this);
    zoek->ShowModal();
    // The current record may be another one after the search, so the unbound controls are filled
    // again.
    ToonRecord();
}

void TOnderhoudArtikelenForm::NieuwBitBtnClick() {
    if (Bewerken())
        return;
    // The base class starts the new record; the default values below need it to be in edit mode.
    TZoekveldOnderhoudForm::NieuwBitBtnClick();
    auto& t = Tabel();
    // Set just during a call from EersteVrijeNummerBitBtnClick. The number goes both to the
    // screen, where Plaats reads it, and to the record.
    if (FVrijNummerWacht) {
        ZoekEdit->setText(QString::number(FVrijNummer));
        t.fieldByName(kKode).setAsInteger(FVrijNummer);
    }
    t.fieldByName(kBtw).setAsString(QStringLiteral("L"));
    const QString soort = WinkelSoort.trimmed();
    // Starts an article sold by weight, with the unit for the price card and a second price of 0.
    // The surrounding test picks the unit by kind of shop; other kinds get just the BTW code.
    const auto standaard = [&t, this](const QString& eenheid, double aantal, const QString& omschrijving) {
        t.fieldByName(QStringLiteral("Eenheid")).setAsString(QStringLiteral("gewicht"));
        ZetEenheid(eenheid, aantal, omschrijving);
        t.fieldByName(QStringLiteral("TweedePrijs")).setAsFloat(0);
    };
    if (soort == QLatin1String("K") || soort == QLatin1String("V")) {
        standaard(QStringLiteral("Gram"), 100, QStringLiteral("100 gram"));
    } else if (soort == QLatin1String("G")) {
        standaard(QStringLiteral("Kg"), 1, QStringLiteral("Kilo"));
        t.fieldByName(QStringLiteral("Klasse")).setAsString(QStringLiteral("1"));
    }
    // The preset of the article shown before would otherwise be stored with the new one.
    PresetEdit->clear();
    ToonExportKassa();
    ToonKassaGroep();
    if (FVrijNummerWacht)
        OmschrijvingDBEdit->setFocus(Qt::OtherFocusReason);
}

void TOnderhoudArtikelenForm::EersteVrijeNummerBitBtnClick() {
    if (Bewerken())
        return;
    // Counting sets ranges on the table, which on the screen's own cursor would disturb the record
    // on view.
    pel::db::Table nummers;
    zetBedrijfsTabel(nummers, Tabel().tableName());
    nummers.setReadOnly(true);
    nummers.open();
    // The number is not reserved: if it is taken before saving, the post in Plaats fails on the
    // duplicate key.
    FVrijNummer = EersteVrijeNummer(nummers);
    nummers.close();
    FVrijNummerWacht = true;
    // Clears the flag even when starting the new article fails, so a later click on the ordinary
    // button does not reuse this number.
    const auto klaar = qScopeGuard([this] { FVrijNummerWacht = false; });
    NieuwBitBtnClick();
}

void TOnderhoudArtikelenForm::WijzigenBitBtnClick() {
    if (Bewerken())
        return;
    // An empty field, or another text, is a conversion error for the program's handler.
    pel::text::strToInt(ZoekEdit->text());
    TZoekveldOnderhoudForm::WijzigenBitBtnClick();
}

void TOnderhoudArtikelenForm::OnbekendeKode(const QString& getypt) {
    if (!pel::ui::dialogs().question(QStringLiteral("Dit artikel komt nog niet voor in de artikeltabel.\n\n"
                                                    "Wilt u deze nu toevoegen?"))) {
        // Declining ends in the same way as cancelling, so the screen does not stay with a number
        // that has no article.
        AnnulerenBitBtnClick();
        return;
    }
    // The record must exist before the typed number can be put into it, and it gets the same
    // defaults as with the ordinary button.
    NieuwBitBtnClick();
    ZoekEdit->setText(getypt);
    Tabel().fieldByName(kKode).setAsInteger(pel::text::strToInt(getypt));
    // Set before ZetBewerken is called again, because it is that second call which locks the
    // search field.
    FNieuwViaAanbod = true;
    ZetBewerken(true);
    OmschrijvingDBEdit->setFocus(Qt::OtherFocusReason);
}

void TOnderhoudArtikelenForm::AnnulerenBitBtnClick() {
    TZoekveldOnderhoudForm::AnnulerenBitBtnClick();
    ToonExportKassa();
    // Cancelling restores the record but not the unbound preset, which is therefore read again for
    // the number in the search field.
    ToonPreset(ZoekEdit->text());
}

void TOnderhoudArtikelenForm::VerwijderenBitBtnClick() {
    if (Bewerken())
        return;
    auto& t = Tabel();
    // Puts the current record's number in the search field first, so that the number on view and
    // the article to be deleted are the same.
    if (t.active() && !t.isEmpty())
        ZoekEdit->setText(t.fieldByName(kKode).asString());
    TZoekveldOnderhoudForm::VerwijderenBitBtnClick();
}

// ---------------------------------------------------------------------------------------------
// Opslaan

bool TOnderhoudArtikelenForm::ControleerVelden() {
    // Moves texts still waiting in the controls to the record; the checks below read the fields
    // and would otherwise judge old values.
    if (!TabelDS->writeControls())
        return false;
    auto& t = Tabel();
    // Returns false itself, so that a check can give the message, place the focus and refuse in
    // one statement.
    const auto weiger = [](const QString& melding, QWidget* veld) {
        pel::ui::dialogs().information(melding);
        veld->setFocus(Qt::OtherFocusReason);
        return false;
    };
    const QString groep = t.fieldByName(kArtikelgroepkode).asString().trimmed();
    if (groep.isEmpty())
        return weiger(QStringLiteral("U moet een productiegroep invullen!"), SubgroepDBLookupComboBox);
    // A code outside the list would reach the tills as some rate; it counts as no choice.
    if (!kBtwKodes.contains(t.fieldByName(kBtw).asString().trimmed()))
        return weiger(QStringLiteral("U moet in dit veld een keuze maken!"), BtwDBComboBox);
    // An article that goes to the tills needs a till group; without the export the group may stay
    // empty.
    if (ExportKassaCheckBox->isChecked() && t.fieldByName(kArtikelgroepKassa).isNull())
        return weiger(QStringLiteral("U moet in dit veld een keuze maken!"), KassaGroepDBLookupComboBox);
    const QString eenheid = GekozenEenheid();
    // With no button checked the stored unit is kept, also one that is not among the buttons.
    if (!eenheid.isEmpty())
        t.fieldByName(kEenheidSoort).setAsString(eenheid);
    // Asks for the key itself, since only its existence matters; no value means that the group is
    // not in the table.
    if (HoofdDataModule->ArtikelGroepenTabel.lookup(kKode, {groep}, kKode).isNull())
        return weiger(QStringLiteral("De door u opgegeven productiegroep bestaat niet!"), SubgroepDBLookupComboBox);
    // The preset is checked here, so that an article is never saved without it.
    static const QRegularExpression preset(QStringLiteral("^\\d{0,6}$"));
    if (!preset.match(PresetEdit->text().trimmed()).hasMatch())
        return weiger(QStringLiteral("Ongeldige waarde voor dit veld."), PresetEdit);
    return true;
}

void TOnderhoudArtikelenForm::SchrijfVelden() {
    // Stores 0 whatever value the field had before.
    Tabel().fieldByName(QStringLiteral("Drogestof")).setAsInteger(0);
}

// Runs within the transaction of Plaats. An existing row is kept and its preset overwritten, also
// with empty text; a new row is made just for a preset that is filled in.
void TOnderhoudArtikelenForm::BewaarPreset(const QString& kode) {
    const QString preset = PresetEdit->text().trimmed();
    pel::db::Field& veld = AanvArtTabel.fieldByName(QStringLiteral("Preset"));
    if (AanvArtTabel.locate(kKode, kode)) {
        AanvArtTabel.edit();
        veld.setAsString(preset);
        AanvArtTabel.post();
    } else if (!preset.isEmpty()) {
        AanvArtTabel.append();
        AanvArtTabel.fieldByName(kKode).setAsString(kode);
        veld.setAsString(preset);
        AanvArtTabel.post();
    }
}

void TOnderhoudArtikelenForm::Plaats() {
    auto& art = Tabel();
    const QString kode = ZoekEdit->text();
    const bool nieuw = modus() == Modus::Nieuw;
    // The article goes last: when its post fails (a number that exists) it is still being typed,
    // with the user's input, and the group takes back the rest.
    TArtikelGroep groep(art, AanvArtTabel);
    try {
        BewaarPreset(kode);
        if (groep.loggen) {
            auto& mutaties = groep.mutaties;
            bool geschreven = false;
            // An article that already has a row in ArtKassa.DB gets that row updated; otherwise
            // one is added, with nieuw telling whether the article itself is new.
            if (mutaties.locate(kKode, art.fieldByName(kKode).value()))
                WerkArtKassaBij(mutaties, art, &geschreven);
            else
                VoegArtKassaToe(mutaties, art, nieuw, &geschreven);
            // An article whose change could not be logged is not stored, and the exception also
            // takes back the preset.
            if (!geschreven)
                throw pel::db::EngineError(QStringLiteral("De plu-mutatie kon niet worden bijgehouden; "
                                                          "het artikel is niet opgeslagen."));
        }
    } catch (const pel::db::KeyViolation& fout) {
        throw pel::db::EngineError(fout.message()); // not the article's number
    }
    // Copied before the post, because after a failed commit the record has to be built up again
    // from these values.
    QVariantList waarden;
    for (const pel::db::Field* veld : art.fields())
        waarden << veld->value();
    // Outside the first try block, so a duplicate article number reaches the caller as a
    // KeyViolation and keeps its own meaning.
    art.post();
    try {
        groep.groep->commit();
    } catch (const pel::db::EngineError&) {
        // Nothing was stored: the article goes back to being typed, as the user left it.
        art.refresh();
        // A new article starts again as an added record; an existing one is found by its saved key
        // and reopened for editing.
        if (nieuw)
            art.append();
        else if (art.locate(kKode, waarden.value(art.fieldByName(kKode).index())))
            art.edit();
        // If the existing article could not be found again, nothing is in edit mode and the values
        // are not put back.
        if (TabelDS->editing())
            for (int i = 0; i < waarden.size(); ++i)
                art.field(i).setValue(waarden[i]);
        // The caller still has to learn that saving failed.
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Verwijderen

bool TOnderhoudArtikelenForm::MagVerwijderen() {
    auto& t = Tabel();
    if (t.fieldByName(QStringLiteral("Type")).asString() == QLatin1String("S")) {
        pel::ui::dialogs().information(
            QStringLiteral("Dit artikel is van het type sortering, en kan hier dus niet worden verwijderd!"));
        return false;
    }
    const QString kode = t.fieldByName(kKode).asString();
    // The table strign.DB is consulted for codes of up to six characters; a longer code skips the
    // check.
    if (kode.length() <= 6) {
        pel::db::Table sorteringen;
        zetBedrijfsTabel(sorteringen, QStringLiteral("strign.DB"));
        sorteringen.setReadOnly(true);
        // A company without this table has nothing to check against, and the article may then be
        // deleted.
        if (sorteringen.exists()) {
            sorteringen.open();
            // Any value found means that the article is used in an assortment, so deleting it is
            // refused.
            if (!sorteringen.lookup(QStringLiteral("ArtikelKode"), {kode}, QStringLiteral("ArtikelKode")).isNull()) {
                pel::ui::dialogs().information(
                    QStringLiteral("Dit artikel wordt voor een sortering gebruikt, en kan dus niet worden "
                                   "verwijderd! Verwijder eerst de bijbehorende sortering"));
                return false;
            }
        }
    }
    return true;
}

void TOnderhoudArtikelenForm::VerwijderRecord() {
    auto& art = Tabel();
    // Kept apart because both companion tables are searched with it before the article itself
    // goes.
    const QVariant kode = art.fieldByName(kKode).value();
    TArtikelGroep groep(art, AanvArtTabel);
    // A missing row in either companion table is no error; there is simply nothing to delete
    // there.
    if (groep.loggen && groep.mutaties.locate(kKode, kode))
        groep.mutaties.deleteRecord();
    if (AanvArtTabel.locate(kKode, kode.toString()))
        AanvArtTabel.deleteRecord();
    art.deleteRecord();
    // Reached only when the deletions above succeeded; an exception before this point rolls them
    // back together.
    groep.groep->commit();
}
