#include "core/bedrijfsonderhoud.h"

#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/voortgang.h"
#include "platform/db/errors.h"
#include "platform/system/paths.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/eventhooks.h"
#include "platform/widgets/formbuilder.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kNummer = QStringLiteral("Nummer");
const QString kMapInGebruik = QStringLiteral("Huidige nummer is al in gebruik, probeer een ander nummer!");
const QString kDubbelNummer =
    QStringLiteral("Er bestaat reeds een record met het door u opgegeven bedrijfsnummer . "
                   "Type een ander bedrijfsnummer in.");

pel::db::Table& tabel() {
    return HoofdDataModule->BedrijfsKonstantenTabel;
}

} // namespace

TOnderhoudBedrijfsKonstantenForm::TOnderhoudBedrijfsKonstantenForm(QWidget* parent)
    : TOnderhoudsVenster(parent) {
    setObjectName(QStringLiteral("OnderhoudBedrijfsKonstantenForm"));
    setWindowTitle(QStringLiteral("Onderhouden stamgegevens"));
    setWindowFlags(pel::ui::noBorderIcons);
    KeyPreview = true;

    BedrijfsKonstantenDS = new pel::ui::DataSource(this);
    BedrijfsKonstantenDS->setAutoEdit(false);

    BedrijfsKonstantenDBNavigator =
        MaakBladerNavigator(this, "BedrijfsKonstantenDBNavigator", BedrijfsKonstantenDS);

    // In the tab order of the screen's first form, Afsluiten before Annuleren and Opslaan.
    MaakKnop(Knop::Nieuw, this, "InvoegenBitBtn");
    MaakKnop(Knop::Wijzigen, this, "WijzigenBitbtn");
    for (Knop k : {Knop::Verwijderen, Knop::Afsluiten, Knop::Annuleren, Knop::Opslaan})
        MaakKnop(k, this);

    BedrijfsKonstantenNummerDBEdit = new pel::ui::DBText(this);
    BedrijfsKonstantenNummerDBEdit->setObjectName(QStringLiteral("BedrijfsKonstantenNummerDBEdit"));
    BedrijfsKonstantenNummerDBEdit->setDataSource(BedrijfsKonstantenDS);
    BedrijfsKonstantenNummerDBEdit->setDataField(kNummer);
    BedrijfsKonstantenNaamDBText = new pel::ui::DBText(this);
    BedrijfsKonstantenNaamDBText->setObjectName(QStringLiteral("BedrijfsKonstantenNaamDBText"));
    BedrijfsKonstantenNaamDBText->setDataSource(BedrijfsKonstantenDS);
    BedrijfsKonstantenNaamDBText->setDataField(QStringLiteral("Naam"));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    AlgemeenTabSheet = new QWidget;
    AlgemeenTabSheet->setObjectName(QStringLiteral("AlgemeenTabSheet"));
    FinancieelTabSheet = new QWidget;
    FinancieelTabSheet->setObjectName(QStringLiteral("FinancieelTabSheet"));
    PageControl->addTab(AlgemeenTabSheet, QStringLiteral("Algemeen"));
    PageControl->addTab(FinancieelTabSheet, QStringLiteral("Financieel"));

    ZoekEdit = new QLineEdit(this);
    ZoekEdit->setObjectName(QStringLiteral("ZoekEdit"));
    ZoekEdit->setMaxLength(6);
    pel::ui::allowDigitsOnly(ZoekEdit);
    EMailEdit = new QLineEdit(this);
    EMailEdit->setObjectName(QStringLiteral("EMailEdit"));
    pel::ui::BoundFields algemeen(new QFormLayout(AlgemeenTabSheet), BedrijfsKonstantenDS);
    algemeen.row(QStringLiteral("Nummer"), ZoekEdit);
    NaamDBEdit = algemeen.edit("NaamDBEdit", QStringLiteral("Naam"), "Naam");
    AdresDBEdit = algemeen.edit("AdresDBEdit", QStringLiteral("Adres"), "Adres");
    PostcodeDBEdit = algemeen.edit("PostcodeDBEdit", QStringLiteral("Postcode"), "Postcode",
                                   QStringLiteral("0000 >LL;1; "));
    WoonplaatsDBEdit = algemeen.edit("WoonplaatsDBEdit", QStringLiteral("Woonplaats"), "Woonplaats");
    TelefoonDBEdit = algemeen.edit("TelefoonDBEdit", QStringLiteral("Telefoon"), "TelefoonNummer");
    FaxDBEdit = algemeen.edit("FaxDBEdit", QStringLiteral("Fax"), "FaxNummer");
    LaatsteFaktuurNummerDBEdit = algemeen.edit(
        "LaatsteFaktuurNummerDBEdit", QStringLiteral("Laatste Factuurnummer"), "LaatsteFaktuurNummer");
    LaatsteOrderNummerDBEdit = algemeen.edit("LaatsteOrderNummerDBEdit",
                                             QStringLiteral("Laatste ordernummer"), "LaatsteOrderNummer");
    algemeen.row(QStringLiteral("EMail"), EMailEdit);

    pel::ui::BoundFields financieel(new QFormLayout(FinancieelTabSheet), BedrijfsKonstantenDS);
    BedrijfsKonstantenBTWHoogDBEdit =
        financieel.edit("BedrijfsKonstantenBTWHoogDBEdit", QStringLiteral("BTW hoog"), "BTWHoog");
    BedrijfsKonstantenBTWLaagDBEdit =
        financieel.edit("BedrijfsKonstantenBTWLaagDBEdit", QStringLiteral("BTW laag"), "BTWLaag");
    PrijsExclusiefBTWKeuzeDBComboBox =
        financieel.combo("PrijsExclusiefBTWKeuzeDBComboBox", QStringLiteral("Prijs excl. BTW?"),
                         "PrijsExclusiefBTWKeuze", {QStringLiteral("J"), QStringLiteral("N")}, true);
    PrijsExclusiefBTWKeuzeDBComboBox->lineEdit()->installEventFilter(this);
    ProduktieLoonPerMinuutDBEdit = financieel.edit(
        "ProduktieLoonPerMinuutDBEdit", QStringLiteral("Produktieloon per minuut"), "ProduktieLoonPerMinuut");
    for (QWidget* e : {static_cast<QWidget*>(BedrijfsKonstantenBTWHoogDBEdit),
                       static_cast<QWidget*>(BedrijfsKonstantenBTWLaagDBEdit),
                       static_cast<QWidget*>(ProduktieLoonPerMinuutDBEdit)})
        pel::ui::useDecimalComma(e);

    auto* boven = new QHBoxLayout;
    boven->addWidget(BedrijfsKonstantenDBNavigator);
    boven->addWidget(BedrijfsKonstantenNummerDBEdit);
    boven->addWidget(BedrijfsKonstantenNaamDBText, 1);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(boven);
    hoofd->addWidget(PageControl);
    hoofd->addLayout(pel::ui::buttonRow(
        {NieuwBitBtn, WijzigenBitBtn, VerwijderenBitBtn, OpslaanBitBtn, AnnulerenBitBtn}, {AfsluitenBitBtn}));
    resize(560, 420);
    // Centred on the screen, not over the window that opens it.
    pel::ui::centreOnScreen(*this);

    connect(ZoekEdit, &QLineEdit::textEdited, this, [this] { ZoekEditChange(); });
    pel::ui::onExit(ZoekEdit, [this] { ZoekEditExit(); });
    connect(BedrijfsKonstantenDS, &pel::ui::DataSource::recordChanged, this,
            [this] { BedrijfsKonstantenNummerDBEditChange(); });
    connect(BedrijfsKonstantenDS, &pel::ui::DataSource::dataChanged, this,
            [this] { BedrijfsKonstantenNummerDBEditChange(); });
    connect(PrijsExclusiefBTWKeuzeDBComboBox, &QComboBox::editTextChanged, this, [this] {
        if (PrijsExclusiefBTWKeuzeDBComboBox->hasFocus())
            PrijsExclusiefBTWKeuzeDBComboBoxChange();
    });
    pel::ui::onExit(PrijsExclusiefBTWKeuzeDBComboBox, [this] { PrijsExclusiefBTWKeuzeDBComboBoxExit(); });
    ensureCreated();
}

TOnderhoudBedrijfsKonstantenForm::~TOnderhoudBedrijfsKonstantenForm() = default;

void TOnderhoudBedrijfsKonstantenForm::FormCreate() {
    BasisDir = BasisDirectory(HoofdDataModule->RuvoSession.config());
    nieuw_ = false;
    wijzigen_ = false;
    auto& t = tabel();
    t.open();
    t.refresh();
    for (const char* naam : {"BTWHoog", "BTWLaag", "ProduktieLoonPerMinuut"})
        if (pel::db::Field* f = t.findField(QString::fromLatin1(naam)))
            f->setDisplayFormat(QStringLiteral("0.00"));
    BedrijfsKonstantenDS->setDataSet(&t);
    PageControl->setCurrentWidget(AlgemeenTabSheet);
    zetStaat(false);
    BedrijfsKonstantenNummerDBEditChange();
}

void TOnderhoudBedrijfsKonstantenForm::FormActivate() {
    // The current company is looked up when the window first comes up, not each time a message
    // box hands the focus back.
    if (geactiveerd_ || nieuw_ || wijzigen_)
        return;
    geactiveerd_ = true;
    if (tabel().active())
        tabel().locate(kNummer, HuidigBedrijfNummer);
}

void TOnderhoudBedrijfsKonstantenForm::FormKeyDown(QKeyEvent* event) {
    if (nieuw_ || wijzigen_) {
        if (event->key() == Qt::Key_Escape) {
            AnnulerenBitBtnClick();
            event->accept();
        }
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        tabel().next();
        break;
    case Qt::Key_Down:
        tabel().prior();
        break;
    case Qt::Key_Insert:
        InvoegenBitBtnClick();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        WijzigenBitbtnClick();
        break;
    default:
        return;
    }
    event->accept();
}

void TOnderhoudBedrijfsKonstantenForm::FormClose(pel::ui::CloseAction& action) {
    BedrijfsKonstantenDS->disconnect(this);
    if (tabel().state() == pel::db::DataSetState::Edit || tabel().state() == pel::db::DataSetState::Insert)
        tabel().cancel();
    BedrijfsKonstantenDS->setDataSet(nullptr);
    action = pel::ui::CloseAction::caFree;
}

bool TOnderhoudBedrijfsKonstantenForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && PrijsExclusiefBTWKeuzeDBComboBox &&
        watched == PrijsExclusiefBTWKeuzeDBComboBox->lineEdit()) {
        PrijsExclusiefBTWKeuzeDBComboBoxDblClick();
        return true;
    }
    return pel::ui::Form::eventFilter(watched, event);
}

void TOnderhoudBedrijfsKonstantenForm::zetStaat(bool bewerken) {
    // The number field stays usable: while browsing it finds a company.
    ZetStaat(bewerken, {BedrijfsKonstantenDBNavigator},
             {NaamDBEdit, AdresDBEdit, PostcodeDBEdit, WoonplaatsDBEdit, TelefoonDBEdit, FaxDBEdit,
              LaatsteFaktuurNummerDBEdit, LaatsteOrderNummerDBEdit, EMailEdit});
    PageControl->setTabEnabled(PageControl->indexOf(FinancieelTabSheet), bewerken);
}

void TOnderhoudBedrijfsKonstantenForm::naarBladeren() {
    nieuw_ = false;
    wijzigen_ = false;
    zetStaat(false);
    BedrijfsKonstantenNummerDBEditChange();
    ZoekEdit->setFocus();
}

void TOnderhoudBedrijfsKonstantenForm::ZoekEditChange() {
    // Only while browsing: a search would otherwise leave the record being typed.
    if (nieuw_ || wijzigen_ || !tabel().active())
        return;
    bool ok = false;
    const int nummer = ZoekEdit->text().toInt(&ok);
    if (ok)
        tabel().locate(kNummer, nummer);
}

void TOnderhoudBedrijfsKonstantenForm::ZoekEditExit() {
    if (!nieuw_ && !wijzigen_)
        BedrijfsKonstantenNummerDBEditChange();
}

void TOnderhoudBedrijfsKonstantenForm::BedrijfsKonstantenNummerDBEditChange() {
    if (nieuw_ || wijzigen_ || !tabel().active())
        return;
    ZoekEdit->setText(tabel().isEmpty() ? QString() : tabel().fieldByName(kNummer).asString());
}

void TOnderhoudBedrijfsKonstantenForm::InvoegenBitBtnClick() {
    zetStaat(true);
    nieuw_ = true;
    PageControl->setCurrentWidget(AlgemeenTabSheet);
    ZoekEdit->clear();
    ZoekEdit->setFocus();
    tabel().append();
}

void TOnderhoudBedrijfsKonstantenForm::WijzigenBitbtnClick() {
    auto& t = tabel();
    if (t.isEmpty()) {
        if (pel::ui::dialogs().question(
                QStringLiteral("Er zijn nog geen bedrijven ingevoerd in de Bedrijfskonstanten.\n\n"
                               "Wilt u nu toevoegen?"),
                pel::ui::BoxIcon::Information))
            InvoegenBitBtnClick();
        return;
    }
    bool ok = false;
    const int nummer = ZoekEdit->text().toInt(&ok);
    if (!ok || !t.locate(kNummer, nummer)) {
        if (pel::ui::dialogs().question(
                QStringLiteral("Dit bedrijf komt nog niet voor in de Bedrijfskonstanten.\n\n"
                               "Wilt u deze nu toevoegen?"),
                pel::ui::BoxIcon::Information)) {
            const QString getypt = ZoekEdit->text();
            InvoegenBitBtnClick();
            ZoekEdit->setText(getypt);
            NaamDBEdit->setFocus();
        } else {
            AnnulerenBitBtnClick();
        }
        return;
    }
    if (HoofdDataModule->RecordInGebruik(t))
        return;
    wijzigen_ = true;
    zetStaat(true);
    t.edit();
    if (PageControl->currentWidget() == FinancieelTabSheet)
        PrijsExclusiefBTWKeuzeDBComboBox->setFocus();
    else
        NaamDBEdit->setFocus();
}

bool TOnderhoudBedrijfsKonstantenForm::controleerKeuze() {
    const QString tekst = PrijsExclusiefBTWKeuzeDBComboBox->currentText();
    if (tekst.isEmpty())
        return true;
    const QString hoofdletter = tekst.toUpper();
    if (hoofdletter != tekst) {
        PrijsExclusiefBTWKeuzeDBComboBox->setEditText(hoofdletter);
        PrijsExclusiefBTWKeuzeDBComboBox->link().setModified(true);
    }
    return hoofdletter == QLatin1String("J") || hoofdletter == QLatin1String("N");
}

bool TOnderhoudBedrijfsKonstantenForm::isBedrijfInGebruik(int nummer) const {
    if (nummer == HuidigBedrijfNummer)
        return true;
    // While the choice window is open the number is 0, but the company database still has the
    // previous company's folder open; that company cannot go either.
    const auto& db = HoofdDataModule->RuvoDatabase;
    if (!db.connected())
        return false;
    const QString open = QFileInfo(db.directory()).canonicalFilePath();
    QString map;
    try {
        map = QFileInfo(BedrijfsDataDirectory(BasisDir, nummer)).canonicalFilePath();
    } catch (const pel::sys::PathError&) {
        return false;
    }
    return !open.isEmpty() && open == map;
}

bool TOnderhoudBedrijfsKonstantenForm::maakBedrijfsMap(const QString& map) {
    // A folder left by an earlier company is not taken over: its tables are not this company's.
    if (QFileInfo::exists(map)) {
        pel::ui::dialogs().information(kMapInGebruik + QStringLiteral("\nDe map %1 bestaat al.").arg(map));
        return false;
    }
    auto voortgang = std::make_unique<TVoortgangForm>(this);
    voortgang->InitForm(QStringLiteral("Initialiseren database"), 126);
    voortgang->Show();
    if (!QDir().mkdir(map)) {
        voortgang->Close();
        pel::ui::dialogs().information(kMapInGebruik +
                                       QStringLiteral("\nDe map %1 kan niet worden aangemaakt.").arg(map));
        return false;
    }
    QString sjabloon;
    try {
        sjabloon = pel::sys::hostPath(
            HoofdDataModule->RuvoSession.config().aliasPath(QStringLiteral("RuvoDatabase")));
    } catch (const pel::sys::PathError&) {
    }
    QString fout;
    if (sjabloon.isEmpty() || !QFileInfo(sjabloon).isDir())
        fout = sjabloon.isEmpty() ? QStringLiteral("RuvoDatabase") : sjabloon;
    else
        fout = KopieerSjabloon(sjabloon, map, [&voortgang] {
            voortgang->IncProgress();
            // Painted at once: running the event loop here could start other work inside the save.
            voortgang->repaint();
        });
    voortgang->Close();
    if (fout.isEmpty())
        return true;
    // Nothing half-made stays behind: the folder goes and the record is not saved.
    VerwijderBedrijfsMap(map);
    pel::ui::dialogs().error(
        QStringLiteral("Aanmaken van nieuwe database voor dit bedrijf is niet goed gegaan.\n") +
        QStringLiteral("Het bestand %1 kon niet worden gekopieerd.").arg(fout));
    return false;
}

void TOnderhoudBedrijfsKonstantenForm::OpslaanBitBtnClick() {
    if (!nieuw_ && !wijzigen_) {
        ZoekEdit->setFocus();
        return;
    }
    auto& t = tabel();
    const QString tekst = ZoekEdit->text().trimmed();
    if (tekst.isEmpty()) {
        pel::ui::dialogs().information(QStringLiteral("U moet een nummer invullen!"));
        PageControl->setCurrentWidget(AlgemeenTabSheet);
        ZoekEdit->setFocus();
        return;
    }
    const int nummer = tekst.toInt();
    if (wijzigen_ && nummer != t.fieldByName(kNummer).asInteger()) {
        // The number names the company's data folder; a new number would leave the data behind.
        pel::ui::dialogs().information(
            QStringLiteral("Het nummer van een bestaand bedrijf kan niet worden gewijzigd."));
        PageControl->setCurrentWidget(AlgemeenTabSheet);
        ZoekEdit->setFocus();
        return;
    }
    if (!controleerKeuze()) {
        pel::ui::dialogs().warning(
            QStringLiteral("U kunt heeft een verkeerde waarde ingevuld. U mag alleen \"J\" of "
                           "\"N\" invullen"));
        PageControl->setCurrentWidget(FinancieelTabSheet);
        PrijsExclusiefBTWKeuzeDBComboBox->setFocus();
        return;
    }
    QString map;
    try {
        map = BedrijfsDataDirectory(BasisDir, nummer);
    } catch (const pel::sys::PathError& e) {
        pel::ui::dialogs().error(QStringLiteral("Kan record niet opslaan.\n") + e.message());
        return;
    }
    t.fieldByName(kNummer).setAsInteger(nummer);
    t.fieldByName(QStringLiteral("RuvoDirectory")).setAsString(map);

    if (nieuw_) {
        // A number in use is refused before any folder is made for it.
        pel::db::Table lijst;
        lijst.setSession(&HoofdDataModule->RuvoSession);
        lijst.setDatabaseName(t.databaseName());
        lijst.setTableName(t.tableName());
        lijst.setIndexFieldNames(kNummer);
        lijst.open();
        const bool bestaat = lijst.findKey({nummer});
        lijst.close();
        if (bestaat) {
            pel::ui::dialogs().error(kDubbelNummer);
            return;
        }
        if (!maakBedrijfsMap(map))
            return;
    }
    try {
        t.post();
    } catch (const pel::db::Aborted&) {
        // a value its field refused, reported at its control
        if (nieuw_)
            VerwijderBedrijfsMap(map);
        return;
    } catch (const pel::db::KeyViolation&) {
        if (nieuw_)
            VerwijderBedrijfsMap(map);
        pel::ui::dialogs().error(kDubbelNummer);
        return;
    } catch (const pel::db::EngineError&) {
        if (nieuw_)
            VerwijderBedrijfsMap(map);
        pel::ui::dialogs().error(QStringLiteral("Kan record niet opslaan."));
        return;
    }
    naarBladeren();
}

void TOnderhoudBedrijfsKonstantenForm::AnnulerenBitBtnClick() {
    if (nieuw_ || wijzigen_) {
        nieuw_ = false;
        wijzigen_ = false;
        zetStaat(false);
        tabel().cancel();
        BedrijfsKonstantenNummerDBEditChange();
    }
    ZoekEdit->setFocus();
}

void TOnderhoudBedrijfsKonstantenForm::VerwijderenBitBtnClick() {
    auto& t = tabel();
    if (t.isEmpty()) {
        pel::ui::dialogs().information(QStringLiteral("Er zijn geen gegevens ingevoerd"));
        return;
    }
    if (HoofdDataModule->RecordInGebruik(t))
        return;
    const int nummer = static_cast<int>(t.fieldByName(kNummer).asInteger());
    if (isBedrijfInGebruik(nummer)) {
        pel::ui::dialogs().information(
            QStringLiteral("U probeert het bedrijf te verwijderen waar u op dit moment mee "
                           "werkt. Dit wordt niet toegestaan."));
        return;
    }
    if (!pel::ui::dialogs().question(
            QStringLiteral("Wilt U het bedrijf verwijderen ? (Alle informatie van dit bedrijf "
                           "wordt verwijderd!)"),
            pel::ui::BoxIcon::Information))
        return;
    // The record stays locked while its folder goes, so nobody starts changing the company meanwhile.
    if (HoofdDataModule->RecordInGebruik(t))
        return;
    t.edit();
    QString fout;
    try {
        fout = VerwijderBedrijfsMap(BedrijfsDataDirectory(BasisDir, nummer));
    } catch (const pel::sys::PathError& e) {
        fout = e.message();
    }
    if (!fout.isEmpty()) {
        t.cancel();
        // The record stays, so the company and what is left of its data can still be reached.
        pel::ui::dialogs().error(
            QStringLiteral(
                "Er is geprobeerd de data van het te verwijderen bedrijf van de harde-schijf te wissen. "
                "Dit is niet (volledig) gelukt: %1 kon niet worden verwijderd.\n"
                "Het bedrijf blijft bestaan.")
                .arg(fout));
        return;
    }
    t.deleteRecord();
    t.refresh();
    if (!t.isEmpty())
        t.first();
    BedrijfsKonstantenNummerDBEditChange();
}

void TOnderhoudBedrijfsKonstantenForm::AfsluitenBitBtnClick() {
    if (nieuw_ || wijzigen_) {
        pel::ui::dialogs().information(QStringLiteral("U heeft het Record niet opgeslagen"));
        return;
    }
    BedrijfsKonstantenDS->setDataSet(nullptr);
    tabel().close();
    Close();
}

void TOnderhoudBedrijfsKonstantenForm::PrijsExclusiefBTWKeuzeDBComboBoxChange() {
    if (!keuzeMelden_ || controleerKeuze())
        return;
    keuzeMelden_ = false; // one box at a time: the box itself takes the focus away
    pel::ui::dialogs().information(
        QStringLiteral("Ongeldige keuze, probeer opnieuw (\"J\" of \"N\" s.v.p.)!"));
    keuzeMelden_ = true;
    PrijsExclusiefBTWKeuzeDBComboBox->setFocus();
}

void TOnderhoudBedrijfsKonstantenForm::PrijsExclusiefBTWKeuzeDBComboBoxExit() {
    PrijsExclusiefBTWKeuzeDBComboBoxChange();
}

void TOnderhoudBedrijfsKonstantenForm::PrijsExclusiefBTWKeuzeDBComboBoxDblClick() {
    if (!nieuw_ && !wijzigen_)
        return;
    const QString tekst = PrijsExclusiefBTWKeuzeDBComboBox->currentText();
    QString nieuw = tekst;
    if (tekst.isEmpty() || tekst == QLatin1String("J") || tekst == QLatin1String("j"))
        nieuw = QStringLiteral("N");
    else if (tekst == QLatin1String("N") || tekst == QLatin1String("n"))
        nieuw = QStringLiteral("J");
    if (nieuw == tekst)
        return;
    PrijsExclusiefBTWKeuzeDBComboBox->setEditText(nieuw);
    PrijsExclusiefBTWKeuzeDBComboBox->link().setModified(true);
    PrijsExclusiefBTWKeuzeDBComboBox->link().updateRecord();
}
