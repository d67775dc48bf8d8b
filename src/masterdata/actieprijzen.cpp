#include "masterdata/actieprijzen.h"

#include "core/hoofddatamodule.h"
#include "masterdata/overzichtactieprijzen.h"
#include "masterdata/zoekvensters.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/eventhooks.h"
#include "platform/widgets/formbuilder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kArtikelKode = QStringLiteral("ArtikelKode");
const QString kNietOpgeslagen = QStringLiteral(
    "Actieprijs kan niet opgeslagen worden, controleer of het volgnummer al voorkomt bij deze kode!");
const char* const kDagen[7] = {"Ma", "Di", "Wo", "Do", "Vr", "Za", "Zo"};

QString dagVeld(int i) {
    return QStringLiteral("Dag%1").arg(i + 1);
}

pel::db::Session* sessie() {
    return HoofdDataModule ? &HoofdDataModule->RuvoSession : nullptr;
}

} // namespace

TOnderhoudActiePrijzenForm::TOnderhoudActiePrijzenForm(QWidget* parent) : TOnderhoudsVenster(parent) {
    setObjectName(QStringLiteral("OnderhoudActiePrijzenForm"));
    setWindowTitle(QStringLiteral("Onderhoud actieprijzen"));
    ActiePrijsDS = new pel::ui::DataSource(&ActiePrijsTabel, this);
    ActiePrijsDS->setAutoEdit(false);

    // The grid with its navigator and buttons.
    GridPanel = new QWidget(this);
    GridPanel->setObjectName(QStringLiteral("GridPanel"));
    ActiePrijsDBGrid = new pel::ui::DBGrid(GridPanel);
    ActiePrijsDBGrid->setObjectName(QStringLiteral("ActiePrijsDBGrid"));
    ActiePrijsDBGrid->setReadOnly(true);
    ActiePrijsDBGrid->setRowSelect(true);
    ActiePrijsDBNavigator = MaakBladerNavigator(GridPanel, "ActiePrijsDBNavigator", ActiePrijsDS);
    for (Knop k : {Knop::Nieuw, Knop::Wijzigen, Knop::Verwijderen})
        MaakKnop(k, GridPanel);
    OverzichtBitBtn = pel::ui::makeButton(GridPanel, "OverzichtBitBtn", QStringLiteral("Overzicht"));
    MaakKnop(Knop::Afsluiten, GridPanel);
    auto* knoppen = new QVBoxLayout;
    knoppen->addWidget(ActiePrijsDBNavigator);
    for (QPushButton* b : {NieuwBitBtn, WijzigenBitBtn, VerwijderenBitBtn, OverzichtBitBtn})
        knoppen->addWidget(b);
    knoppen->addStretch(1);
    knoppen->addWidget(AfsluitenBitBtn);
    auto* gridLayout = new QHBoxLayout(GridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(ActiePrijsDBGrid, 1);
    gridLayout->addLayout(knoppen);

    // The input panel.
    InvoerPanel = new QGroupBox(this);
    InvoerPanel->setObjectName(QStringLiteral("InvoerPanel"));
    DataPanel = InvoerPanel;
    const auto dbEdit = [this](const char* naam, const char* veld, int maxLengte = 0) {
        auto* e = pel::ui::makeBound<pel::ui::DBEdit>(InvoerPanel, naam, ActiePrijsDS, veld);
        if (maxLengte > 0)
            e->setMaxLength(maxLengte);
        return e;
    };
    ArtikelKodeDBEdit = dbEdit("ArtikelKodeDBEdit", "ArtikelKode");
    VolgNrDBEdit = dbEdit("VolgNrDBEdit", "VolgNr");
    PrijsDBEdit = dbEdit("PrijsDBEdit", "Prijs");
    KantelPrijs1DBEdit = dbEdit("KantelPrijs1DBEdit", "KantelPrijs1", 8);
    KantelAantal1DBEdit = dbEdit("KantelAantal1DBEdit", "KantelAantal1", 8);
    KantelPrijs2DBEdit = dbEdit("KantelPrijs2DBEdit", "KantelPrijs2", 8);
    KantelAantal2DBEdit = dbEdit("KantelAantal2DBEdit", "KantelAantal2", 8);
    for (QWidget* e : {static_cast<QWidget*>(PrijsDBEdit), static_cast<QWidget*>(KantelPrijs1DBEdit),
                       static_cast<QWidget*>(KantelPrijs2DBEdit)})
        pel::ui::useDecimalComma(e);
    VanDateEdit = new pel::ui::DateEdit(InvoerPanel);
    VanDateEdit->setObjectName(QStringLiteral("VanDateEdit"));
    TotEnMetDateEdit = new pel::ui::DateEdit(InvoerPanel);
    TotEnMetDateEdit->setObjectName(QStringLiteral("TotEnMetDateEdit"));
    auto* dagen = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        DagCheckBoxen[i] = new QCheckBox(QString::fromLatin1(kDagen[i]), InvoerPanel);
        DagCheckBoxen[i]->setObjectName(QString::fromLatin1(kDagen[i]) + QStringLiteral("CheckBox"));
        dagen->addWidget(DagCheckBoxen[i]);
    }
    OmschrijvingEdit = new QLineEdit(InvoerPanel);
    OmschrijvingEdit->setObjectName(QStringLiteral("OmschrijvingEdit"));
    OmschrijvingEdit->setReadOnly(true);
    OmschrijvingEdit->setFocusPolicy(Qt::NoFocus);
    NormPrijsEdit = new QLineEdit(InvoerPanel);
    NormPrijsEdit->setObjectName(QStringLiteral("NormPrijsEdit"));
    NormPrijsEdit->setReadOnly(true);
    NormPrijsEdit->setFocusPolicy(Qt::NoFocus);
    NormPrijsEdit->setAlignment(Qt::AlignRight);
    MaakKnop(Knop::Opslaan, InvoerPanel);
    MaakKnop(Knop::Annuleren, InvoerPanel);
    ZoekenBitBtn = pel::ui::makeButton(InvoerPanel, "ZoekenBitBtn", QStringLiteral("&Zoeken"));
    ZoekenOpTekstBitBtn =
        pel::ui::makeButton(InvoerPanel, "ZoekenOpTekstBitBtn", QStringLiteral("Zoeken op &tekst"));

    // Each control with its label to the left of it, by row and column.
    auto* invoer = new QGridLayout(InvoerPanel);
    const struct {
        const char* label;
        QWidget* control;
        int rij, kolom;
    } plaatsen[] = {
        {"Kode", ArtikelKodeDBEdit, 0, 0},          {"Norm. prijs", NormPrijsEdit, 0, 4},
        {"Volgnr.", VolgNrDBEdit, 1, 0},            {"Actieprijs", PrijsDBEdit, 2, 0},
        {"Vanaf", VanDateEdit, 3, 0},               {"t/m", TotEnMetDateEdit, 3, 2},
        {"Kantelprijs 1", KantelPrijs1DBEdit, 5, 0}, {"Gr./st. 1", KantelAantal1DBEdit, 5, 2},
        {"Kantelprijs 2", KantelPrijs2DBEdit, 6, 0}, {"Gr./st. 2", KantelAantal2DBEdit, 6, 2},
    };
    for (const auto& p : plaatsen) {
        auto* l = new QLabel(QString::fromLatin1(p.label), InvoerPanel);
        l->setBuddy(p.control);
        invoer->addWidget(l, p.rij, p.kolom);
        invoer->addWidget(p.control, p.rij, p.kolom + 1);
    }
    invoer->addWidget(OmschrijvingEdit, 0, 2, 1, 2);
    invoer->addWidget(new QLabel(QStringLiteral("Dagen"), InvoerPanel), 4, 0);
    invoer->addLayout(dagen, 4, 1, 1, 5);
    invoer->addLayout(
        pel::ui::buttonRow({OpslaanBitBtn, AnnulerenBitBtn}, {ZoekenBitBtn, ZoekenOpTekstBitBtn}), 7, 0, 1, 6);

    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(GridPanel, 1);
    hoofd->addWidget(InvoerPanel);
    resize(776, 471); // fits the smallest screen the program runs on; the grid scrolls sideways
    pel::ui::centreOnScreen(*this);

    connect(OverzichtBitBtn, &QPushButton::clicked, this, [this] { OverzichtBitBtnClick(); });
    connect(ZoekenBitBtn, &QPushButton::clicked, this, [this] { ZoekenBitBtnClick(); });
    connect(ZoekenOpTekstBitBtn, &QPushButton::clicked, this, [this] { ZoekenOpTekstBitBtnClick(); });
    connect(ActiePrijsDBGrid, &pel::ui::DBGrid::dblClick, this, [this] {
        if (!bewerken_)
            WijzigenBitBtnClick();
    });
    // The panel follows the current promotion, also from one promotion of an article to the next,
    // and a typed article number shows that article.
    connect(ArtikelKodeDBEdit, &QLineEdit::textEdited, this, [this] { ArtikelKodeDBEditChange(); });
    connect(ActiePrijsDS, &pel::ui::DataSource::recordChanged, this, [this] { ArtikelKodeDBEditChange(); });
    connect(ActiePrijsDS, &pel::ui::DataSource::dataChanged, this, [this] { ArtikelKodeDBEditChange(); });
    connect(ActiePrijsDS, &pel::ui::DataSource::fieldChanged, this, [this](pel::db::Field* veld) {
        if (!veld || veld->fieldName() == kArtikelKode)
            ArtikelKodeDBEditChange();
    });
    ensureCreated();
}

TOnderhoudActiePrijzenForm::~TOnderhoudActiePrijzenForm() = default;

void TOnderhoudActiePrijzenForm::FormCreate() {
    for (auto [tabel, naam] : {std::pair{&ArtikelTabel, "art.DB"}, {&ActiePrijsTabel, "artprsac.db"}}) {
        if (pel::db::Session* s = sessie())
            tabel->setSession(s);
        tabel->setDatabaseName(QStringLiteral("RuvoDatabase"));
        tabel->setTableName(QString::fromLatin1(naam));
    }
    ActiePrijsTabel.setIndexFieldNames(QStringLiteral("ArtikelKode;VolgNr"));
    ArtikelTabel.open();
    ActiePrijsTabel.open();
    for (const char* veld : {"Prijs", "KantelPrijs1", "KantelPrijs2"})
        ActiePrijsTabel.fieldByName(QString::fromLatin1(veld)).setDisplayFormat(QStringLiteral("0.00"));
    for (const char* veld : {"KantelAantal1", "KantelAantal2"})
        ActiePrijsTabel.fieldByName(QString::fromLatin1(veld)).setDisplayFormat(QStringLiteral("0"));
    ArtikelTabel.fieldByName(QStringLiteral("Verkoopprijs")).setDisplayFormat(QStringLiteral("0.00"));
    const std::pair<const char*, const char*> titels[] = {
        {"ArtikelKode", "Kode"}, {"VolgNr", "Nr"}, {"Prijs", "Actieprijs"}, {"Van", "Vanaf"}, {"TotEnMet", "T/m"}};
    for (auto [veld, titel] : titels)
        ActiePrijsTabel.fieldByName(QString::fromLatin1(veld)).setDisplayLabel(QString::fromLatin1(titel));
    for (int i = 0; i < 7; ++i)
        ActiePrijsTabel.fieldByName(dagVeld(i)).setDisplayLabel(QString::fromLatin1(kDagen[i]));

    ActiePrijsDBGrid->addComputedColumn(QStringLiteral("Omschrijving"),
                                        pel::ui::lookupColumn(QStringLiteral("Omschrijving"), kArtikelKode,
                                                              &ArtikelTabel, QStringLiteral("Kode"),
                                                              QStringLiteral("Omschrijving")));
    ActiePrijsDBGrid->addComputedColumn(QStringLiteral("Normaal"),
                                        pel::ui::lookupColumn(QStringLiteral("Normaal"), kArtikelKode,
                                                              &ArtikelTabel, QStringLiteral("Kode"),
                                                              QStringLiteral("Verkoopprijs"), 8));
    QStringList kolommen{kArtikelKode,       QStringLiteral("Omschrijving"), QStringLiteral("VolgNr"),
                         QStringLiteral("Prijs"), QStringLiteral("Normaal"), QStringLiteral("Van"),
                         QStringLiteral("TotEnMet")};
    for (int i = 0; i < 7; ++i)
        kolommen << dagVeld(i);
    ActiePrijsDBGrid->setColumnOrder(kolommen);
    ActiePrijsDBGrid->setDataSource(ActiePrijsDS);
    naarBladeren();
}

void TOnderhoudActiePrijzenForm::FormClose(pel::ui::CloseAction& action) {
    ActiePrijsDS->disconnect(this);
    if (ActiePrijsTabel.state() != pel::db::DataSetState::Browse && ActiePrijsTabel.active())
        ActiePrijsTabel.cancel();
    ActiePrijsTabel.close();
    ArtikelTabel.close();
    action = pel::ui::CloseAction::caFree;
}

void TOnderhoudActiePrijzenForm::zetBewerken(bool bewerken, bool zoeken) {
    bewerken_ = bewerken;
    ZetStaat(bewerken, {GridPanel, OverzichtBitBtn});
    ZoekenBitBtn->setEnabled(bewerken && zoeken);
    ZoekenOpTekstBitBtn->setEnabled(bewerken && zoeken);
}

void TOnderhoudActiePrijzenForm::naarBladeren() {
    zetBewerken(false, false);
    ActiePrijsTabel.first();
    ArtikelKodeDBEditChange();
}

void TOnderhoudActiePrijzenForm::laadDatumsEnDagen() {
    const bool leeg = ActiePrijsTabel.isEmpty();
    VanDateEdit->setDate(leeg ? QDate() : ActiePrijsTabel.fieldByName(QStringLiteral("Van")).asDate());
    TotEnMetDateEdit->setDate(leeg ? QDate() : ActiePrijsTabel.fieldByName(QStringLiteral("TotEnMet")).asDate());
    for (int i = 0; i < 7; ++i)
        DagCheckBoxen[i]->setChecked(!leeg &&
                                     ActiePrijsTabel.fieldByName(dagVeld(i)).asString() == QLatin1String("J"));
}

void TOnderhoudActiePrijzenForm::toonArtikel(const QString& kode) {
    OmschrijvingEdit->clear();
    NormPrijsEdit->setText(QStringLiteral("0,00"));
    bool ok = false;
    const qint64 nummer = kode.trimmed().toLongLong(&ok);
    if (!ok || !ArtikelTabel.active())
        return;
    const QVariantList artikel =
        ArtikelTabel.lookup(QStringLiteral("Kode"), {nummer}, QStringLiteral("Omschrijving;Verkoopprijs")).toList();
    if (artikel.size() != 2)
        return;
    OmschrijvingEdit->setText(artikel[0].toString());
    NormPrijsEdit->setText(pel::text::formatFloat(QStringLiteral("0.00"), artikel[1].toDouble()));
}

void TOnderhoudActiePrijzenForm::ArtikelKodeDBEditChange() {
    if (!ActiePrijsTabel.active())
        return;
    // The number being typed, else the one in the record (a browsed promotion, a searched article).
    const bool getypt = bewerken_ && ArtikelKodeDBEdit->link().modified();
    const bool geenRij = !bewerken_ && ActiePrijsTabel.isEmpty();
    toonArtikel(getypt    ? ArtikelKodeDBEdit->text()
                : geenRij ? QString()
                          : ActiePrijsTabel.fieldByName(kArtikelKode).asString());
    if (!bewerken_)
        laadDatumsEnDagen();
}

void TOnderhoudActiePrijzenForm::NieuwBitBtnClick() {
    auto& t = ActiePrijsTabel;
    t.append();
    ArtikelKodeDBEdit->setFieldReadOnly(false);
    VolgNrDBEdit->setFieldReadOnly(false);
    zetBewerken(true, true);
    t.fieldByName(QStringLiteral("VolgNr")).setAsInteger(1);
    const QDate vandaag = pel::ui::clock().now().date();
    VanDateEdit->setDate(vandaag);
    TotEnMetDateEdit->setDate(vandaag);
    for (QCheckBox* dag : DagCheckBoxen)
        dag->setChecked(true);
    ArtikelKodeDBEditChange();
    ArtikelKodeDBEdit->setFocus();
}

void TOnderhoudActiePrijzenForm::WijzigenBitBtnClick() {
    auto& t = ActiePrijsTabel;
    if (t.isEmpty())
        return;
    laadDatumsEnDagen();
    toonArtikel(t.fieldByName(kArtikelKode).asString());
    t.edit();
    ArtikelKodeDBEdit->setFieldReadOnly(true);
    VolgNrDBEdit->setFieldReadOnly(true);
    zetBewerken(true, false);
    PrijsDBEdit->setFocus();
}

void TOnderhoudActiePrijzenForm::OpslaanBitBtnClick() {
    auto& t = ActiePrijsTabel;
    // What was typed goes in first, so that an empty price can be told apart; a text that a field
    // refuses stops here with the row open.
    ActiePrijsDS->updateRecord();
    for (int i = 0; i < 7; ++i)
        t.fieldByName(dagVeld(i)).setAsString(DagCheckBoxen[i]->isChecked() ? QStringLiteral("J")
                                                                               : QStringLiteral("N"));
    t.fieldByName(QStringLiteral("Van")).setAsDate(pel::text::strToDate(VanDateEdit->text()));
    t.fieldByName(QStringLiteral("TotEnMet")).setAsDate(pel::text::strToDate(TotEnMetDateEdit->text()));
    if (t.fieldByName(QStringLiteral("Prijs")).isNull())
        t.fieldByName(QStringLiteral("Prijs")).setAsFloat(0);
    try {
        t.post();
    } catch (const pel::db::KeyViolation&) {
        // Only a number the article already has; any other failure goes on with its own message.
        pel::ui::dialogs().message(kNietOpgeslagen);
        VolgNrDBEdit->setFocus();
        return;
    }
    naarBladeren();
}

void TOnderhoudActiePrijzenForm::AnnulerenBitBtnClick() {
    ActiePrijsTabel.cancel();
    naarBladeren();
}

void TOnderhoudActiePrijzenForm::VerwijderenBitBtnClick() {
    auto& t = ActiePrijsTabel;
    if (t.isEmpty())
        return;
    if (pel::ui::dialogs().question(QStringLiteral("\nWeet u zeker dat u deze actieprijs wilt verwijderen?")))
        t.deleteRecord();
    naarBladeren();
}

void TOnderhoudActiePrijzenForm::OverzichtBitBtnClick() {
    OverzichtBitBtn->setEnabled(false);
    const auto weerAan = qScopeGuard([this] { OverzichtBitBtn->setEnabled(!bewerken_); });
    TOntwerpOverzichtActieprijzenForm overzicht(sessie(), QStringLiteral("RuvoDatabase"));
    overzicht.OpenTabellen();
    const auto sluit = qScopeGuard([&] { overzicht.SluitTabellen(); });
    overzicht.Toon(this);
}

void TOnderhoudActiePrijzenForm::ZoekenBitBtnClick() {
    zoekArtikel(false);
}

void TOnderhoudActiePrijzenForm::ZoekenOpTekstBitBtnClick() {
    zoekArtikel(true);
}

void TOnderhoudActiePrijzenForm::zoekArtikel(bool opTekst) {
    if (!bewerken_ || !ZoekenBitBtn->isEnabled())
        return; // only a new promotion can still choose its article
    // The search windows stand on the data module's article table; it is closed again afterwards
    // unless another screen had it open already.
    pel::db::Table& artikelen = HoofdDataModule->ArtikelTabel;
    const bool wasOpen = artikelen.active();
    if (!wasOpen)
        artikelen.open();
    const auto sluit = qScopeGuard([&] {
        if (!wasOpen)
            artikelen.close();
    });
    std::unique_ptr<TZoekVenster> zoek;
    if (opTekst)
        zoek = pel::ui::makeForm<TZoekenArtikelOpTekstForm>(this);
    else
        zoek = pel::ui::makeForm<TZoekenArtikelForm>(this);
    zoek->ShowModal();
    if (zoek->Geselecteerd)
        ActiePrijsTabel.fieldByName(kArtikelKode).setAsInteger(zoek->GeselecteerdeKode.toLongLong());
    ArtikelKodeDBEdit->setFocus();
}
