/*
 * Posts one week of till figures to the two tables of the business monitor: KsKOmWkW.db with a row
 * per till group and KsPerSt.db with a row per week. The button handler checks the period, takes
 * the work table slot and runs doorboeken, which adds up the day tables in memory, writes the
 * group sums to TempKOH.db and then fills both monitor tables in one transaction. Sums stay
 * unrounded until they are posted. The flag loopt_ blocks a second posting and the closing of the
 * window while this runs, and must be down again before the handler closes the window itself.
 */
#include "export/weekcijfers.h"

#include "core/dagtabellen.h"
#include "core/hoofddatamodule.h"
#include "core/tabeldefinities.h"
#include "core/werktabelslot.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QVBoxLayout>

#include <map>

const QString TWeekNaarBedrijfsMonitorForm::kDoorgeboekt =
    QStringLiteral("Weekcijfers zijn doorgeboekt! Programma wordt afgesloten");

namespace {

// The sums of one till group over the week: money and pieces in fixed point, the weight as read.
struct TGroepSom {
    // Whole units of a ten-thousandth, so adding many day rows gives no rounding drift: 12.50 is
    // held as 125000.
    qint64 Omzet = 0;
    double Gewicht = 0;
    qint64 Stuks = 0;
};

// Serves the sums of pieces, customers and transactions as well as money, since all of them are
// gathered in the same units.
pel::text::Decimal alsGeld(qint64 eenheden) {
    return pel::text::Decimal::fromUnits(eenheden, 4); // the units of SomEenheden
}

} // namespace

TWeekNaarBedrijfsMonitorForm::TWeekNaarBedrijfsMonitorForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("WeekNaarBedrijfsMonitorForm"));
    setWindowTitle(QStringLiteral("Weekcijfers naar Bedrijfsmonitor"));
    // Lets the form see keys before the focused control does, so that FormKeyDown can pass them to
    // the period selection.
    KeyPreview = true;
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    Periode =
        PeriodeSelectie::InGroupBox(*this, "WeekGroupBox", QStringLiteral("Week"), {.RadioKnoppen = false});
    WeekGroupBox = Periode->Box;
    DoorboekenBitBtn = pel::ui::makeButton(this, "DoorboekenBitBtn", QStringLiteral("&Doorboeken"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(WeekGroupBox);
    hoofd->addLayout(pel::ui::buttonRow({DoorboekenBitBtn}, {AfsluitenBitBtn}));
    hoofd->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    pel::ui::centreOnScreen(*this);

    connect(DoorboekenBitBtn, &QPushButton::clicked, this,
            &TWeekNaarBedrijfsMonitorForm::DoorboekenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this,
            &TWeekNaarBedrijfsMonitorForm::AfsluitenBitBtnClick);
    ensureCreated();
}

void TWeekNaarBedrijfsMonitorForm::FormCreate() {
    for (pel::db::Table* t :
         {&KasDgOmzTable, &ArtTable, &KasDgDivTable, &TempTable, &KsKOmWkWTable, &KsPerStTable}) {
        t->setSession(&HoofdDataModule->RuvoSession);
        t->setDatabase(&HoofdDataModule->RuvoDatabase);
    }
    KasDgOmzTable.setTableName(QStringLiteral("KasDgOmz.db"));
    ArtTable.setTableName(QStringLiteral("art.DB"));
    ArtTable.setIndexFieldNames(QStringLiteral("Kode"));
    KasDgDivTable.setTableName(QStringLiteral("KasDgDiv.db"));
    TempTable.setTableName(QStringLiteral("TempKOH.db"));
    KsKOmWkWTable.setTableName(QStringLiteral("KsKOmWkW.db"));
    KsPerStTable.setTableName(QStringLiteral("ksperst.DB"));
}

// Refuses to close during a posting, because FormClose would close the tables doorboeken is
// working with.
void TWeekNaarBedrijfsMonitorForm::FormCloseQuery(bool& canClose) {
    if (loopt_)
        canClose = false;
}

void TWeekNaarBedrijfsMonitorForm::FormClose(pel::ui::CloseAction& action) {
    for (pel::db::Table* t :
         {&KasDgOmzTable, &ArtTable, &KasDgDivTable, &TempTable, &KsKOmWkWTable, &KsPerStTable})
        if (t->active())
            t->close();
    action = pel::ui::CloseAction::caFree;
}

void TWeekNaarBedrijfsMonitorForm::FormKeyDown(QKeyEvent* event) {
    Periode->FormKeyDown(event);
}

void TWeekNaarBedrijfsMonitorForm::AfsluitenBitBtnClick() {
    Close();
}

// Rounds to a whole number by way of text: 1234.7 becomes "1235" and then 1235. The final 0 in the
// pattern makes a zero sum come out as "0" and not as an empty text, which could not be read back
// as a number.
double TWeekNaarBedrijfsMonitorForm::Afgerond(const pel::text::Decimal& waarde) {
    return pel::text::strToFloat(pel::text::formatDecimal(QStringLiteral("######0"), waarde));
}

// For the weights, which are summed as floating point and have no Decimal.
double TWeekNaarBedrijfsMonitorForm::Afgerond(double waarde) {
    return pel::text::strToFloat(pel::text::formatFloat(QStringLiteral("######0"), waarde));
}

// Runs before the work table is made as well as after the posting, so a table left by a run that
// broke off does not get in the way of the next one.
void TWeekNaarBedrijfsMonitorForm::DestroyTables() {
    try {
        if (TempTable.active())
            TempTable.close();
        TempTable.deleteTable();
    } catch (const pel::db::EngineError&) {
        // Not there: nothing to delete.
    }
}

void TWeekNaarBedrijfsMonitorForm::PrepareTables() {
    TempTable.fieldDefsForCreate() = *ZoekTabelDefinitie(TempTable.tableName());
    TempTable.createTable();
}

void TWeekNaarBedrijfsMonitorForm::DoorboekenBitBtnClick() {
    if (loopt_ || !Periode->ControleerPeriode())
        return;
    // Held from before TempKOH.db is made until after it is deleted; if it cannot be taken,
    // nothing is posted.
    TWerkTabelSlot slot;
    if (!slot.Neem())
        return;
    {
        // The window keeps painting meanwhile; a second posting or a close waits for its end.
        loopt_ = true;
        const pel::ui::HourglassCursor zandloper;
        // Lowers the flag when doorboeken throws, too; otherwise the window could never be closed
        // again. The block ends before the message, so the normal cursor is back by then and
        // FormCloseQuery lets the Close below through.
        const auto klaar = qScopeGuard([this] { loopt_ = false; });
        doorboeken();
    }
    pel::ui::dialogs().message(kDoorgeboekt);
    DestroyTables();
    slot.GeefVrij();
    Close();
}

void TWeekNaarBedrijfsMonitorForm::doorboeken() {
    // Taken once, so that both day tables and both monitor tables are handled for the same week.
    const TPeriode week = Periode->Periode();
    const int jaar = week.Jaar;
    const int weekNr = week.Week;
    DestroyTables();
    PrepareTables();

    // The week's turnover per till group, into TempKOH.db.
    std::map<int, TGroepSom> groepen;
    {
        ArtTable.open();
        // The articles are read into memory once, so that finding the group of a turnover row
        // needs no table access.
        const TPassArtikelen artikelen = LeesArtikelen(ArtTable);
        ArtTable.close();
        pel::db::Field *artNr = nullptr, *omzet = nullptr, *gewicht = nullptr, *stuks = nullptr;
        LoopDagenVanPeriode(KasDgOmzTable, week, true, [&] {
            // The fields are looked up at the first row and then reused, which saves a search by
            // name for every row. This relies on the table staying open during the whole loop.
            if (!artNr) {
                artNr = &KasDgOmzTable.fieldByName(QStringLiteral("ArtNr"));
                omzet = &KasDgOmzTable.fieldByName(QStringLiteral("Omzet"));
                gewicht = &KasDgOmzTable.fieldByName(QStringLiteral("Gewicht"));
                stuks = &KasDgOmzTable.fieldByName(QStringLiteral("Stuks"));
            }
            const TPassArtikel* artikel = artikelen.Vind(int(artNr->asInteger()));
            // An article that is not found counts under group 99, so its turnover is not lost from
            // the week total. A group's first row creates its entry with zero sums; 12.50 and 7.50
            // in group 3 make 125000 + 75000 = 200000 units, or 20.
            TGroepSom& som = groepen[artikel ? artikel->ArtikelgroepKassa : 99];
            som.Omzet += SomEenheden(omzet->asFloat());
            som.Gewicht += gewicht->asFloat();
            som.Stuks += SomEenheden(stuks->asFloat());
        });
    }
    qint64 weekOmzet = 0;
    double weekGewicht = 0;
    {
        TempTable.open();
        // Declared before the transaction and therefore run after it has ended, also when an
        // exception leaves the block.
        const auto sluiten = qScopeGuard([this] { TempTable.close(); });
        pel::db::Transaction werk(TempTable.session(), {TempTable.filePath()});
        for (const auto& [groep, som] : groepen) {
            TempTable.append();
            TempTable.fieldByName(QStringLiteral("HfdGroep")).setValue(groep);
            TempTable.fieldByName(QStringLiteral("Omzet")).setValue(UitSomEenheden(som.Omzet));
            TempTable.fieldByName(QStringLiteral("Gewicht")).setValue(som.Gewicht);
            TempTable.fieldByName(QStringLiteral("Stuks")).setValue(UitSomEenheden(som.Stuks));
            TempTable.post();
            // The week totals are built in the loop that fills TempKOH.db, and the week row at the
            // end needs them.
            weekOmzet += som.Omzet;
            weekGewicht += som.Gewicht;
        }
        werk.commit();
    }

    // The week's customers and transactions.
    qint64 klanten = 0, transacties = 0;
    {
        pel::db::Field *dagKlanten = nullptr, *dagTransacties = nullptr;
        LoopDagenVanPeriode(KasDgDivTable, week, true, [&] {
            if (!dagKlanten) {
                dagKlanten = &KasDgDivTable.fieldByName(QStringLiteral("Klanten"));
                dagTransacties = &KasDgDivTable.fieldByName(QStringLiteral("Transacties"));
            }
            // Counts use the same units as money, so they have to go back through alsGeld before
            // posting.
            klanten += SomEenheden(dagKlanten->asFloat());
            transacties += SomEenheden(dagTransacties->asFloat());
        });
    }

    // Both monitor tables in one transaction.
    KsKOmWkWTable.open();
    KsPerStTable.open();
    // Comes before the transaction for the same reason as above: the tables close after it has
    // ended.
    const auto sluiten = qScopeGuard([this] {
        KsKOmWkWTable.close();
        KsPerStTable.close();
    });
    pel::db::Transaction boeking(HoofdDataModule->RuvoSession,
                                 {KsKOmWkWTable.filePath(), KsPerStTable.filePath()});
    pel::db::Field& groepVeld = KsKOmWkWTable.fieldByName(QStringLiteral("Groep"));
    // Group rows carry no customer count, which is kept per week only. Their Transacties field
    // receives the pieces sold in the group.
    const auto zetGroep = [this](double omzet, double transacties, double kg) {
        KsKOmWkWTable.fieldByName(QStringLiteral("Omzet")).setValue(omzet);
        KsKOmWkWTable.fieldByName(QStringLiteral("Klanten")).setValue(0.0);
        KsKOmWkWTable.fieldByName(QStringLiteral("Transacties")).setValue(transacties);
        KsKOmWkWTable.fieldByName(QStringLiteral("Kg")).setValue(kg);
    };
    // The week's group rows that have no turnover now keep their place with zero figures.
    QList<int> zonderOmzet;
    // The groups are collected first and changed after the range is lifted, so that no row is
    // edited while the loop walks over it. If the week has rows for groups 1, 2 and 5 and there is
    // now turnover in 1, 5 and 99, then 2 is set to zero, 1 and 5 are overwritten and 99 is added.
    KsKOmWkWTable.setRange({jaar, weekNr}, {jaar, weekNr});
    for (KsKOmWkWTable.first(); !KsKOmWkWTable.eof(); KsKOmWkWTable.next())
        if (groepen.find(int(groepVeld.asInteger())) == groepen.end())
            zonderOmzet << int(groepVeld.asInteger());
    KsKOmWkWTable.cancelRange();
    for (int groep : zonderOmzet) {
        if (!KsKOmWkWTable.findKey({jaar, weekNr, groep}))
            continue;
        KsKOmWkWTable.edit();
        zetGroep(0, 0, 0);
        KsKOmWkWTable.post();
    }
    for (const auto& [groep, som] : groepen) {
        // Existing figures are replaced, not added to, so posting the same week again does not
        // double them.
        if (KsKOmWkWTable.findKey({jaar, weekNr, groep})) {
            KsKOmWkWTable.edit();
        } else {
            KsKOmWkWTable.append();
            KsKOmWkWTable.fieldByName(QStringLiteral("Jaar")).setValue(jaar);
            KsKOmWkWTable.fieldByName(QStringLiteral("WeekNr")).setValue(weekNr);
            groepVeld.setValue(groep);
        }
        zetGroep(Afgerond(alsGeld(som.Omzet)), Afgerond(alsGeld(som.Stuks)), Afgerond(som.Gewicht));
        KsKOmWkWTable.post();
    }
    // An optional callback, run after the group rows are posted and before the week row, while the
    // transaction is still open.
    if (TussenDeTabellen)
        TussenDeTabellen();

    const auto veld = [this](const char* naam) -> pel::db::Field& {
        return KsPerStTable.fieldByName(QString::fromLatin1(naam));
    };
    // An existing week row keeps its other turnover, purchases, remark and VAT percentages; only a
    // new row gets these starting values.
    if (KsPerStTable.findKey({jaar, weekNr})) {
        KsPerStTable.edit();
    } else {
        KsPerStTable.append();
        veld("Jaar").setValue(jaar);
        veld("WeekNr").setValue(weekNr);
        veld("OmzetOverig").setValue(0.0);
        veld("Inkopen").setValue(0.0);
        veld("Opmerking").setValue(QString());
        veld("PercBtwWk").setValue(6.0);
        veld("PercBtwOv").setValue(6.0);
    }
    // Rounded from the unrounded total, so it can differ from the sum of the group rows: two
    // groups of 10.4 are posted as 10 each, but the week as 20.8, rounded to 21.
    veld("OmzetWinkel").setValue(Afgerond(alsGeld(weekOmzet)));
    veld("KlantenAantal").setValue(Afgerond(alsGeld(klanten)));
    veld("AantalTransacties").setValue(Afgerond(alsGeld(transacties)));
    veld("KgStuks").setValue(Afgerond(weekGewicht));
    KsPerStTable.post();
    // Comes last, so that an exception on the way leaves neither table with a committed half of
    // the week.
    boeking.commit();
}
