/*
 * Ranks the PLUs of a period by turnover, weight or pieces and prints the most or least sold of
 * them. Afdrukken drives the run: it checks the input, takes the work-table slot, makes TempKOA.db
 * anew, loads the articles, lets vulWerkTabel write a row per PLU and bepaalOmzetBasis total the
 * rows to be printed, and then runs the report on this window. The ranking lies in Waarde, which
 * holds the chosen measure, negated for most sold, so that one ascending index serves both
 * directions. Turnover, pieces and transactions are summed in whole units of 1/10000, weight as a
 * double.
 */
#include "reports/omzetanalyse.h"

#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/login.h"
#include "core/tabeldefinities.h"
#include "core/werktabelslot.h"
#include "platform/db/session.h"
#include "platform/system/inifile.h"
#include "platform/text/format.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/formbuilder.h"
#include "reports/analyserapport.h"
#include "reports/omzetrapporten.h"
#include "reports/omzetten.h"
#include "reports/selectiebox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

TOmzetAnalyseForm* OmzetAnalyseForm = nullptr;

const QString TOmzetAnalyseForm::kAantalInvullen = QStringLiteral("Aantal invullen a.u.b. !");

TOmzetAnalyseForm::TOmzetAnalyseForm(QWidget* parent)
    : TOmzetVenster("OmzetAnalyseForm", QStringLiteral("Omzetanalyse"), parent) {
    MeestMinstGroupBox = new QGroupBox(QStringLiteral("Meest / Minst verkocht"), this);
    MeestMinstGroupBox->setObjectName(QStringLiteral("MeestMinstGroupBox"));
    AantalLabel = new QLabel(QStringLiteral("Aantal"), MeestMinstGroupBox);
    AantalLabel->setObjectName(QStringLiteral("AantalLabel"));
    AantalEdit = new QLineEdit(QStringLiteral("10"), MeestMinstGroupBox);
    AantalEdit->setObjectName(QStringLiteral("AantalEdit"));
    AantalEdit->setAlignment(Qt::AlignRight);
    // Wide enough for seven digits, with 12 pixels to spare for the frame.
    AantalEdit->setMaximumWidth(AantalEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    MeestRadioButton = pel::ui::makeNamed<QRadioButton>(MeestMinstGroupBox, "MeestRadioButton",
                                                        QStringLiteral("Meest verkocht"));
    MinstRadioButton = pel::ui::makeNamed<QRadioButton>(MeestMinstGroupBox, "MinstRadioButton",
                                                        QStringLiteral("Minst verkocht"));
    MeestRadioButton->setChecked(true);
    auto* meestMinst = new QVBoxLayout(MeestMinstGroupBox);
    auto* aantal = new QHBoxLayout;
    aantal->addWidget(AantalLabel);
    aantal->addWidget(AantalEdit);
    meestMinst->addLayout(aantal);
    meestMinst->addWidget(MeestRadioButton);
    meestMinst->addWidget(MinstRadioButton);
    meestMinst->addStretch();

    const TKeuzeBox soort = MaakKeuzeBox(this, "SoortGroupBox", QStringLiteral("Soort"),
                                         {{"OmzetRadioButton", "Omzet"},
                                          {"GewichtRadioButton", "Gewicht"},
                                          {"StuksRadioButton", "Stuks"}},
                                         false);
    SoortGroupBox = soort.Box;
    OmzetRadioButton = soort.Knoppen[0];
    GewichtRadioButton = soort.Knoppen[1];
    StuksRadioButton = soort.Knoppen[2];

    MaakOpties()->addStretch();

    // The two groups of options one above the other, so that the window fits a screen of 800 wide.
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(MeestMinstGroupBox);
    rechts->addWidget(SoortGroupBox);
    auto* hoofd = new QHBoxLayout(this);
    hoofd->addWidget(SelectieGroupBox, 1);
    hoofd->addLayout(rechts);
    hoofd->addWidget(OptiesGroupBox);
    Plaats();
    // Choosing an option moves on to the week number, as " Jaar" does.
    for (QRadioButton* r : {MeestRadioButton, MinstRadioButton, OmzetRadioButton, GewichtRadioButton, StuksRadioButton})
        connect(r, &QRadioButton::clicked, this, [this] { Periode->WeekRadioButtonClick(); });
    // An exception must not leave a slot called by Qt, so an entry that cannot be read as a number
    // is reported here.
    connect(AantalEdit, &QLineEdit::textChanged, this, [this] {
        try {
            AantalEditChange();
        } catch (const std::exception& e) {
            pel::ui::handleError(e, AantalEdit);
        }
    });
    ensureCreated();
}

TOmzetAnalyseForm::~TOmzetAnalyseForm() {
    if (OmzetAnalyseForm == this)
        OmzetAnalyseForm = nullptr;
}

void TOmzetAnalyseForm::FormCreate() {
    pel::text::installDutchLocale();
    const pel::sys::IniFile ini(KassaIniPad());
    HuidigBedrijfNaam = ini.readString(QStringLiteral("BEDRIJF"), QStringLiteral("BEDRIJFSNAAM")).trimmed();
    // A missing key counts as "NEE". The comparison below is exact, so only "JA" in capitals
    // selects all PLUs.
    AnalyseAllePlus =
        ini.readString(QStringLiteral("OMZETTEN"), QStringLiteral("ANALYSEALLEPLUS"), QStringLiteral("NEE")).trimmed();

    for (pel::db::Table* t : {&KasDgOmzTable, &ArtTable, &ArtikelgroepkassaTabel, &TempTable}) {
        t->setSession(&HoofdDataModule->RuvoSession);
        t->setDatabase(&HoofdDataModule->RuvoDatabase);
    }
    KasDgOmzTable.setTableName(QStringLiteral("KasDgOmz.db"));
    // A walk over the day rows reads the five of their seven fields that the passes take.
    KasDgOmzTable.setFieldsToRead(QStringLiteral("ArtNr;Omzet;Gewicht;Stuks;OmzetKlanten"));
    ArtTable.setTableName(QStringLiteral("art.DB"));
    ArtTable.setIndexFieldNames(QStringLiteral("Kode"));
    ArtikelgroepkassaTabel.setTableName(QStringLiteral("ArtGpnK.db"));
    ArtikelgroepkassaTabel.setIndexFieldNames(QStringLiteral("Kode"));
    TempTable.setTableName(QStringLiteral("TempKOA.db"));

    // Comes after the loop and the names above, because the list is filled from this table.
    VulKassagroepLijst(*KassagroepComboBox, ArtikelgroepkassaTabel);

    const bool allePlus = AnalyseAllePlus == u"JA";
    AantalEdit->setText(allePlus ? QStringLiteral("9999") : QStringLiteral("10"));
    // Set here as well as through the box: the constructor already put "10" in it, so setting the
    // same text emits no textChanged and AantalEditChange would not run.
    AantalRegels = allePlus ? 9999 : 10;
}

void TOmzetAnalyseForm::FormClose(pel::ui::CloseAction& action) {
    for (pel::db::Table* t : {&KasDgOmzTable, &ArtTable, &ArtikelgroepkassaTabel, &TempTable})
        if (t->active())
            t->close();
    // The window is freed on closing; its destructor then clears the global pointer.
    action = pel::ui::CloseAction::caFree;
}

void TOmzetAnalyseForm::AantalEditChange() {
    // While the box is empty, as during typing, the last number stays in force; Afdrukken refuses
    // an empty box.
    if (!AantalEdit->text().isEmpty())
        AantalRegels = int(pel::text::strToInt(AantalEdit->text()));
}

void TOmzetAnalyseForm::Afdrukken() {
    if (!Periode->ControleerPeriode())
        return;
    if (AantalEdit->text().isEmpty()) {
        pel::ui::dialogs().message(kAantalInvullen);
        AantalEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Read before the slot is taken and the work table is touched, so an entry that strToInt
    // rejects ends the run with nothing changed.
    AantalRegels = int(pel::text::strToInt(AantalEdit->text()));
    // Declared before all work on the table and held until the method returns, so the last
    // DestroyTables still falls within it.
    TWerkTabelSlot slot;
    if (!slot.Neem())
        return;

    // The group does not limit what vulWerkTabel sums; the work table holds the PLUs of all groups
    // and the choice is applied when its rows are read.
    GekozenKassagroep = KassagroepVanTekst(ArtikelgroepkassaTabel, KassagroepComboBox->currentText());

    // A run that ended in an exception skips the removal at the end, so a table may still be
    // there.
    DestroyTables();
    PrepareTables();
    // The articles, read once for the sums, the rows the report prints and its lines.
    const auto vergeten = qScopeGuard([this] { artikelen_.clear(); });
    ArtTable.open();
    artikelen_ = LeesArtikelen(ArtTable);
    ArtTable.close();
    // Has to come before bepaalOmzetBasis, which reads the rows written here, and after the
    // articles are loaded, which supply the cost prices.
    vulWerkTabel(Periode->Periode());
    bepaalOmzetBasis();

    run_.Zandloper.reset();
    {
        // The inner block ends the report before the work table is deleted: the guard, declared
        // last, closes its tables first, then the report itself goes.
        TOmzetAnalyseQuickReport rapport(*this);
        rapport.OpenTabellen();
        const auto sluiten = qScopeGuard([&rapport] { rapport.SluitTabellen(); });
        if (NaarScherm) {
            rapport.QuickRep.previewMaximised = true;
            rapport.QuickRep.preview(true, this);
        } else {
            rapport.QuickRep.print(pel::report::PrintOptions{});
        }
    }
    DestroyTables();
}

void TOmzetAnalyseForm::DestroyTables() {
    try {
        if (TempTable.active())
            TempTable.close();
        // A table that is still open is closed first; an engine error from either step is
        // swallowed, other exceptions pass on.
        TempTable.deleteTable();
    } catch (const pel::db::EngineError&) {
        // Not there (the last run ended well) or cannot go: PrepareTables replaces it.
    }
}

void TOmzetAnalyseForm::PrepareTables() {
    // The table's name must have a definition, since the result of the search is dereferenced at
    // once.
    TempTable.fieldDefsForCreate() = *ZoekTabelDefinitie(TempTable.tableName());
    TempTable.createTable();
}

namespace {

// The sums of one PLU over the period; Waarde is the sum of the chosen measure.
struct PluSom {
    int ArtNr = 0;
    // A turnover of 12.50 is held as 125000, so adding many day rows brings no rounding drift.
    qint64 Omzet = 0, Stuks = 0, Transacties = 0; // 1/10000
    double Gewicht = 0;
    double Inkoop = 0;
};

} // namespace

void TOmzetAnalyseForm::vulWerkTabel(const TPeriode& periode) {
    enum class Maat { Omzet, Gewicht, Stuks };
    // Turnover is the fallback when neither of the other two buttons is checked.
    const Maat maat = GewichtRadioButton->isChecked() ? Maat::Gewicht
                      : StuksRadioButton->isChecked() ? Maat::Stuks
                                                      : Maat::Omzet;
    const bool meest = MeestRadioButton->isChecked();

    const TPassArtikelen& artikelen = artikelen_;
    // The cost price of a PLU's article, 0 without one.
    const auto inkoop = [&artikelen](int plu) {
        const TPassArtikel* a = artikelen.Vind(plu);
        return a ? VierDecimalen(a->KostprijsGetal) : 0.0;
    };

    TempTable.open();
    // Closes the table on each way out, the two early returns and exceptions included;
    // bepaalOmzetBasis opens it again for itself.
    const auto sluiten = qScopeGuard([this] { TempTable.close(); });
    pel::db::Field& waarde = TempTable.fieldByName(QStringLiteral("Waarde"));
    pel::db::Field& artNr = TempTable.fieldByName(QStringLiteral("ArtNr"));
    pel::db::Field& omzet = TempTable.fieldByName(QStringLiteral("Omzet"));
    pel::db::Field& stuks = TempTable.fieldByName(QStringLiteral("Stuks"));
    pel::db::Field& gewicht = TempTable.fieldByName(QStringLiteral("Gewicht"));
    pel::db::Field& transacties = TempTable.fieldByName(QStringLiteral("Transacties"));
    pel::db::Field& inkoopVeld = TempTable.fieldByName(QStringLiteral("Inkoop"));
    std::optional<TDagOmzetVelden> v;

    // There are two ways to the same table: seeking and editing a row for each day row, or summing
    // in memory and writing once at the end.
    if (Werkwijze == TWerkwijze::PerRij) {
        // Every row of the day table; the PLU's row sought in the work table and edited, or appended.
        LoopDagenVanPeriode(KasDgOmzTable, periode, false, [&] {
            if (!v)
                v.emplace(KasDgOmzTable);
            const int plu = int(v->ArtNr.asInteger());
            const double o = v->Omzet.asFloat(), g = v->Gewicht.asFloat(), s = v->Stuks.asFloat();
            // When found, the table stands on the PLU's row and the old values can be read back
            // for adding; when not, they count as 0.
            const bool gevonden = TempTable.locate(QStringLiteral("ArtNr"), QVariant(plu));
            if (gevonden) {
                TempTable.edit();
            } else {
                TempTable.append();
                artNr.setValue(plu);
            }
            // Adds in whole units and converts back: 0.1 stored and 0.2 added become 1000 + 2000 =
            // 3000, stored as 0.3.
            const auto vast = [gevonden](pel::db::Field& f, double erbij) {
                f.setValue(UitSomEenheden((gevonden ? SomEenheden(f.asFloat()) : 0) + SomEenheden(erbij)));
            };
            // Weight is added as a plain double, as in the Gewicht field below. The sign is
            // applied to each row, so the sum comes out negated for most sold.
            if (maat == Maat::Gewicht)
                waarde.setValue((gevonden ? waarde.asFloat() : 0.0) + (meest ? -g : g));
            else
                vast(waarde, meest ? -(maat == Maat::Omzet ? o : s) : (maat == Maat::Omzet ? o : s));
            vast(omzet, o);
            vast(stuks, s);
            gewicht.setValue((gevonden ? gewicht.asFloat() : 0.0) + g);
            vast(transacties, v->OmzetKlanten.asFloat());
            // The cost price is set, not added: it belongs to the article and is the same for each
            // day row.
            inkoopVeld.setValue(inkoop(plu));
            TempTable.post();
        });
        return;
    }

    // The period's rows through a map of the PLUs, the work table written in one transaction.
    QHash<int, int> plek;
    std::vector<PluSom> sommen;
    std::size_t volgende = 0; // day after day the PLUs come in the same order: the next sum is tried first
    LoopDagenVanPeriode(KasDgOmzTable, periode, true, [&] {
        if (!v)
            v.emplace(KasDgOmzTable);
        const int plu = int(v->ArtNr.asInteger());
        // If each day brings PLUs 5, 8 and 9, the first day fills positions 0 to 2. On the second
        // day the guess is 3, beyond the end, so 5 goes through the map; 8 and 9 are then found
        // directly at 1 and 2.
        std::size_t hier = volgende;
        if (hier >= sommen.size() || sommen[hier].ArtNr != plu) {
            int& i = plek[plu];
            if (i == 0) {
                // The cost price the last day's row would give: the article's, the same for every row.
                sommen.push_back(PluSom{plu});
                sommen.back().Inkoop = inkoop(plu);
                i = int(sommen.size());
            }
            hier = std::size_t(i - 1);
        }
        volgende = hier + 1;
        PluSom& som = sommen[hier];
        // Summed with its own sign; the negation for most sold follows only when the rows are
        // ranked.
        som.Omzet += SomEenheden(v->Omzet.asFloat());
        som.Stuks += SomEenheden(v->Stuks.asFloat());
        som.Gewicht += v->Gewicht.asFloat();
        som.Transacties += SomEenheden(v->OmzetKlanten.asFloat());
    });
    // Without day rows the work table stays empty, and the basis becomes 0.
    if (sommen.empty())
        return;
    // The rows in the order of the work table's index (Waarde, ArtNr), in which the report reads
    // them back: each goes in at the end of the index instead of somewhere in the middle.
    std::vector<std::pair<double, const PluSom*>> rijen;
    rijen.reserve(sommen.size());
    // From here on sommen must not grow, because rijen keeps pointers to its elements.
    for (const PluSom& som : sommen) {
        const double w = maat == Maat::Gewicht ? som.Gewicht : UitSomEenheden(maat == Maat::Omzet ? som.Omzet : som.Stuks);
        rijen.emplace_back(meest ? 0.0 - w : w, &som); // 0.0 - w: a zero sum ranks as 0, not -0
    }
    // For most sold, PLU 7 with 300, PLU 2 with 500 and PLU 4 with 300 get the keys -300, -500 and
    // -300 and come out as 2, 4, 7: equal values go by ascending number in both directions.
    std::sort(rijen.begin(), rijen.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second->ArtNr < b.second->ArtNr);
    });
    // One flat list with seven values per row, in the order of the field names given to
    // appendRows; a field added there needs its value here and a higher factor in the reserve.
    std::vector<QVariant> waarden;
    waarden.reserve(sommen.size() * 7);
    for (const auto& [waarde, rij] : rijen) {
        const PluSom& som = *rij;
        for (const QVariant& v : {QVariant(waarde), QVariant(som.ArtNr), QVariant(UitSomEenheden(som.Omzet)),
                                  QVariant(UitSomEenheden(som.Stuks)), QVariant(som.Gewicht),
                                  QVariant(UitSomEenheden(som.Transacties)), QVariant(som.Inkoop)})
            waarden.push_back(v);
    }
    // All rows are written within one transaction, and the commit is reached only when appendRows
    // has returned without an exception.
    pel::db::Transaction groep(TempTable.session(), {TempTable.filePath()});
    TempTable.appendRows(QStringLiteral("Waarde;ArtNr;Omzet;Stuks;Gewicht;Transacties;Inkoop"), waarden);
    groep.commit();
}

void TOmzetAnalyseForm::bepaalOmzetBasis() {
    // Over exactly the rows the report prints: the first N of the chosen till group in index order.
    TempTable.open();
    const auto sluiten = qScopeGuard([this] { TempTable.close(); });
    pel::db::Field& artNr = TempTable.fieldByName(QStringLiteral("ArtNr"));
    pel::db::Field& omzet = TempTable.fieldByName(QStringLiteral("Omzet"));
    qint64 basis = 0;
    int rijen = 0;
    for (TempTable.first(); !TempTable.eof() && rijen < AantalRegels; TempTable.next()) {
        // Rows of other groups do not use up the number: with 2 asked and rows of groups 3, 5, 3,
        // 3, the choice of group 3 takes the first and the third. A number of 0 or less takes
        // none.
        if (!InKassagroep(Artikel(int(artNr.asInteger())).ArtikelgroepKassa))
            continue;
        ++rijen;
        basis += SomEenheden(omzet.asFloat());
    }
    OmzetBasis = UitSomEenheden(basis);
}

const TPassArtikel& TOmzetAnalyseForm::Artikel(int plu) const {
    // An unknown PLU gets this shared empty article, so callers need no null test. The reference
    // to a known one points into artikelen_, which Afdrukken clears when it ends, and must not be
    // kept beyond the run.
    static const TPassArtikel geen;
    const TPassArtikel* a = artikelen_.Vind(plu);
    return a ? *a : geen;
}
