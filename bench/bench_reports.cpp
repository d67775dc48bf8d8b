// The passes of the turnover overviews with their reports, over one year of day rows, each against
// a raw grouped scan of the same file in the same run (through the SQLite C API, stepped to its
// last row):
//   PLU, till group, subgroup: 365 days of 5,500 PLUs (about 2 million rows in KasDgOmz.db), with
//     the article (and subgroup) of every row looked up; the baseline SELECT ArtNr, SUM(Omzet),
//     SUM(Gewicht), SUM(Stuks), SUM(OmzetKlanten) ... WHERE Datum BETWEEN ... GROUP BY ArtNr;
//   payment method: 365 days of 8 methods in KasDgAfr.db and the shop totals over KasDgOmz.db; the
//     baseline the same grouping of KasDgAfr.db by AfrekenWijze followed by that of KasDgOmz.db;
//   clerk and hour: 365 days of 20 clerks in KasDgBed.db and of 24 hours in KasDgUur.db; the
//     baseline the grouping of the file by BedNr or Uur followed by the sums of KasDgDiv.db over the
//     period, which the passes read for their shop totals too.
//   analysis: the best ten PLUs by turnover of the same KasDgOmz.db, the baseline the PLU grouping
//     with ORDER BY SUM(Omzet) DESC, ArtNr;
//   repair: the correction of one day against another and the rebuild of one day from its 20,000
//     receipt lines (a year of them in KasBnRgl.db), each against reading the rows of that day
//     (of both days for the correction) raw; reported without a target;
//   receipts export and week figures: one day's receipts CSV from the same year of receipt lines,
//     against reading that day's lines raw; one week's posting into the company monitor from the
//     year of day rows, against reading the week's rows of KasDgOmz.db and KasDgDiv.db raw;
//     reported without a target;
// Each pass for " Van" over the whole year (target: at most 2x) and for one week. A pass reads the rows
// of the period, sums them, writes its work table, reads the shop totals and lays out its report
// (the preview is a stand-in that keeps nothing). After the runs it prints each ratio and the
// resident memory before and after. The week's passes, and the clerk and hour passes over their few
// thousand rows, are reported without a target: their time is that of a run (the articles read, the
// work tables made afresh, the shop totals, the report laid out), which no baseline of rows holds.
#include "core/alignedit.h"
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/tabeldefinities.h"
#include "platform/db/config.h"
#include "platform/db/storage.h"
#include "platform/db/tabletools.h"
#include "platform/report/reportoutput.h"
#include "platform/widgets/dateedit.h"
#include "bedrijfsmap.h"
#include "ratioreporter.h"
#include "import/omzetuitbonnen.h"
#include "platform/widgets/dialogs.h"
#include "reports/omzetanalyse.h"
#include "reports/omzetcorrectie.h"
#include "reports/omzetten.h"
#include "export/kassabonnenexport.h"
#include "export/weekcijfers.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/widgets/clock.h"
#include "residentmemory.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kPlus = 5500;
constexpr int kJaar = 2023;
constexpr int kWijzen = 8;
constexpr int kBedienden = 20;
constexpr int kUren = 24;
constexpr int kSubgroepen = 60;

std::unique_ptr<TBenchBedrijf> bedrijf; // goes before the application does (see main)

// A company folder with every company table, 5,500 articles and a day row of every PLU on every day.
void maakBedrijf() {
    const TBenchBedrijf& b = *bedrijf;
    const auto vul = [&b](const char* tabel, const TBenchBedrijf::Rijen& rijen) { b.Vul(tabel, rijen); };
    const auto& rij = TBenchBedrijf::Rij;
    const char* btw[] = {"L", "H", "N", ""};
    vul("art.DB", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (int i = 1; i <= kPlus; ++i)
            s.insertRow(rij(def, {{"Kode", qint64(i)},
                                  {"Omschrijving", QStringLiteral("Artikel %1").arg(i)},
                                  {"Eenheid", i % 3 ? QStringLiteral("stuks") : QStringLiteral("gewicht")},
                                  {"Kostprijs", i % 7 ? QVariant((i % 300) / 100.0) : QVariant()},
                                  {"BTW", QString::fromLatin1(btw[i % 4])},
                                  {"ArtikelgroepKassa", qint64(i % 5)},
                                  {"Artikelgroepkode", QString::number(i % (kSubgroepen + 5))},
                                  {"Verkoopprijs", (i % 500) / 100.0 + 1}}));
    });
    vul("KasDgOmz.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (QDate d(kJaar, 1, 1); d.year() == kJaar; d = d.addDays(1))
            for (int i = 1; i <= kPlus; ++i)
                s.insertRow(rij(def, {{"Datum", d},
                                      {"ArtNr", qint64(i)},
                                      {"Omzet", ((i * 37 + d.dayOfYear()) % 5000) / 100.0},
                                      {"Gewicht", i % 3 ? 0.0 : ((i + d.day()) % 900) / 1000.0},
                                      {"Stuks", double((i + d.month()) % 9)},
                                      {"OmzetKlanten", double(i % 4 + 1)}}));
    });
    vul("artgpn.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (int i = 0; i < kSubgroepen; ++i) // the last five codes of the articles have no subgroup
            s.insertRow(rij(def, {{"Kode", QString::number(i)},
                                  {"ProduktieGroepKode", QString::number(i % 7)},
                                  {"Omschrijving", QStringLiteral("Subgroep %1").arg(i)}}));
    });
    vul("KasDgAfr.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (QDate d(kJaar, 1, 1); d.year() == kJaar; d = d.addDays(1))
            for (int i = 1; i <= kWijzen; ++i)
                s.insertRow(rij(def, {{"Datum", d},
                                      {"AfrekenWijze", qint64(i)},
                                      {"Aantal", double((i * 7 + d.day()) % 90)},
                                      {"Bedrag", ((i * 311 + d.dayOfYear()) % 90000) / 100.0}}));
    });
    const auto perDag = [&](const char* tabel, const char* sleutel, int aantal) {
        vul(tabel, [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
            for (QDate d(kJaar, 1, 1); d.year() == kJaar; d = d.addDays(1))
                for (int i = 1; i <= aantal; ++i)
                    s.insertRow(rij(def, {{"Datum", d},
                                          {sleutel, qint64(i)},
                                          {"Omzet", ((i * 977 + d.dayOfYear() * 13) % 60000) / 100.0},
                                          {"Gewicht", ((i + d.day()) % 9000) / 1000.0},
                                          {"Stuks", double((i * 3 + d.month()) % 70)},
                                          {"OmzetKlanten", double(i % 30 + 1)}}));
        });
    };
    perDag("KasDgBed.db", "BedNr", kBedienden);
    perDag("KasDgUur.db", "Uur", kUren);
    vul("KasDgDiv.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        for (QDate d(kJaar, 1, 1); d.year() == kJaar; d = d.addDays(1))
            s.insertRow(rij(def, {{"Datum", d}, {"Klanten", 300.0}, {"Transacties", 900.0}, {"ZegelBedrag", 12.5},
                                  {"ZegelAantal", 25.0}, {"KortingBedrag", 8.75}, {"KortingAantal", 7.0}}));
    });
}

void module() {
    if (bedrijf)
        return;
    bedrijf = std::make_unique<TBenchBedrijf>();
    maakBedrijf();
    bedrijf->OpenModule();
    HuidigBtwLaag = 9;
    HuidigBtwHoog = 21;
}

// A preview that lays out the report and keeps nothing of it.
class Weggooien : public pel::report::ReportOutput {
public:
    void preview(pel::report::PreviewRequest request) override { regels += request.pages.pageCount(); }
    void print(const pel::report::PageSet& pages, const pel::report::PrintOptions&) override {
        regels += pages.pageCount();
    }
    long regels = 0;
};

// The minor page faults per run of a benchmark, as its counter "faults".
class Fouten {
public:
    explicit Fouten(benchmark::State& state) : state_(state), begin_(minorFaults()) {}
    ~Fouten() {
        state_.counters["faults"] = benchmark::Counter(double(minorFaults() - begin_), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    long begin_;
};

// A grouped scan of a day table, stepped to its last row; the number of groups it found.
int groepeer(sqlite3* db, const char* select, const char* van, const char* tot) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, select, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, van, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, tot, -1, SQLITE_STATIC);
    double som = 0;
    int rijen = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        som += sqlite3_column_double(st, 1);
        ++rijen;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(som);
    return rijen;
}

sqlite3* openDag(const char* tabel) {
    return bedrijf->OpenRauw(tabel);
}

constexpr const char* kPerPlu = "SELECT ArtNr, SUM(Omzet), SUM(Gewicht), SUM(Stuks), SUM(OmzetKlanten) FROM data "
                                "WHERE Datum BETWEEN ?1 AND ?2 GROUP BY ArtNr";

void Raw(benchmark::State& state, const char* van, const char* tot) {
    module();
    sqlite3* db = openDag("KasDgOmz.db");
    const Fouten fouten(state);
    for (auto _ : state)
        if (groepeer(db, kPerPlu, van, tot) != kPlus)
            state.SkipWithError("the raw scan found another number of PLUs");
    sqlite3_close(db);
}

void RawAfr(benchmark::State& state, const char* van, const char* tot) {
    module();
    sqlite3* afr = openDag("KasDgAfr.db");
    sqlite3* omz = openDag("KasDgOmz.db");
    for (auto _ : state) {
        const int wijzen = groepeer(afr,
                                    "SELECT AfrekenWijze, SUM(Bedrag), SUM(Aantal) FROM data "
                                    "WHERE Datum BETWEEN ?1 AND ?2 GROUP BY AfrekenWijze",
                                    van, tot);
        if (wijzen != kWijzen || groepeer(omz, kPerPlu, van, tot) != kPlus)
            state.SkipWithError("the raw scans found another number of groups");
    }
    sqlite3_close(omz);
    sqlite3_close(afr);
}

void RawPerDag(benchmark::State& state, const char* tabel, const char* select, int groepen, const char* van,
              const char* tot) {
    module();
    sqlite3* dag = openDag(tabel);
    sqlite3* div = openDag("KasDgDiv.db");
    for (auto _ : state) {
        if (groepeer(dag, select, van, tot) != groepen)
            state.SkipWithError("the raw scan found another number of groups");
        groepeer(div,
                 "SELECT SUM(Klanten), SUM(Transacties), SUM(ZegelBedrag), SUM(ZegelAantal), SUM(KortingBedrag), "
                 "SUM(KortingAantal) FROM data WHERE Datum BETWEEN ?1 AND ?2",
                 van, tot);
    }
    sqlite3_close(div);
    sqlite3_close(dag);
}

constexpr const char* kPerBediende = "SELECT BedNr, SUM(Omzet), SUM(Gewicht), SUM(Stuks), SUM(OmzetKlanten) FROM data "
                                     "WHERE Datum BETWEEN ?1 AND ?2 GROUP BY BedNr";
constexpr const char* kPerUur = "SELECT Uur, SUM(Omzet), SUM(Gewicht), SUM(Stuks), SUM(OmzetKlanten) FROM data "
                                "WHERE Datum BETWEEN ?1 AND ?2 GROUP BY Uur";

// " Van" over the whole year, or week 20.
void kiesPeriode(PeriodeSelectie& p, bool heelJaar) {
    if (heelJaar) {
        p.DatumSelectieRadioButton->setChecked(true);
        p.VanDatumEdit->setDate(QDate(kJaar, 1, 1));
        p.TotEnMetDatumEdit->setDate(QDate(kJaar, 12, 31));
    } else {
        p.WeekRadioButton->setChecked(true);
        p.JaarEdit->setText(QString::number(kJaar));
        p.WeeknrEdit->setText(QStringLiteral("20"));
    }
}

// The check box of each kind of pass.
enum class Soort { Plu, Groep, Subgroep, Betaalwijze, Bediende, Uur };

void Pass(benchmark::State& state, Soort soort, bool heelJaar) {
    module();
    auto uitvoer = std::make_unique<Weggooien>();
    Weggooien* w = uitvoer.get();
    auto vorige = pel::report::setReportOutput(std::move(uitvoer));
    const Fouten fouten(state);
    for (auto _ : state) {
        auto venster = pel::ui::makeForm<TOmzettenForm>();
        kiesPeriode(*venster->Periode, heelJaar);
        QCheckBox* vinkjes[] = {venster->PluCheckBox, venster->GroepCheckBox, venster->SubgroepCheckBox,
                                venster->BetaalwijzeCheckBox, venster->BediendeCheckBox, venster->UurCheckBox};
        vinkjes[int(soort)]->setChecked(true);
        venster->BeeldschermBitBtnClick();
    }
    if (w->regels == 0)
        state.SkipWithError("no report was made");
    pel::report::setReportOutput(std::move(vorige));
}

constexpr const char* kGerangschikt = "SELECT ArtNr, SUM(Omzet), SUM(Gewicht), SUM(Stuks), SUM(OmzetKlanten) "
                                      "FROM data WHERE Datum BETWEEN ?1 AND ?2 GROUP BY ArtNr "
                                      "ORDER BY SUM(Omzet) DESC, ArtNr";

void RawAnalyse(benchmark::State& state, const char* van, const char* tot) {
    module();
    sqlite3* db = openDag("KasDgOmz.db");
    for (auto _ : state)
        if (groepeer(db, kGerangschikt, van, tot) != kPlus)
            state.SkipWithError("the raw scan found another number of PLUs");
    sqlite3_close(db);
}

// The analysis with its report: the best ten PLUs by turnover.
void Analyse(benchmark::State& state, bool heelJaar) {
    module();
    auto uitvoer = std::make_unique<Weggooien>();
    Weggooien* w = uitvoer.get();
    auto vorige = pel::report::setReportOutput(std::move(uitvoer));
    const Fouten fouten(state);
    for (auto _ : state) {
        auto venster = pel::ui::makeForm<TOmzetAnalyseForm>();
        kiesPeriode(*venster->Periode, heelJaar);
        venster->BeeldschermBitBtnClick();
    }
    if (w->regels == 0)
        state.SkipWithError("no report was made");
    pel::report::setReportOutput(std::move(vorige));
}


// The repair windows answer with plain message boxes; here nobody reads them.
class GeenDialogen : public pel::ui::DialogService {
public:
    void message(const QString&) override {}
    void information(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    bool errorOkCancel(const QString& t) override {
        error(t);
        return false;
    }
    bool question(const QString&, pel::ui::BoxIcon) override { return true; }
    int questionYesNoCancel(const QString&, pel::ui::BoxIcon) override { return 0; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    int showModal(QDialog&) override { return 0; }
};

constexpr int kBonRegels = 20000;
const QDate kHerstelDag(kJaar, 12, 20);
const QDate kBronDag(kJaar, 12, 19);

// A year of receipts with 20,000 lines a day (4 lines per receipt, every 50th receipt a
// customer's) over 5,000 PLUs, with the day that is rebuilt.
void bonRegels() {
    static bool klaar = false;
    if (klaar)
        return;
    klaar = true;
    const auto vul = [](const char* tabel, const TBenchBedrijf::Rijen& rijen) { bedrijf->Vul(tabel, rijen); };
    const auto elkeRegel = [](const std::function<void(const QDate&, int)>& doe) {
        for (QDate d(kJaar, 1, 1); d.year() == kJaar; d = d.addDays(1))
            for (int i = 0; i < kBonRegels; ++i)
                doe(d, i);
    };
    vul("KasBnRgl.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        elkeRegel([&](const QDate& d, int i) {
            pel::db::RowValues r(def.fields.size());
            const auto zet = [&](const char* veld, const QVariant& v) { r[def.fieldIndex(QString::fromLatin1(veld))] = v; };
            zet("Datum", d);
            zet("Tijd", QTime(8, 0).addSecs(i / 4 * 2));
            zet("SchaalNr", qint64(1 + i / 4 % 3));
            zet("BonNr", qint64(i / 4 + 1));
            zet("RegelNr", qint64(i % 4 + 1));
            zet("PluNr", qint64(i % 5000 + 1));
            zet("Omzet", (i % 700) / 100.0 + 0.5);
            zet("Gewicht", i % 3 ? 0.0 : (i % 900) / 1000.0);
            zet("Stuks", double(i % 3 + 1));
            s.insertRow(r);
        });
    });
    vul("KasBnHfd.db", [&](pel::db::TableStorage& s, const pel::db::TableDef& def) {
        elkeRegel([&](const QDate& d, int i) {
            if (i % 4)
                return;
            pel::db::RowValues r(def.fields.size());
            const auto zet = [&](const char* veld, const QVariant& v) { r[def.fieldIndex(QString::fromLatin1(veld))] = v; };
            zet("Datum", d);
            zet("Tijd", QTime(8, 0).addSecs(i / 4 * 2));
            zet("SchaalNr", qint64(1 + i / 4 % 3));
            zet("Bonnr", qint64(i / 4 + 1));
            zet("KlantNr", qint64(i / 4 % 50 ? 0 : 1000 + i % 7));
            zet("Status", QStringLiteral("Verwerkt"));
            s.insertRow(r);
        });
    });
}

int leesDag(sqlite3* db, const char* select, const char* dag) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, select, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, dag, -1, SQLITE_STATIC);
    double som = 0;
    int rijen = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            som += sqlite3_column_double(st, i);
        ++rijen;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(som);
    return rijen;
}

// The rows of the two days of the correction in the four day tables, read raw.
void RawCorrectie(benchmark::State& state) {
    module();
    const char* tabellen[] = {"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db"};
    std::vector<sqlite3*> dbs;
    for (const char* t : tabellen)
        dbs.push_back(openDag(t));
    for (auto _ : state)
        for (sqlite3* db : dbs)
            for (const char* d : {"2023-12-19", "2023-12-20"})
                leesDag(db, "SELECT * FROM data WHERE Datum = ?1", d);
    for (sqlite3* db : dbs)
        sqlite3_close(db);
}

// "Optellen bij" and "In mindering brengen" in turn, so that the day comes back to its figures.
void Correctie(benchmark::State& state) {
    module();
    GeenDialogen stil;
    pel::ui::DialogService* vorige = pel::ui::setDialogService(&stil);
    int keer = 0;
    for (auto _ : state) {
        auto venster = pel::ui::makeForm<TOmzetCorrectieForm>();
        venster->TeCorrigerenDatumEdit->setDate(kHerstelDag);
        venster->CorrigerenMetDatumEdit->setDate(kBronDag);
        venster->ActieComboBox->setCurrentIndex(keer++ % 2 ? 0 : 1);
        venster->StartenBitBtnClick();
    }
    pel::ui::setDialogService(vorige);
}

// The day's receipt lines and receipts, read raw.
void RawUitBonnen(benchmark::State& state) {
    module();
    bonRegels();
    sqlite3* regels = openDag("KasBnRgl.db");
    sqlite3* bonnen = openDag("KasBnHfd.db");
    for (auto _ : state) {
        if (leesDag(regels, "SELECT Datum, Tijd, SchaalNr, BonNr, PluNr, Omzet, Gewicht, Stuks, StatusVlaggen FROM data "
                            "WHERE Datum = ?1", "2023-12-20") != kBonRegels)
            state.SkipWithError("the raw read found another number of lines");
        leesDag(bonnen, "SELECT Datum, Tijd, SchaalNr, Bonnr, KlantNr, StatusVlaggen FROM data WHERE Datum = ?1",
                "2023-12-20");
    }
    sqlite3_close(bonnen);
    sqlite3_close(regels);
}

void UitBonnen(benchmark::State& state) {
    module();
    bonRegels();
    GeenDialogen stil;
    pel::ui::DialogService* vorige = pel::ui::setDialogService(&stil);
    for (auto _ : state) {
        auto venster = pel::ui::makeForm<TOmzetBerekenenUitBonnenForm>();
        venster->TeCorrigerenDatumEdit->setDate(kHerstelDag);
        venster->StartenBitBtnClick();
    }
    pel::ui::setDialogService(vorige);
}

// One day's receipt lines to the exchange's CSV file in the work folder.
void RawKassabonnen(benchmark::State& state) {
    module();
    bonRegels();
    sqlite3* regels = openDag("KasBnRgl.db");
    for (auto _ : state)
        if (leesDag(regels, "SELECT Datum, Tijd, SchaalNr, BonNr, PluNr, Omzet, Gewicht, Stuks, StatusVlaggen FROM data "
                            "WHERE Datum = ?1", "2023-12-20") != kBonRegels)
            state.SkipWithError("the raw read found another number of lines");
    sqlite3_close(regels);
}

void Kassabonnen(benchmark::State& state) {
    module();
    bonRegels();
    qputenv("PELMORA_PROGRAM_DIR", QFile::encodeName(bedrijf->Map()));
    pel::sys::IniFile(bedrijf->Map() + QStringLiteral("/Ruvo.ini"))
        .writeString(QStringLiteral("SORVAK"), QStringLiteral("PADKASSABONNEN"), bedrijf->Map());
    GeenDialogen stil;
    pel::ui::DialogService* vorige = pel::ui::setDialogService(&stil);
    for (auto _ : state) {
        auto venster = pel::ui::makeForm<TExporterenImporterenKassabonnenForm>();
        venster->Periode->DatumRadioButton->setChecked(true);
        venster->Periode->DatumEdit->setDate(kHerstelDag);
        venster->ExporterenBitBtnClick();
    }
    pel::ui::setDialogService(vorige);
    const QString naam = TExporterenImporterenKassabonnenForm::BestandsNaam(bedrijf->Map(), pel::ui::today());
    QFile bestand(pel::sys::hostPath(naam));
    if (!bestand.open(QIODevice::ReadOnly) || bestand.readAll().count('\n') != kBonRegels + 1)
        state.SkipWithError("the file does not hold the day's lines");
}

// The week's day rows and shop rows, read raw.
void RawWeekcijfers(benchmark::State& state) {
    module();
    sqlite3* omzet = openDag("KasDgOmz.db");
    sqlite3* div = openDag("KasDgDiv.db");
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(omzet, "SELECT ArtNr, Omzet, Gewicht, Stuks FROM data WHERE Datum BETWEEN ?1 AND ?2", -1, &st,
                           nullptr);
        sqlite3_bind_text(st, 1, "2023-05-15", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "2023-05-21", -1, SQLITE_STATIC);
        double som = 0;
        int rijen = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < 4; ++i)
                som += sqlite3_column_double(st, i);
            ++rijen;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(som);
        if (rijen != 7 * kPlus)
            state.SkipWithError("the raw read found another number of rows");
        groepeer(div, "SELECT Datum, Klanten, Transacties FROM data WHERE Datum BETWEEN ?1 AND ?2", "2023-05-15",
                 "2023-05-21");
    }
    sqlite3_close(div);
    sqlite3_close(omzet);
}

// Week 20 of 2023 (15 to 21 May) posted again and again: its rows are updated in place.
void Weekcijfers(benchmark::State& state) {
    module();
    GeenDialogen stil;
    pel::ui::DialogService* vorige = pel::ui::setDialogService(&stil);
    for (auto _ : state) {
        auto venster = pel::ui::makeForm<TWeekNaarBedrijfsMonitorForm>();
        venster->Periode->JaarEdit->setText(QStringLiteral("2023"));
        venster->Periode->WeeknrEdit->setText(QStringLiteral("20"));
        venster->DoorboekenBitBtnClick();
    }
    pel::ui::setDialogService(vorige);
}

constexpr const char* kJaarVan = "2023-01-01";
constexpr const char* kJaarTot = "2023-12-31";
constexpr const char* kWeekVan = "2023-05-15";
constexpr const char* kWeekTot = "2023-05-21";

void Raw_Jaar(benchmark::State& s) {
    Raw(s, kJaarVan, kJaarTot);
}
void Raw_Week(benchmark::State& s) {
    Raw(s, kWeekVan, kWeekTot);
}
void RawAfr_Jaar(benchmark::State& s) {
    RawAfr(s, kJaarVan, kJaarTot);
}
void RawAfr_Week(benchmark::State& s) {
    RawAfr(s, kWeekVan, kWeekTot);
}
void Engine_Jaar(benchmark::State& s) {
    Pass(s, Soort::Plu, true);
}
void Engine_Week(benchmark::State& s) {
    Pass(s, Soort::Plu, false);
}
void Groep_Jaar(benchmark::State& s) {
    Pass(s, Soort::Groep, true);
}
void Groep_Week(benchmark::State& s) {
    Pass(s, Soort::Groep, false);
}
void Subgroep_Jaar(benchmark::State& s) {
    Pass(s, Soort::Subgroep, true);
}
void Subgroep_Week(benchmark::State& s) {
    Pass(s, Soort::Subgroep, false);
}
void Betaalwijze_Jaar(benchmark::State& s) {
    Pass(s, Soort::Betaalwijze, true);
}
void Betaalwijze_Week(benchmark::State& s) {
    Pass(s, Soort::Betaalwijze, false);
}

void RawAnalyse_Jaar(benchmark::State& s) {
    RawAnalyse(s, kJaarVan, kJaarTot);
}
void RawAnalyse_Week(benchmark::State& s) {
    RawAnalyse(s, kWeekVan, kWeekTot);
}
void Analyse_Jaar(benchmark::State& s) {
    Analyse(s, true);
}
void Analyse_Week(benchmark::State& s) {
    Analyse(s, false);
}

void RawBed_Jaar(benchmark::State& s) {
    RawPerDag(s, "KasDgBed.db", kPerBediende, kBedienden, kJaarVan, kJaarTot);
}
void RawBed_Week(benchmark::State& s) {
    RawPerDag(s, "KasDgBed.db", kPerBediende, kBedienden, kWeekVan, kWeekTot);
}
void RawUur_Jaar(benchmark::State& s) {
    RawPerDag(s, "KasDgUur.db", kPerUur, kUren, kJaarVan, kJaarTot);
}
void RawUur_Week(benchmark::State& s) {
    RawPerDag(s, "KasDgUur.db", kPerUur, kUren, kWeekVan, kWeekTot);
}
void Bediende_Jaar(benchmark::State& s) {
    Pass(s, Soort::Bediende, true);
}
void Bediende_Week(benchmark::State& s) {
    Pass(s, Soort::Bediende, false);
}
void Uur_Jaar(benchmark::State& s) {
    Pass(s, Soort::Uur, true);
}
void Uur_Week(benchmark::State& s) {
    Pass(s, Soort::Uur, false);
}

BENCHMARK(Raw_Jaar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_Jaar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Groep_Jaar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Subgroep_Jaar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(RawAfr_Jaar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Betaalwijze_Jaar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Raw_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Engine_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Groep_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Subgroep_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(RawAfr_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Betaalwijze_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(RawBed_Jaar)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Bediende_Jaar)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(RawBed_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Bediende_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(RawUur_Jaar)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Uur_Jaar)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(RawUur_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Uur_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(RawAnalyse_Jaar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Analyse_Jaar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(RawAnalyse_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Analyse_Week)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(RawCorrectie)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(Correctie)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(RawUitBonnen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(UitBonnen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(RawKassabonnen)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(Kassabonnen)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(RawWeekcijfers)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(Weekcijfers)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    module();
    const long voor = residentKb();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Ratio pass with its report / raw grouped scan (same run):",
                         {
                             {"PLU, \" Van\" over the whole year", "Raw_Jaar", "Engine_Jaar", 2.0},
                             {"PLU, one week", "Raw_Week", "Engine_Week", 0},
                             {"Till group, \" Van\" over the whole year", "Raw_Jaar", "Groep_Jaar", 2.0},
                             {"Till group, one week", "Raw_Week", "Groep_Week", 0},
                             {"Subgroup, \" Van\" over the whole year", "Raw_Jaar", "Subgroep_Jaar", 2.0},
                             {"Subgroup, one week", "Raw_Week", "Subgroep_Week", 0},
                             {"Payment method, \" Van\" over the year", "RawAfr_Jaar", "Betaalwijze_Jaar", 2.0},
                             {"Payment method, one week", "RawAfr_Week", "Betaalwijze_Week", 0},
                             {"Clerk, \" Van\" over the whole year", "RawBed_Jaar", "Bediende_Jaar", 0},
                             {"Clerk, one week", "RawBed_Week", "Bediende_Week", 0},
                             {"Hour, \" Van\" over the whole year", "RawUur_Jaar", "Uur_Jaar", 0},
                             {"Hour, one week", "RawUur_Week", "Uur_Week", 0},
                             {"Analysis, \" Van\" over the whole year", "RawAnalyse_Jaar", "Analyse_Jaar", 2.0},
                             {"Analysis, one week", "RawAnalyse_Week", "Analyse_Week", 0},
                         });
    reporter.printRatios("Ratio repair of one day / raw read of its rows (same run):",
                         {
                             {"Correction against another day", "RawCorrectie", "Correctie", 0},
                             {"Rebuild from 20,000 receipt lines", "RawUitBonnen", "UitBonnen", 0},
                         });
    reporter.printRatios("Ratio export or posting / raw read of its rows (same run):",
                         {
                             {"Receipts CSV of a day of 20,000 lines", "RawKassabonnen", "Kassabonnen", 0},
                             {"Week figures of 5,500 PLUs a day", "RawWeekcijfers", "Weekcijfers", 0},
                         });
    std::printf("  resident memory: %ld kB before the runs, %ld kB after\n", voor, residentKb());
    std::fflush(stdout);
    benchmark::Shutdown();
    bedrijf.reset();
    return 0;
}
