/*
 * Changes one day's stored turnover in place, by combining it with another day or by multiplying
 * it with a factor. StartenBitBtnClick checks the action, the dates and the factor, then passes
 * the work as a callback to HerstelRun with the tables it needs, and reports completion when that
 * gives true. Corrigeren walks the source day with one set of cursors and changes the target day
 * through a second set on the same tables; Vermenigvuldigen needs one set. The action's position
 * in kActies steers both the checks and the work.
 */
#include "reports/omzetcorrectie.h"

#include "core/herstelvenster.h"
#include "core/hulpfuncties.h"
#include "core/login.h"
#include "core/periodeselectie.h"
#include "platform/text/format.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The position is the action's code: 0 to 2 need a source day, 3 uses the factor, and Corrigeren
// tests for 0, 1 and 2 by number. Moving or inserting an entry means changing those tests too.
const QStringList TOmzetCorrectieForm::kActies{QStringLiteral("In mindering brengen"), QStringLiteral("Optellen bij"),
                                              QStringLiteral("Gelijke omzet verwijderen"),
                                              QStringLiteral("Verm. met factor")};
const QString TOmzetCorrectieForm::kKlaarMelding = QStringLiteral("Correcties zijn verwerkt; goed controleren s.v.p.!");
const QString TOmzetCorrectieForm::kGeenFactor = QStringLiteral("Eerst een factor ingeven a.u.b.!");
const QString TOmzetCorrectieForm::kOnjuisteFactor = QStringLiteral("Onjuiste factor!");
const QString TOmzetCorrectieForm::kOnbekendeActie =
    QStringLiteral("Onbekende actie: kies een actie uit de lijst a.u.b.!");
const QString TOmzetCorrectieForm::kZelfdeDatum =
    QStringLiteral("De te corrigeren datum en de datum waarmee gecorrigeerd wordt zijn gelijk!");

namespace {

// How a value is read and combined: Vier as a decimal in whole ten-thousandths, so adding and
// subtracting stay exact, Gewicht as a floating-point number.
enum class Soort { Vier, Gewicht };
struct Veld {
    const char* naam;
    Soort soort;
    int plaatsen; // after a multiplication
};

// The changed fields of the day tables; the key fields are never changed.
const QList<Veld> kOmzetVelden{
    {"Omzet", Soort::Vier, 2}, {"Gewicht", Soort::Gewicht, 3}, {"Stuks", Soort::Vier, 0}, {"OmzetKlanten", Soort::Vier, 0}};
// Fields of the totals row, which is found by Datum alone. The counts have zero places, so a
// multiplication leaves whole numbers.
const QList<Veld> kTotaalVelden{{"Klanten", Soort::Vier, 0},      {"Transacties", Soort::Vier, 0},
                                {"ZegelBedrag", Soort::Vier, 2},  {"ZegelAantal", Soort::Vier, 0},
                                {"KortingBedrag", Soort::Vier, 2}, {"KortingAantal", Soort::Vier, 0}};

// One table as Corrigeren handles it: lees stands on a source row while doel finds and changes the
// target row. Both must be cursors on the same table, because rows are copied by field position.
struct DagTabel {
    pel::db::Table* lees;
    pel::db::Table* doel;
    QString sleutel; // the key field after Datum; empty for the totals
    const QList<Veld>* velden;
};

// The second key value comes from the row lees stands on, so a source row must be current. Source
// article 12 gives {target day, 12}; the totals table gives just the day.
QVariantList sleutelVan(const DagTabel& t, const QDate& dag) {
    if (t.sleutel.isEmpty())
        return {dag};
    return {dag, t.lees->fieldByName(t.sleutel).value()};
}

// The target row's field combined with the source row's: added (teken 1) or subtracted (-1).
void combineer(pel::db::Table& doel, const pel::db::Table& bron, const Veld& v, int teken) {
    // The caller puts doel in edit mode first and posts afterwards. In ten-thousandths, 100.00
    // less 25.00 is 1000000 - 250000 = 750000, thus 75.00.
    const QString naam = QString::fromLatin1(v.naam);
    pel::db::Field& d = doel.fieldByName(naam);
    const pel::db::Field& b = bron.fieldByName(naam);
    if (v.soort == Soort::Gewicht)
        d.setAsFloat(d.asFloat() + teken * b.asFloat());
    else
        d.setAsDecimal(UitVierPlaatsen(VierPlaatsen(d.asDecimal()) + teken * VierPlaatsen(b.asDecimal())));
}

// The factor text with '.' read as ','; 0 for a text that is no number.
pel::text::Decimal factorVan(const QString& tekst) {
    try {
        return pel::text::strToDecimal(VervangScheiding(tekst, QStringLiteral("."), QStringLiteral(",")));
    } catch (const pel::text::ConversionError&) {
        // Zero stands for failure, so the caller needs one test for a bad text and a typed 0.
        return {};
    }
}

} // namespace

TOmzetCorrectieForm::TOmzetCorrectieForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("OmzetCorrectieForm"));
    setWindowTitle(QStringLiteral("Omzet splitsen"));
    TekstMemo = MaakWaarschuwingMemo(this, KassaIniPad());
    TeCorrigerenDatumEdit = MaakHerstelDatumEdit(this, "TeCorrigerenDatumEdit", QDate());
    CorrigerenMetDatumEdit = MaakHerstelDatumEdit(this, "CorrigerenMetDatumEdit", QDate());
    ActieComboBox = new QComboBox(this);
    ActieComboBox->setObjectName(QStringLiteral("ActieComboBox"));
    // Editable, so other text can stand here; NoInsert keeps it out of the list, and
    // StartenBitBtnClick accepts it only when it equals an entry of kActies.
    ActieComboBox->setEditable(true);
    ActieComboBox->setInsertPolicy(QComboBox::NoInsert);
    ActieComboBox->addItems(kActies);
    FactorEdit = new QLineEdit(QStringLiteral("1"), this);
    FactorEdit->setObjectName(QStringLiteral("FactorEdit"));
    FactorHintLabel = new QLabel(QStringLiteral("b.v. 0,5  of  2"), this);
    FactorHintLabel->setObjectName(QStringLiteral("FactorHintLabel"));
    StartenBitBtn = pel::ui::makeButton(this, "StartenBitBtn", QStringLiteral("Starten"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));

    auto* factor = new QHBoxLayout;
    factor->addWidget(FactorEdit);
    factor->addWidget(FactorHintLabel);
    factor->addStretch(1);
    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("Te corrigeren datum"), TeCorrigerenDatumEdit);
    velden->addRow(QStringLiteral("Corrigeren met datum"), CorrigerenMetDatumEdit);
    velden->addRow(QStringLiteral("Actie"), ActieComboBox);
    velden->addRow(QStringLiteral("Factor"), factor);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(TekstMemo, 1);
    hoofd->addLayout(velden);
    hoofd->addLayout(pel::ui::buttonRow({StartenBitBtn}, {AfsluitenBitBtn}));
    pel::ui::resizeWithinScreen(*this, QSize(440, 380));
    pel::ui::centreOnScreen(*this);
    connect(StartenBitBtn, &QPushButton::clicked, this, &TOmzetCorrectieForm::StartenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TOmzetCorrectieForm::AfsluitenBitBtnClick);
    ensureCreated();
}

// Proposes to correct today with yesterday, two different days, so the check on equal dates passes
// as it stands. The widgets must exist before this runs.
void TOmzetCorrectieForm::FormCreate() {
    const QDate vandaag = pel::ui::clock().now().date();
    TeCorrigerenDatumEdit->setDate(vandaag);
    CorrigerenMetDatumEdit->setDate(vandaag.addDays(-1));
    ActieComboBox->setCurrentIndex(0);
    Factor = 1;
    // Four files, each bound twice: in Corrigeren the plain tables read the source rows and the x
    // tables find and change the target rows. In a multiplication the plain ones do both.
    const std::pair<pel::db::Table*, const char*> tabellen[] = {
        {&KasDgOmzTable, "KasDgOmz.db"}, {&KasDgDivTable, "KasDgDiv.db"},   {&KasDgBedTable, "KasDgBed.db"},
        {&KasDgUurTable, "KasDgUur.db"}, {&xKasDgOmzTable, "KasDgOmz.db"}, {&xKasDgDivTable, "KasDgDiv.db"},
        {&xKasDgBedTable, "KasDgBed.db"}, {&xKasDgUurTable, "KasDgUur.db"}};
    for (const auto& [tabel, naam] : tabellen)
        ZetHerstelTabel(*tabel, QString::fromLatin1(naam));
}

void TOmzetCorrectieForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

void TOmzetCorrectieForm::AfsluitenBitBtnClick() {
    Close();
}

// All checks come before HerstelRun, so refused input leaves the tables untouched.
void TOmzetCorrectieForm::StartenBitBtnClick() {
    // Only an entry of the list is an action (a text typed into it is none).
    const int actie = kActies.indexOf(ActieComboBox->currentText());
    if (actie < 0) {
        pel::ui::dialogs().error(kOnbekendeActie);
        return;
    }
    const bool metBron = actie < 3;
    // The source date is checked just for the three actions that use it; a multiplication runs
    // even when that field holds no valid date.
    for (pel::ui::DateEdit* edit : {TeCorrigerenDatumEdit, CorrigerenMetDatumEdit}) {
        if ((edit == TeCorrigerenDatumEdit || metBron) && !edit->date().isValid()) {
            DatumEditExit(*edit); // "Datum niet juist", the focus kept there
            return;
        }
    }
    // With equal days each row would meet itself: subtracting would bring it to zero, adding would
    // double it, and the third action would find its turnover equal and delete it.
    if (metBron && TeCorrigerenDatumEdit->date() == CorrigerenMetDatumEdit->date()) {
        pel::ui::dialogs().error(kZelfdeDatum);
        return;
    }
    if (!metBron) {
        // The factor is checked before any table is opened.
        const QString tekst = FactorEdit->text();
        if (tekst.trimmed().isEmpty()) {
            pel::ui::dialogs().message(kGeenFactor);
            return;
        }
        // Vermenigvuldigen parses this text again as a decimal, so 0,1 reaches the multiplication
        // without a detour through a double. Factor is set further on, once the value proves to be
        // non-zero.
        FactorTekst = tekst;
        const double factor = factorVan(tekst).toDouble();
        // A factor of 0 would wipe the day's amounts, so it is refused along with unreadable text.
        if (factor == 0) {
            pel::ui::dialogs().message(kOnjuisteFactor);
            return;
        }
        Factor = factor;
    }
    // The second cursors are listed just for Corrigeren, since Vermenigvuldigen does not use them.
    const QList<pel::db::Table*> tabellen =
        metBron ? QList<pel::db::Table*>{&KasDgOmzTable, &KasDgDivTable, &KasDgBedTable, &KasDgUurTable,
                                         &xKasDgOmzTable, &xKasDgDivTable, &xKasDgBedTable, &xKasDgUurTable}
                : QList<pel::db::Table*>{&KasDgOmzTable, &KasDgDivTable, &KasDgBedTable, &KasDgUurTable};
    // Corrigeren and Vermenigvuldigen open no tables themselves; they count on the ones in this
    // list being open by then.
    const bool gedaan = HerstelRun(StartenBitBtn, AfsluitenBitBtn, tabellen, [&] {
        metBron ? Corrigeren(actie) : Vermenigvuldigen();
        return true;
    });
    if (gedaan)
        pel::ui::dialogs().message(kKlaarMelding);
}

// Goes by the source day's rows, so a target row without a counterpart on the source day stays as
// it is. Where the target day lacks the row, subtracting and deleting pass over it and adding
// copies it.
void TOmzetCorrectieForm::Corrigeren(int actie) {
    const QDate doelDag = TeCorrigerenDatumEdit->date();
    const QDate bronDag = CorrigerenMetDatumEdit->date();
    // The field named here must follow Datum in the table's key, because sleutelVan passes the two
    // values in that order.
    const DagTabel tabellen[] = {{&KasDgOmzTable, &xKasDgOmzTable, QStringLiteral("ArtNr"), &kOmzetVelden},
                                 {&KasDgDivTable, &xKasDgDivTable, QString(), &kTotaalVelden},
                                 {&KasDgBedTable, &xKasDgBedTable, QStringLiteral("BedNr"), &kOmzetVelden},
                                 {&KasDgUurTable, &xKasDgUurTable, QStringLiteral("Uur"), &kOmzetVelden}};
    for (const DagTabel& t : tabellen) {
        const bool totalen = t.sleutel.isEmpty();
        if (totalen && actie == 2)
            continue; // the totals rows are no turnover of their own
        // The source day's rows only; the target day's rows are changed through the second cursor.
        t.lees->setRange({bronDag}, {bronDag});
        for (t.lees->first(); !t.lees->eof(); t.lees->next()) {
            pel::db::Table& doel = *t.doel;
            if (!doel.findKey(sleutelVan(t, doelDag))) {
                if (actie != 1)
                    continue;
                // Added to a day that lacks the key: the source row under the target date.
                doel.append();
                // Copied by position, source date included. Datum must therefore be set after this
                // loop, or the row would be posted under the source day again.
                for (int i = 0; i < t.lees->fieldCount(); ++i)
                    doel.field(i).setValue(t.lees->field(i).value());
                doel.fieldByName(QStringLiteral("Datum")).setAsDate(doelDag);
                doel.post();
                continue;
            }
            if (actie == 2) {
                // Compared in ten-thousandths: 12.50 against 12.50 is 125000 on both sides and
                // deletes the target row, 12.51 keeps it. Weight and pieces play no part.
                if (VierPlaatsen(doel.fieldByName(QStringLiteral("Omzet")).asDecimal()) ==
                    VierPlaatsen(t.lees->fieldByName(QStringLiteral("Omzet")).asDecimal()))
                    doel.deleteRecord();
                continue;
            }
            doel.edit();
            for (const Veld& v : *t.velden)
                combineer(doel, *t.lees, v, actie == 0 ? -1 : 1);
            doel.post();
        }
    }
}

// Edits the rows while walking the day's range. The listed fields are not part of the key, so no
// row leaves the range or moves under the cursor.
void TOmzetCorrectieForm::Vermenigvuldigen() {
    const QDate dag = TeCorrigerenDatumEdit->date();
    const pel::text::Decimal factor = factorVan(FactorTekst);
    const std::pair<pel::db::Table*, const QList<Veld>*> tabellen[] = {{&KasDgOmzTable, &kOmzetVelden},
                                                                      {&KasDgDivTable, &kTotaalVelden},
                                                                      {&KasDgBedTable, &kOmzetVelden},
                                                                      {&KasDgUurTable, &kOmzetVelden}};
    for (const auto& [tabel, velden] : tabellen) {
        tabel->setRange({dag}, {dag});
        for (tabel->first(); !tabel->eof(); tabel->next()) {
            tabel->edit();
            for (const Veld& v : *velden) {
                pel::db::Field& f = tabel->fieldByName(QString::fromLatin1(v.naam));
                // An empty field stays empty instead of becoming a stored 0.
                if (f.isNull())
                    continue;
                // Both kinds become a decimal first, so the product can be brought to the field's
                // own places: an Omzet of 12.33 times 0.7 is 8.631 and is stored as 8.63.
                const pel::text::Decimal waarde = v.soort == Soort::Gewicht
                                                      ? pel::text::Decimal::fromDouble(f.asFloat())
                                                      : pel::text::Decimal::fromUnits(VierPlaatsen(f.asDecimal()), 4);
                f.setAsDecimal(Vermenigvuldigd(waarde, factor, v.plaatsen));
            }
            tabel->post();
        }
    }
}
