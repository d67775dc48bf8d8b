/*
 * Sums stored day rows into slots of a period and draws the chosen year against the year before,
 * or the chosen year alone as a pie. An option click, a changed period or an activation leads to
 * Opbouwen, which checks the period, empties GrafiekTotalen, lets the derived window fill it
 * through TelOp and then draws. TelOp reads its tables through LoopDagTabel, where DagenVanGrafiek
 * limits the rows read and PlekVanDag decides whether a row counts and in which slot. The same
 * period kind must go to the summing and the drawing, since each kind has arrays of its own. A
 * derived constructor must call Indelen, because the base only creates the controls.
 */
#include "reports/grafieken.h"

#include "core/alignedit.h"
#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/schermen.h"
#include "platform/report/graph.h"
#include "platform/text/format.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/spinbutton.h"
#include "reports/selectiebox.h"

#include <QChart>
#include <QChartView>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <stdexcept>

// These counts must equal the array sizes in the class: tekenGrafiek loops from 1 to this number
// and slotVan throws beyond the array. A value outside the enum gives 0, so such a loop draws
// nothing.
int TGrafiekTotalen::Slots(TTermijn termijn) {
    switch (termijn) {
    case TTermijn::Dag:
        return 7;
    case TTermijn::Week:
        return 53;
    case TTermijn::VierWeek:
        return 13;
    case TTermijn::Maand:
        return 12;
    }
    return 0;
}

// Assigning a fresh object zeroes the sums of all period kinds, not just the kind in use, so
// nothing of an earlier rebuild with another kind remains.
void TGrafiekTotalen::Leeg() {
    *this = TGrafiekTotalen{};
}

namespace {

// One template serves the four arrays, whose last dimension N differs. The indices are sum, year
// (0 the year before, 1 the chosen one) and slot less one: December, slot 12 of Maand, is at index
// 11.
template <std::size_t N>
double& slotVan(std::array<std::array<std::array<double, N>, 2>, 3>& sommen, TGrafiekSom som, bool gekozen, int slot) {
    // Tested before the conversion to std::size_t, in which slot 0 would become a huge index. Slot
    // 13 is good for VierWeek but throws for Maand.
    if (slot < 1 || slot > int(N))
        throw std::out_of_range("slot");
    return sommen[std::size_t(som)][gekozen ? 1 : 0][std::size_t(slot - 1)];
}

} // namespace

// Returns a reference, so that TelOp can add to the sum in place. Maand leaves the switch and is
// handled by the last return, which gives every path a value.
double& TGrafiekTotalen::Slot(TGrafiekSom som, TTermijn termijn, bool gekozen, int slot) {
    switch (termijn) {
    case TTermijn::Dag:
        return slotVan(Dag, som, gekozen, slot);
    case TTermijn::Week:
        return slotVan(Week, som, gekozen, slot);
    case TTermijn::VierWeek:
        return slotVan(VierWeek, som, gekozen, slot);
    case TTermijn::Maand:
        break;
    }
    return slotVan(Maand, som, gekozen, slot);
}

double TGrafiekTotalen::Slot(TGrafiekSom som, TTermijn termijn, bool gekozen, int slot) const {
    // The cast lets both overloads share one range check and index computation. The other overload
    // only finds the element and changes nothing, and the result here is a copy.
    return const_cast<TGrafiekTotalen*>(this)->Slot(som, termijn, gekozen, slot);
}

// A ratio is made from the sums of the whole slot, not as an average of daily ratios. With a
// turnover of 250, 20 customers and 25 transactions, GemBest is 12.5, TransBedr 10 and TransKlant
// 1.25. All three sums are fetched first, so a wrong slot throws for every measure.
double TGrafiekTotalen::Waarde(TGrafiekMaat maat, TTermijn termijn, bool gekozen, int slot) const {
    const double t = Slot(TGrafiekSom::Omzet, termijn, gekozen, slot);
    const double k = Slot(TGrafiekSom::Klanten, termijn, gekozen, slot);
    const double n = Slot(TGrafiekSom::Transacties, termijn, gekozen, slot);
    switch (maat) {
    case TGrafiekMaat::Omzet:
        return t;
    case TGrafiekMaat::Klanten:
        return k;
    case TGrafiekMaat::Transacties:
        return n;
    case TGrafiekMaat::GemBest:
        return k == 0 ? 0 : t / k;
    case TGrafiekMaat::TransBedr:
        return n == 0 ? 0 : t / n;
    case TGrafiekMaat::TransKlant:
        return k == 0 ? 0 : n / k;
    }
    return 0;
}

// Gives the place of one day, or Telt false when it falls outside both years. Callers must test
// Telt before using Slot: outside the Dag kind the slot is also filled in for days that do not
// count.
TGrafiekPlek PlekVanDag(const QDate& dag, TTermijn termijn, int jaar, int week) {
    TGrafiekPlek plek;
    if (!dag.isValid())
        return plek;
    // In 64 bits the year before can be computed even for the smallest int.
    const qint64 gekozen = jaar;
    qint64 dagJaar = 0;
    switch (termijn) {
    case TTermijn::Dag:
        // The week test of the period block, for the chosen year and for the one before.
        for (const qint64 j : {gekozen, gekozen - 1}) {
            TPeriode p;
            p.Soort = PeriodeSoort::Week;
            p.Jaar = int(j);
            p.Week = week;
            // The limit test comes first, so Bevat is not asked about a year that did not fit in
            // the int of p.Jaar.
            if (j >= std::numeric_limits<int>::min() && p.Bevat(dag)) {
                dagJaar = j;
                plek.Telt = true;
            }
        }
        if (!plek.Telt)
            return plek;
        // Qt numbers Monday 1 to Sunday 7, which is the slot numbering as it stands.
        plek.Slot = dag.dayOfWeek() >= 1 && dag.dayOfWeek() <= 7 ? dag.dayOfWeek() : 7;
        break;
    case TTermijn::Week:
    case TTermijn::VierWeek: {
        // The year must come from WeekJaar and not from the date: a day at the turn of the year
        // can belong to a week of the neighbouring year, and with dag.year() it would land in the
        // right slot of the wrong year.
        dagJaar = WeekJaar(dag);
        const int w = WeekNummer(dag);
        // A week number outside 1 to 53 goes to slot 1, so the slot stays within the Week array.
        const int slot = w >= 1 && w <= 53 ? w : 1;
        // Weeks 1 to 4 give period 1 and week 5 gives (5 - 1) / 4 + 1 = 2. Week 52 gives 13; week
        // 53 would give 14 and is held at 13, so the last period of a long year has five weeks.
        plek.Slot = termijn == TTermijn::Week ? slot : std::min((slot - 1) / 4 + 1, 13);
        break;
    }
    case TTermijn::Maand:
        dagJaar = dag.year();
        plek.Slot = dag.month();
        break;
    }
    // For Dag this confirms what the loop found; for the other kinds it is the only test of the
    // year.
    plek.Telt = dagJaar == gekozen || dagJaar == gekozen - 1;
    plek.Gekozen = dagJaar == gekozen;
    return plek;
}

// Limits what is read, while PlekVanDag still judges each row. A range may therefore be too wide
// but must not leave out a day that counts, and ranges must not overlap, or LoopDagTabel would
// pass a row twice.
std::vector<std::pair<QDate, QDate>> DagenVanGrafiek(TTermijn termijn, int jaar, int week) {
    std::vector<std::pair<QDate, QDate>> dagen;
    if (termijn == TTermijn::Dag) {
        for (const qint64 j : {qint64(jaar) - 1, qint64(jaar)}) {
            // A year outside these bounds is skipped on its own, so chosen year 1 still gives its
            // own week, without one for year 0.
            if (j < 1 || j > 999999)
                continue;
            TPeriode p;
            p.Soort = PeriodeSoort::Week;
            p.Jaar = int(j);
            p.Week = week;
            // A week without a valid first day in that year adds no range.
            if (const QDate eerste = p.EersteDag(); eerste.isValid())
                dagen.emplace_back(eerste, p.LaatsteDag());
        }
        return dagen;
    }
    // A day's week may belong to the year before or after its own; no year 0 in the calendar.
    const qint64 tot = std::clamp<qint64>(qint64(jaar) + 1, 1, 999999);
    // Two years back, because the last days of that December may belong to week 1 of the year
    // before the chosen one. For 2024 the range runs from 20 December 2022 to 12 January 2025.
    const qint64 van = qint64(jaar) - 2;
    if (qint64(jaar) < 0)
        return dagen;
    // When the start would fall before year 1 it becomes 1 January of year 1: chosen year 2 gives
    // van = 0 and takes this branch.
    dagen.emplace_back(van >= 1 ? QDate(int(van), 12, 20) : QDate(1, 1, 1), QDate(int(tot), 1, 12));
    return dagen;
}

// Both tables are indexed by the enum value, so their order must follow TGrafiekMaat and TTermijn.
// GemBest (3) with VierWeek (2) gives "Gemiddelde besteding per klant per 4-week".
QString GrafiekTitel(TGrafiekMaat maat, TTermijn termijn) {
    static const char* const maten[] = {"Omzet",
                                        "Klantenaantal",
                                        "Transacties",
                                        "Gemiddelde besteding per klant",
                                        "Gemiddeld transactiebedrag",
                                        "Aantal transacties per klant"};
    static const char* const termijnen[] = {"dag", "week", "4-week", "maand"};
    return QStringLiteral("%1 per %2")
        .arg(QString::fromLatin1(maten[int(maat)]), QString::fromLatin1(termijnen[int(termijn)]));
}

QString SlotLabel(TTermijn termijn, int slot) {
    static const char* const dagen[] = {"ma", "di", "wo", "do", "vr", "za", "zo"};
    // The bounds protect the array; a weekday slot outside 1 to 7 falls through to its plain
    // number.
    if (termijn == TTermijn::Dag && slot >= 1 && slot <= 7)
        return QString::fromLatin1(dagen[slot - 1]);
    return QString::number(slot);
}

// Thirteen colours cover the weekdays, the months and the 4-week periods. A slot beyond them gives
// an invalid QColor, not an index past the array.
QColor TaartKleur(int slot) {
    static const QColor kleuren[] = {
        {0, 0, 128},   {0, 0, 255},   {0, 255, 255}, {255, 0, 0}, {128, 0, 0},   {128, 0, 128}, {128, 128, 128},
        {0, 128, 0},   {255, 255, 0}, {0, 255, 0},   {255, 0, 255}, {128, 128, 0}, {0, 128, 128},
    };
    return slot >= 1 && slot <= 13 ? kleuren[slot - 1] : QColor();
}

namespace {

// The two year colours are shared by the bars and the lines, so a year keeps its colour when the
// kind of chart changes.
const QColor kVorigJaar(0, 0, 128);
const QColor kGekozenJaar(255, 0, 0);

// The old forms' "MS Sans Serif" is the desktop's sans font, at the same 13 pixels.
QFont vensterLetter() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(13);
    return f;
}

QFont arial(bool vet) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(vet);
    return f;
}

// The text of a control in its colour, while it is enabled (a disabled one stays grey).
void zetTekstKleur(QWidget* w, const QColor& kleur) {
    QPalette p = w->palette();
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::WindowText, kleur);
    w->setPalette(p);
}

} // namespace

// A Qt palette passes on to child widgets, so colouring the box alone would turn its buttons teal
// as well; the loop sets them back to black. Buttons added to the box after this call are not
// reached by it.
void KleurGrafiekBox(QGroupBox* box) {
    zetTekstKleur(box, QColor(0, 128, 128));
    for (QRadioButton* r : box->findChildren<QRadioButton*>())
        zetTekstKleur(r, Qt::black);
}

namespace {

} // namespace

TGrafiekVenster::TGrafiekVenster(const char* naam, const QString& titel, QWidget* parent)
    : pel::ui::Form(parent) {
    setObjectName(QString::fromLatin1(naam));
    setWindowTitle(titel);
    setFont(vensterLetter());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    // A changed period runs a full rebuild, which calls the pure virtual TelOp. The callback must
    // therefore not fire before the derived window has been constructed.
    Periode = PeriodeSelectie::InGroupBox(*this, "PeriodeGroupBox", QStringLiteral("Periode"),
                                          {.RadioKnoppen = false, .NaWijziging = [this] { Opbouwen(); }});
    PeriodeGroupBox = Periode->Box;

    const TKeuzeBox termijn = MaakKeuzeBox(this, "TermijnGroupBox", QStringLiteral("Termijn"),
                                           {{"DagRadioButton", "Dag"},
                                            {"WeekRadioButton", "Week"},
                                            {"VierWeekRadioButton", "4-week"},
                                            {"MaandRadioButton", "Maand"}},
                                           true);
    TermijnGroupBox = termijn.Box;
    // Knoppen is taken to follow the order of the list passed above, here and for the two boxes
    // below. Moving an entry in a list means moving its index too.
    DagRadioButton = termijn.Knoppen[0];
    WeekRadioButton = termijn.Knoppen[1];
    VierWeekRadioButton = termijn.Knoppen[2];
    MaandRadioButton = termijn.Knoppen[3];

    const TKeuzeBox selectie = MaakKeuzeBox(this, "SelectieGroupBox", QStringLiteral("Selectie"),
                                            {{"OmzetRadioButton", "Omzet"},
                                             {"KlantenAantalRadioButton", "Klanten"},
                                             {"TransactiesRadioButton", "Transacties"},
                                             {"GemBestRadioButton", "Gem. best. p. kl."},
                                             {"TransBedrRadioButton", "Trans. bedrag"},
                                             {"TransKlantRadioButton", "Trans. p. klant"}},
                                            true);
    SelectieGroupBox = selectie.Box;
    OmzetRadioButton = selectie.Knoppen[0];
    KlantenAantalRadioButton = selectie.Knoppen[1];
    TransactiesRadioButton = selectie.Knoppen[2];
    GemBestRadioButton = selectie.Knoppen[3];
    TransBedrRadioButton = selectie.Knoppen[4];
    TransKlantRadioButton = selectie.Knoppen[5];

    const TKeuzeBox soort = MaakKeuzeBox(this, "SoortGroupBox", QStringLiteral("Soort grafiek"),
                                         {{"StaafRadioButton", "Staaf"},
                                          {"LijnRadioButton", "Lijn"},
                                          {"TaartRadioButton", "Taart"}},
                                         true);
    SoortGroupBox = soort.Box;
    StaafRadioButton = soort.Knoppen[0];
    LijnRadioButton = soort.Knoppen[1];
    TaartRadioButton = soort.Knoppen[2];

    for (QGroupBox* box : {PeriodeGroupBox, TermijnGroupBox, SelectieGroupBox, SoortGroupBox})
        KleurGrafiekBox(box);

    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    OmzetChart = new QChartView(chart, this); // the view owns the chart
    OmzetChart->setObjectName(QStringLiteral("OmzetChart"));
    OmzetChart->setRenderHint(QPainter::Antialiasing);
    OmzetChart->setFrameShape(QFrame::NoFrame);
    OmzetChart->setMinimumSize(200, 150);
    OmzetGrafiek = new pel::report::Graph(chart);
    pel::report::ChartLook look;
    look.frameVisible = false;
    look.backWallVisible = false;
    look.topMargin = 2;
    look.titleFont = arial(true);
    look.titleColour = Qt::red;
    look.legendAlignment = Qt::AlignTop;
    look.legendFont = arial(false);
    look.legendColour = Qt::black;
    look.legendMaxRows = 13;
    look.legendShadow = 1;
    OmzetGrafiek->setLook(look);

    // Paired by index with knoppen below: both arrays and the count of 13 in the loop must change
    // together, or a button gets another button's handler.
    void (TGrafiekVenster::*handlers[])() = {
        &TGrafiekVenster::DagRadioButtonClick,          &TGrafiekVenster::WeekRadioButtonClick,
        &TGrafiekVenster::VierWeekRadioButtonClick,     &TGrafiekVenster::MaandRadioButtonClick,
        &TGrafiekVenster::OmzetRadioButtonClick,        &TGrafiekVenster::KlantenAantalRadioButtonClick,
        &TGrafiekVenster::TransactiesRadioButtonClick,  &TGrafiekVenster::GemBestRadioButtonClick,
        &TGrafiekVenster::TransBedrRadioButtonClick,    &TGrafiekVenster::TransKlantRadioButtonClick,
        &TGrafiekVenster::StaafRadioButtonClick,        &TGrafiekVenster::LijnRadioButtonClick,
        &TGrafiekVenster::TaartRadioButtonClick,
    };
    QRadioButton* knoppen[] = {DagRadioButton,           WeekRadioButton,        VierWeekRadioButton,
                               MaandRadioButton,         OmzetRadioButton,       KlantenAantalRadioButton,
                               TransactiesRadioButton,   GemBestRadioButton,     TransBedrRadioButton,
                               TransKlantRadioButton,    StaafRadioButton,       LijnRadioButton,
                               TaartRadioButton};
    for (int i = 0; i < 13; ++i)
        connect(knoppen[i], &QRadioButton::clicked, this, handlers[i]);

    KasDgOmzTable.setObjectName(QStringLiteral("KasDgOmzTable"));
}

TGrafiekVenster::~TGrafiekVenster() = default;

// To be called once, from the derived constructor, since a widget accepts only one layout. The
// chart alone has a stretch factor and so takes the height the three rows of options leave over.
void TGrafiekVenster::Indelen(QWidget* rechtsOnder) {
    auto* hoofd = new QVBoxLayout(this);
    hoofd->setContentsMargins(5, 3, 6, 5);
    hoofd->setSpacing(2);
    auto* boven = new QHBoxLayout;
    boven->addWidget(PeriodeGroupBox);
    boven->addStretch();
    boven->addWidget(TermijnGroupBox);
    hoofd->addLayout(boven);
    hoofd->addWidget(SelectieGroupBox);
    auto* onder = new QHBoxLayout;
    onder->addWidget(SoortGroupBox);
    onder->addStretch();
    onder->addWidget(rechtsOnder);
    hoofd->addLayout(onder);
    hoofd->addWidget(OmzetChart, 1);
    for (QGroupBox* box : {PeriodeGroupBox, TermijnGroupBox, SelectieGroupBox, SoortGroupBox})
        box->layout()->setContentsMargins(6, 2, 6, 2);

    // The designed client area, smaller where the screen is (the program runs from 800x600 up).
    pel::ui::resizeWithinScreen(*this, QSize(780, 561));
    // Fixes the size actually reached, which on a small screen may be less than the one asked for.
    // This has to follow the resizing.
    setFixedSize(size());
    pel::ui::centreOnScreen(*this);
}

// Qt's setTabOrder puts the second widget after the first, so the pairs must form a chain: a-b,
// b-c, c-d. One radio button stands for each option box. The loop starts at 1 because each step
// looks back one place.
void TGrafiekVenster::TabVolgorde(std::initializer_list<QWidget*> naOpties) {
    std::vector<QWidget*> volgorde = {Periode->JaarEdit,       Periode->JaarSpinButton, Periode->WeeknrEdit,
                                      Periode->WeekSpinButton, DagRadioButton,          OmzetRadioButton,
                                      StaafRadioButton};
    volgorde.insert(volgorde.end(), naOpties);
    for (std::size_t i = 1; i < volgorde.size(); ++i)
        setTabOrder(volgorde[i - 1], volgorde[i]);
}

// Dag has no test of its own and is also the answer when no button is checked; Maat and Soort fall
// back in the same way on Omzet and Staaf.
TTermijn TGrafiekVenster::Termijn() const {
    if (WeekRadioButton->isChecked())
        return TTermijn::Week;
    if (VierWeekRadioButton->isChecked())
        return TTermijn::VierWeek;
    if (MaandRadioButton->isChecked())
        return TTermijn::Maand;
    return TTermijn::Dag;
}

TGrafiekMaat TGrafiekVenster::Maat() const {
    const std::pair<QRadioButton*, TGrafiekMaat> maten[] = {
        {KlantenAantalRadioButton, TGrafiekMaat::Klanten}, {TransactiesRadioButton, TGrafiekMaat::Transacties},
        {GemBestRadioButton, TGrafiekMaat::GemBest},       {TransBedrRadioButton, TGrafiekMaat::TransBedr},
        {TransKlantRadioButton, TGrafiekMaat::TransKlant},
    };
    for (const auto& [knop, maat] : maten)
        if (knop->isChecked())
            return maat;
    return TGrafiekMaat::Omzet;
}

TGrafiekSoort TGrafiekVenster::Soort() const {
    if (LijnRadioButton->isChecked())
        return TGrafiekSoort::Lijn;
    if (TaartRadioButton->isChecked())
        return TGrafiekSoort::Taart;
    return TGrafiekSoort::Staaf;
}

// The flag is read here but not cleared: activations go on being skipped until a changed option
// runs Opbouwen or BouwBijActivering resets it.
void TGrafiekVenster::FormActivate() {
    // Not when the message of a refused rebuild has just closed (it activates the window again):
    // the user corrects the field first.
    if (geweigerd_)
        return;
    Opbouwen();
}

void TGrafiekVenster::FormClose(pel::ui::CloseAction& action) {
    // LoopDagTabel closes the table after each pass, so this matters only for a table left open in
    // some other way.
    if (KasDgOmzTable.active())
        KasDgOmzTable.close();
    action = pel::ui::CloseAction::caFree;
}

// The order keeps a refused period harmless: nothing is emptied or drawn before the check has
// passed, so the sums and the chart stay a matching pair.
void TGrafiekVenster::Opbouwen() {
    geweigerd_ = false;
    bool goed = false;
    // A conversion error leaves goed false and so counts as a refusal, just like a check that
    // returns false.
    try {
        goed = Periode->ControleerPeriode();
    } catch (const pel::text::ConversionError&) {
        // A pasted text that is no number: its change has gone to the error handler already.
    }
    if (!goed) {
        geweigerd_ = true;
        return;
    }
    GrafiekTotalen.Leeg();
    // Read once and used for both steps; drawing another kind than the one summed would show empty
    // slots.
    const TTermijn termijn = Termijn();
    TelOp(termijn);
    tekenGrafiek(termijn, Maat(), Soort());
}

void TGrafiekVenster::LoopDagTabel(pel::db::Table& dag, TTermijn termijn,
                                   const std::function<void(const TGrafiekPlek&)>& rij) {
    if (!dag.active())
        dag.open();
    // Runs on every way out, also when rij throws. The range is lifted before the table closes, so
    // it does not carry over into the next pass.
    const auto sluiten = qScopeGuard([&dag] {
        dag.cancelRange();
        dag.close();
    });
    // Looked up once for all rows, after opening. The reference is used only within this pass,
    // before the guard closes the table.
    pel::db::Field& datum = dag.fieldByName(QStringLiteral("Datum"));
    const int jaar = Periode->GekozenJaar, week = Periode->GekozenWeek;
    // Walks whatever range is set at that moment. Starting with first() puts each new range at its
    // beginning, and PlekVanDag drops the rows that lie in the range but count for neither year.
    const auto loop = [&] {
        for (dag.first(); !dag.eof(); dag.next())
            if (const TGrafiekPlek plek = PlekVanDag(datum.asDate(), termijn, jaar, week); plek.Telt)
                rij(plek);
    };
    // No range is set here, so PlekVanDag alone selects the rows.
    if (Leeswijze == TLeeswijze::AlleRijen) {
        loop();
        return;
    }
    for (const auto& [van, tot] : DagenVanGrafiek(termijn, jaar, week)) {
        // Both bounds apply to the leading key field, Datum, so all rows of a day come along
        // whatever the rest of their key is.
        dag.setRange({van}, {tot});
        loop();
    }
}

void TGrafiekVenster::tekenGrafiek(TTermijn termijn, TGrafiekMaat maat, TGrafiekSoort soort) {
    using pel::report::SeriesKind;
    pel::report::Graph& g = *OmzetGrafiek;
    // In 64 bits, so that jaar - 1 in the titles cannot overflow.
    const qint64 jaar = Periode->GekozenJaar;
    // Comes before any return, so a measure without data shows its new title above an empty chart
    // and not the old series.
    g.clearSeries();
    const SeriesKind kind = soort == TGrafiekSoort::Staaf  ? SeriesKind::Bar
                            : soort == TGrafiekSoort::Lijn ? SeriesKind::Line
                                                           : SeriesKind::Pie;
    // The second title line names the years shown: "2023 - 2024" for bars and lines, "2024" for a
    // pie.
    g.setTitleLines({Titel(maat, termijn), soort == TGrafiekSoort::Taart
                                               ? QString::number(jaar)
                                               : QStringLiteral("%1 - %2").arg(jaar - 1).arg(jaar)});
    if (!HeeftGegevens(maat))
        return;
    const int aantal = TGrafiekTotalen::Slots(termijn);
    if (soort == TGrafiekSoort::Taart) {
        const int s = g.addSeries(kind);
        g.setSeriesTitle(s, QString::number(jaar));
        g.setSeriesColour(s, kGekozenJaar);
        // The week kind gets a pie series without points: it has 53 slots, while TaartKleur has
        // colours for 13.
        if (termijn != TTermijn::Week)
            for (int slot = 1; slot <= aantal; ++slot)
                g.addPoint(s, GrafiekTotalen.Waarde(maat, termijn, true, slot), SlotLabel(termijn, slot),
                           TaartKleur(slot));
        return;
    }
    // The year before is added first and the chosen year second.
    for (const bool gekozen : {false, true}) {
        const QColor kleur = gekozen ? kGekozenJaar : kVorigJaar;
        const int s = g.addSeries(kind);
        g.setSeriesTitle(s, QString::number(gekozen ? jaar : jaar - 1));
        g.setSeriesColour(s, kleur);
        g.setMarksVisible(s, false);
        // Slots with a sum of 0 get a point too, so both years have the same number of points and
        // the same slot stands at the same position in each.
        for (int slot = 1; slot <= aantal; ++slot)
            g.addPoint(s, GrafiekTotalen.Waarde(maat, termijn, gekozen, slot), SlotLabel(termijn, slot), kleur);
    }
}

TGrafiekenForm::TGrafiekenForm(QWidget* parent)
    : TGrafiekVenster("GrafiekenForm", QStringLiteral("Grafieken"), parent) {
    // Has to exist before Indelen, which places it in the third row, and before TabVolgorde, which
    // puts it after the option boxes.
    KassaGroepBitBtn = pel::ui::makeButton(this, "KassaGroepBitBtn", QStringLiteral("Per kassagroep"));
    KassaGroepBitBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    KassaGroepBitBtn->setLayoutDirection(Qt::RightToLeft); // the picture right of the text
    Indelen(KassaGroepBitBtn);
    TabVolgorde({KassaGroepBitBtn, OmzetChart});
    connect(KassaGroepBitBtn, &QPushButton::clicked, this, &TGrafiekenForm::KassaGroepBitBtnClick);
    KasDgDivTable.setObjectName(QStringLiteral("KasDgDivTable"));
    ensureCreated();
}

// Needs an existing HoofdDataModule, whose session and database both tables use. The tables are
// only set up here, including the one inherited from the base; LoopDagTabel opens them for each
// pass.
void TGrafiekenForm::FormCreate() {
    for (pel::db::Table* t : {&KasDgOmzTable, &KasDgDivTable}) {
        t->setSession(&HoofdDataModule->RuvoSession);
        t->setDatabase(&HoofdDataModule->RuvoDatabase);
    }
    KasDgOmzTable.setTableName(QStringLiteral("KasDgOmz.db"));
    KasDgDivTable.setTableName(QStringLiteral("KasDgDiv.db"));
}

// Closes the table this class adds; the base then closes its own and sets the close action.
void TGrafiekenForm::FormClose(pel::ui::CloseAction& action) {
    if (KasDgDivTable.active())
        KasDgDivTable.close();
    TGrafiekVenster::FormClose(action);
}

void TGrafiekenForm::KassaGroepBitBtnClick() {
    // Must precede Toon: this window can be activated as the other one closes, and a refusal still
    // on record would then stop the rebuild.
    BouwBijActivering(); // this window rebuilds when the group window closes
    TSchermen::Programma().Toon(QStringLiteral("GrafiekenPerOmzetGroepForm"), TOpening::Gewoon, this);
}

// Two passes, one for each table, use the same PlekVanDag rule, so turnover, customers and
// transactions of a day meet in the same slot and Waarde can divide them.
void TGrafiekenForm::TelOp(TTermijn termijn) {
    pel::db::Field* omzet = nullptr;
    LoopDagTabel(KasDgOmzTable, termijn, [&](const TGrafiekPlek& plek) {
        // The field is fetched at the first counted row, when LoopDagTabel has the table open. The
        // pointer is local because the table closes after the pass, and each rebuild looks it up
        // again.
        if (!omzet)
            omzet = &KasDgOmzTable.fieldByName(QStringLiteral("Omzet"));
        GrafiekTotalen.Slot(TGrafiekSom::Omzet, termijn, plek.Gekozen, plek.Slot) += omzet->asFloat();
    });
    pel::db::Field* klanten = nullptr;
    pel::db::Field* transacties = nullptr;
    LoopDagTabel(KasDgDivTable, termijn, [&](const TGrafiekPlek& plek) {
        // Both pointers are set together, so testing one is enough.
        if (!klanten) {
            klanten = &KasDgDivTable.fieldByName(QStringLiteral("Klanten"));
            transacties = &KasDgDivTable.fieldByName(QStringLiteral("Transacties"));
        }
        GrafiekTotalen.Slot(TGrafiekSom::Klanten, termijn, plek.Gekozen, plek.Slot) += klanten->asFloat();
        GrafiekTotalen.Slot(TGrafiekSom::Transacties, termijn, plek.Gekozen, plek.Slot) += transacties->asFloat();
    });
}

QString TGrafiekenForm::Titel(TGrafiekMaat maat, TTermijn termijn) const {
    // The one title of the table that ends so.
    if (maat == TGrafiekMaat::Transacties && termijn == TTermijn::Dag)
        return QStringLiteral("Transacties per dag van");
    return GrafiekTitel(maat, termijn);
}
