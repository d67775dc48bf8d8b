// The booking of result files against raw SQLite on the same table files, measured in the same run:
// ten hand-overs of 5,500 PLU rows with 50 clerk and 24 hour rows each, through the processor's
// replace rule, each in its grouped transaction; first into empty day tables (the Insert path),
// then again over the same rows (the Edit path). The baseline does a raw prepared select by key and
// an insert or update of the same rows, one SQLite transaction per hand-over.
// Target: at most 3x the baseline on either path. After the runs it prints each ratio.
//
// The DIGI answers: a day of 10 tills with 5,500 PLUs, 50 clerks and 24 hours each, once as the
// older driver's digid.dat and once as the newer driver's receive.dat, through the processor and
// the DIGI readers (the first till's rows are inserted, the other nine replace them, as tills that
// sold the same PLUs do). The baseline reads the same bytes line by line, takes the same fields
// and does a raw prepared select by key and an insert or update of the same rows, the shop-total
// row included, one SQLite transaction per file.
//
// The Mettler sorting: one day of 50,000 transactions answer lines (10,000 receipts of four article
// lines and a closing line; the article lines of a receipt share their key, so each takes the next
// VolgNr) put into TempMett.db and walked in index order. The
// baseline does raw prepared inserts of the same rows into an SQLite table with the same key in
// one transaction (each line's VolgNr counted per key) and a raw scan in key order.
// Target: at most 3x. The whole reading of that file (sorting, receipts, booking) is timed beside it.
#include "core/tabeldefinities.h"
#include "import/digiantwoorden.h"
#include "import/digibonnen.h"
#include "import/kassabestand.h"
#include "import/kassamerklezingen.h"
#include "import/mettlerbestanden.h"
#include "platform/db/session.h"
#include "platform/db/tabletools.h"
#include "platform/text/format.h"
#include "ratioreporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The counts are shared: kPlus, kBedienden and kUren size both the hand-over files and the DIGI
// answers. A change here alters engine and baseline alike, but the sizes quoted in the labels of
// main are plain text and have to be changed by hand.
constexpr int kOverdrachten = 10;
constexpr int kPlus = 5500;
constexpr int kBedienden = 50;
constexpr int kUren = 24;

// The directory is made at the first call and removed when the program's static objects go. The
// benchmarks of this program share it, so files and tables of one are still there when the next
// starts; each one must therefore write or reset what it reads.
QTemporaryDir& werkMap() {
    static QTemporaryDir dir;
    return dir;
}
QString map() {
    return werkMap().path();
}
// The company's tables lie in the subdirectory 1, while bdrksn.DB lies one level up in map(). The
// number matches the BedrijfNummer and the Nummer that digiBonnen sets.
QString bedrijf() {
    return map() + QStringLiteral("/1");
}

// The result file of hand-over n: its PLU, clerk and hour lines (amounts differ per pass).
QString resultaat(int n, int ronde) {
    const QString pad = map() + QStringLiteral("/result%1.txt").arg(n);
    QFile f(pad);
    // WriteOnly truncates, and the path depends on n but not on ronde, so a second round
    // overwrites the first. The caller has to book round 0 before it writes round 1. Example: i =
    // 5 in round 1 gives the line "P,5,36," since 5 * 7 + 1 = 36.
    f.open(QIODevice::WriteOnly);
    for (int i = 1; i <= kPlus; ++i)
        f.write(QByteArray("P,") + QByteArray::number(i) + ',' + QByteArray::number(i * 7 + ronde) + ",\r\n");
    for (int i = 1; i <= kBedienden; ++i)
        f.write(QByteArray("B,") + QByteArray::number(i) + ',' + QByteArray::number(i * 11 + ronde) + ",\r\n");
    // Hours are written 0 to 23, whereas the Uur key of the baseline runs from 1 to 24. The reader
    // converts them through UurSleutel; regels adds the 1 itself.
    for (int i = 0; i < kUren; ++i)
        f.write(QByteArray("U,") + QByteArray::number(i) + ',' + QByteArray::number(i * 13 + ronde) + ",\r\n");
    return pad;
}

// One row to book without its file: soort is P, B or U for the PLU, clerk or hour table, sleutel
// the value of that table's key column and centen the amount in whole cents, divided by 100 when
// it is bound.
struct Regel {
    char soort;
    qint64 sleutel;
    qint64 centen;
};
// The same rows as resultaat writes, held in memory. The loops and the factors 7, 11 and 13 must
// stay equal to those in resultaat, otherwise the two sides book different amounts and the ratio
// compares unequal work.
QList<Regel> regels(int ronde) {
    QList<Regel> r;
    for (int i = 1; i <= kPlus; ++i)
        r.append({'P', i, i * 7 + ronde});
    for (int i = 1; i <= kBedienden; ++i)
        r.append({'B', i, i * 11 + ronde});
    for (int i = 0; i < kUren; ++i)
        r.append({'U', i + 1, i * 13 + ronde});
    return r;
}

// Gives a benchmark its starting tables. The runs into empty day tables depend on the tables being
// empty after this call, as the directory is shared. Each name listed must have a table
// definition, because the result of the lookup is dereferenced at once.
void maakTabellen() {
    QDir().mkpath(bedrijf());
    for (const char* naam : {"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db", "KasDgAfr.db",
                             "KasBnHfd.db", "KasBnRgl.db", "KasOrdHf.db", "KasOrdRg.db", "art.DB"})
        pel::db::createTable(bedrijf() + QLatin1Char('/') + QLatin1String(naam),
                             *ZoekTabelDefinitie(QString::fromLatin1(naam)));
    // An existing bdrksn.DB is kept. A benchmark that needs a fresh one, such as digiBonnen,
    // removes the file before it calls this function.
    if (!QFile::exists(map() + QStringLiteral("/bdrksn.DB")))
        pel::db::createTable(map() + QStringLiteral("/bdrksn.DB"), *ZoekTabelDefinitie(QStringLiteral("bdrksn.DB")));
}

// The reader that engine registers for the plain result files. It takes one line at a time, splits
// it at the commas and sends the row to the table its letter stands for, under the date the caller
// put in LeesDatum. A letter other than P or B lands in the hour table.
void lezer(KassaVerwerking& v, KassaBestandLezer& l) {
    QString r;
    while (l.VolgendeRegel(r)) {
        const QStringList d = ScheidingsVelden(r, u',');
        // value() gives an empty string for a field that is absent, so a short line does not index
        // outside the list.
        const qint64 sleutel = LeesGeheel(d.value(1));
        const QList<TotaalWaarde> w{{"Omzet", LeesBedrag(d.value(2))}, {"Stuks", 1}};
        if (d.value(0) == u"P")
            VervangTotaalRij(v.KasDgOmzTable, v.LeesDatum, QStringLiteral("ArtNr"), sleutel, w, NulToets::Geen);
        else if (d.value(0) == u"B")
            VervangTotaalRij(v.KasDgBedTable, v.LeesDatum, QStringLiteral("BedNr"), sleutel, w, NulToets::Geen);
        else
            VervangTotaalRij(v.KasDgUurTable, v.LeesDatum, QStringLiteral("Uur"), UurSleutel(int(sleutel)), w,
                             NulToets::Geen);
    }
}

// Hand-over n gets a day of its own: 0 is 1 December 2025 and 9 is 10 December. The ten hand-overs
// therefore do not touch each other's rows, while the DIGI runs book their ten files all on
// dag(0).
QDate dag(int n) {
    return QDate(2025, 12, 1).addDays(n);
}

// The baseline's connection: KasDgOmz.db with the other day tables attached under their names.
sqlite3* openRuw(std::initializer_list<const char*> erbij) {
    sqlite3* db = nullptr;
    // The file is opened without the CREATE flag, so maakTabellen must have made it first.
    // KasDgOmz.db becomes the schema "main", which is why its table is addressed as main.data and
    // the attached ones as KasDgBed.data and so on.
    sqlite3_open_v2(QFile::encodeName(bedrijf() + QStringLiteral("/KasDgOmz.db")).constData(), &db,
                    SQLITE_OPEN_READWRITE, nullptr);
    // With FULL, SQLite waits for the disk at each commit, and that wait is part of the baseline's
    // time. A lighter setting would make the baseline faster and raise the ratio with no change in
    // the engine.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    for (const char* naam : erbij) {
        const QByteArray sql = "ATTACH '" +
                               QFile::encodeName(bedrijf() + QLatin1Char('/') + QLatin1String(naam) +
                                                 QStringLiteral(".db")) +
                               "' AS " + naam;
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    return db;
}

// Times the processor over the ten files. With tweemaal the rows are first booked untimed with
// round 0, so the timed round 1 meets rows that exist; without it the timed round is the first to
// book them.
void engine(benchmark::State& state, bool tweemaal) {
    pel::db::Session sessie(QStringLiteral("bench"));
    sessie.setNetFileDir(map());
    sessie.open();
    KassaLezerVoor(u"Weda") = lezer;
    for (auto _ : state) {
        // Making tables, writing files, opening the day tables and the first pass fall outside the
        // measurement. Only the loop after ResumeTiming and the destruction of v at the end of the
        // iteration are timed.
        state.PauseTiming();
        maakTabellen();
        QStringList bestanden;
        for (int n = 0; n < kOverdrachten; ++n)
            bestanden << resultaat(n, 0);
        KassaVerwerking v(sessie, bedrijf(), map());
        v.Merk = QStringLiteral("W");
        for (pel::db::Table* t : {&v.KasDgOmzTable, &v.KasDgBedTable, &v.KasDgUurTable})
            t->open();
        if (tweemaal) // the rows are there: this pass edits them
            for (int n = 0; n < kOverdrachten; ++n) {
                v.LeesDatum = dag(n);
                VerwerkKassaBestand(v, bestanden[n]);
            }
        // The files are rewritten after the first pass because both rounds use the same paths.
        // Every amount is now one higher than the booked one, such as 8 instead of 7 for PLU 1, so
        // an edit has a changed value to store.
        for (int n = 0; n < kOverdrachten; ++n)
            bestanden[n] = resultaat(n, 1);
        state.ResumeTiming();
        for (int n = 0; n < kOverdrachten; ++n) {
            v.LeesDatum = dag(n);
            VerwerkKassaBestand(v, bestanden[n]);
        }
    }
}

// The baseline of engine: the same rows and dates, booked through prepared statements on one
// connection. The row list is built from memory inside boek, so no file is read here.
void raw(benchmark::State& state, bool tweemaal) {
    for (auto _ : state) {
        state.PauseTiming();
        maakTabellen();
        sqlite3* db = openRuw({"KasDgBed", "KasDgUur"});
        // The statements for one day table. The order of the array counts: 0 is PLU, 1 clerk and 2
        // hour, and boek picks the entry by that index.
        struct Tabel {
            const char* naam;
            const char* sleutel;
            sqlite3_stmt* zoek = nullptr;
            sqlite3_stmt* wijzig = nullptr;
            sqlite3_stmt* voegIn = nullptr;
        } tabellen[] = {{"main.data", "ArtNr"}, {"KasDgBed.data", "BedNr"}, {"KasDgUur.data", "Uur"}};
        // Table and column names cannot be bound as parameters, so they are pasted into the text
        // and each table gets its own three statements. They are prepared once, before the timer
        // resumes, and reused for every row.
        for (Tabel& t : tabellen) {
            const QByteArray n = t.naam, s = t.sleutel;
            sqlite3_prepare_v2(db, "SELECT rowid FROM " + n + " WHERE \"Datum\"=? AND \"" + s + "\"=?", -1, &t.zoek,
                               nullptr);
            sqlite3_prepare_v2(db, "UPDATE " + n + " SET \"Omzet\"=?, \"Stuks\"=? WHERE rowid=?", -1, &t.wijzig,
                               nullptr);
            sqlite3_prepare_v2(db, "INSERT INTO " + n + " (\"Datum\",\"" + s + "\",\"Omzet\",\"Stuks\") VALUES (?,?,?,?)",
                               -1, &t.voegIn, nullptr);
        }
        // Books a whole round. The list is the same for the ten hand-overs; just the date differs,
        // and each hand-over is one transaction. BEGIN IMMEDIATE takes the write lock at the start
        // rather than at the first change.
        auto boek = [&](int ronde) {
            const QList<Regel> lijst = regels(ronde);
            for (int n = 0; n < kOverdrachten; ++n) {
                const QByteArray datum = dag(n).toString(Qt::ISODate).toUtf8();
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                for (const Regel& r : lijst) {
                    Tabel& t = tabellen[r.soort == 'P' ? 0 : r.soort == 'B' ? 1 : 2];
                    sqlite3_bind_text(t.zoek, 1, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int64(t.zoek, 2, r.sleutel);
                    if (sqlite3_step(t.zoek) == SQLITE_ROW) {
                        sqlite3_bind_double(t.wijzig, 1, r.centen / 100.0);
                        sqlite3_bind_double(t.wijzig, 2, 1);
                        // The rowid is read from the select while it still stands on its row. That
                        // is why zoek is reset only at the end of the loop body: after a reset its
                        // column values are gone.
                        sqlite3_bind_int64(t.wijzig, 3, sqlite3_column_int64(t.zoek, 0));
                        sqlite3_step(t.wijzig);
                        sqlite3_reset(t.wijzig);
                    } else {
                        sqlite3_bind_text(t.voegIn, 1, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
                        sqlite3_bind_int64(t.voegIn, 2, r.sleutel);
                        sqlite3_bind_double(t.voegIn, 3, r.centen / 100.0);
                        sqlite3_bind_double(t.voegIn, 4, 1);
                        sqlite3_step(t.voegIn);
                        sqlite3_reset(t.voegIn);
                    }
                    // Needed on both branches, because SQLite refuses new bindings on a statement
                    // that has been stepped and not reset; the next row would then be looked up
                    // under the old key.
                    sqlite3_reset(t.zoek);
                }
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
        };
        // Fills the tables with round 0 while the timer is still paused, so that boek(1) finds a
        // row for each key and takes the update branch.
        if (tweemaal)
            boek(0);
        state.ResumeTiming();
        boek(1);
        state.PauseTiming();
        // The statements go before the connection: sqlite3_close refuses to close while one of
        // them is still open, and the file would stay in use for the next run.
        for (Tabel& t : tabellen) {
            sqlite3_finalize(t.zoek);
            sqlite3_finalize(t.wijzig);
            sqlite3_finalize(t.voegIn);
        }
        sqlite3_close(db);
        // The library stops the timer itself when the loop is done, so it has to be running again
        // at the end of each iteration.
        state.ResumeTiming();
    }
}

// --- the DIGI answer files

constexpr int kKassas = 10;

// Pads with zeros on the left: cijfers(37, 11) gives 00000000037. A number wider than breedte is
// not cut off and would shift the columns behind it, so PLU numbers must stay within four digits;
// 5500 does.
QByteArray cijfers(qint64 w, int breedte) {
    return QByteArray::number(w).rightJustified(breedte, '0');
}

// Till k's answers: PLU, clerk and hour lines of the older (digid.dat) or the newer driver.
QByteArray digiAntwoord(bool nieuw, int k) {
    QByteArray b;
    // A line of fixed columns: the kind at position 2, the number at 3, the sign at 37, the cents
    // at 38, grams at 49, pieces at 61 and the fourth figure at 73. leesOud reads at these same
    // offsets, so a change of width has to be made in both.
    auto oud = [&](char soort, int nummer, qint64 centen, qint64 gram, qint64 stuks, qint64 vierde) {
        b += QByteArray("  ") + soort + cijfers(nummer, 4) + QByteArray(30, ' ') + '+' + cijfers(centen, 11) +
             cijfers(gram, 12) + cijfers(stuks, 12) + cijfers(vierde, 12) + "\r\n";
    };
    // A line of tagged fields: "001", the four-digit code, then tag and value pairs, each closed
    // by the 0x1F separator. PLU 5 of till 2 becomes 0010404, AB5, AF37, AG3, AH5, with the line
    // end as a last piece of its own.
    auto drv = [&](const char* code, std::initializer_list<std::pair<const char*, qint64>> velden) {
        b += QByteArray("001") + code + '\x1f';
        for (const auto& [tag, waarde] : velden)
            b += tag + QByteArray::number(waarde) + '\x1f';
        b += "\r\n";
    };
    // The till number k is added to the cents, so the tills sell the same PLUs for different
    // amounts: PLU 1 has 7 cents at till 0 and 16 at till 9. Each replacement thus changes the
    // stored turnover.
    for (int i = 1; i <= kPlus; ++i)
        nieuw ? drv("0404", {{"AB", i}, {"AF", i * 7 + k}, {"AG", 1 + i % 3}, {"AH", i % 500}})
              : oud('1', i, i * 7 + k, i % 500, 1 + i % 3, 100);
    for (int i = 1; i <= kBedienden; ++i)
        nieuw ? drv("0407", {{"AA", i}, {"AB", i * 11 + k}, {"AC", i}, {"AD", 3}, {"AE", 2}})
              : oud('3', i, i * 11 + k, i, 3, 2);
    // The newer form counts hours from 0 and the older from 1, so the same hour is written as i in
    // one and i + 1 in the other. leesNieuw adds the 1 back.
    for (int i = 0; i < kUren; ++i)
        nieuw ? drv("0406", {{"AA", i}, {"AB", 2}, {"AD", 0}, {"AE", i * 13 + k}, {"AG", 1}})
              : oud('4', i + 1, i * 13 + k, 0, 2, 1);
    return b;
}

// Both forms use the same ten paths, and opening truncates them. A DIGI benchmark therefore writes
// its own set in each iteration instead of relying on files left by an earlier one.
QStringList digiBestanden(bool nieuw) {
    QStringList r;
    for (int k = 0; k < kKassas; ++k) {
        const QString pad = map() + QStringLiteral("/digi%1.dat").arg(k);
        QFile f(pad);
        f.open(QIODevice::WriteOnly);
        f.write(digiAntwoord(nieuw, k));
        r << pad;
    }
    return r;
}

// Times ten files for a single date through the standard DIGI readers. Tables and files are made
// anew per iteration with the timer paused.
void engineDigi(benchmark::State& state, bool nieuw) {
    pel::db::Session sessie(QStringLiteral("bench"));
    sessie.setNetFileDir(map());
    sessie.open();
    KassaMerkLezingen() = StandaardKassaMerkLezingen();
    for (auto _ : state) {
        state.PauseTiming();
        maakTabellen();
        const QStringList bestanden = digiBestanden(nieuw);
        KassaVerwerking v(sessie, bedrijf(), map());
        v.Merk = QStringLiteral("D");
        v.MachineNr = QStringLiteral("1");
        v.LeesDatum = dag(0);
        // The setting has to agree with the form digiBestanden just wrote, as both follow from
        // nieuw.
        v.Instellingen.DigiNieuweDriver = nieuw ? QStringLiteral("JA") : QStringLiteral("NEE");
        for (pel::db::Table* t : {&v.KasDgOmzTable, &v.KasDgDivTable, &v.KasDgBedTable, &v.KasDgUurTable})
            t->open();
        state.ResumeTiming();
        for (const QString& b : bestanden)
            VerwerkKassaBestand(v, b);
    }
}

// The fields of one answer line: table (0 PLU, 1 clerk, 2 hour; -1 none), key and four figures.
struct DigiRegel {
    // The value is also the index into the tabellen array of rawDigi. The default -1 marks a line
    // to skip, so it must be tested before it is used as an index.
    int tabel = -1;
    qint64 sleutel = 0;
    double omzet = 0, gewicht = 0, stuks = 0, klanten = 0;
};

// Cuts a line of the older form at its fixed positions. For PLU 5 of till 2 the cents 00000000037
// give 0.37 and the grams 5 give 0.005. On a line that is too short mid() returns an empty piece,
// which converts to 0, and the table stays -1 if there is no kind.
DigiRegel leesOud(const QByteArray& r) {
    DigiRegel d;
    const char soort = r.size() > 2 ? r[2] : ' ';
    d.tabel = soort == '1' ? 0 : soort == '3' ? 1 : soort == '4' ? 2 : -1;
    d.sleutel = r.mid(3, 4).toLongLong();
    const double teken = r.mid(37, 1) == "-" ? -1 : 1;
    d.omzet = teken * r.mid(38, 11).toLongLong() / 100.0;
    d.gewicht = r.mid(49, 12).toLongLong() / 1000.0;
    d.stuks = r.mid(61, 12).toLongLong();
    // For a PLU the fourth figure is an amount in hundredths, so 100 becomes 1.00; for clerks and
    // hours it is a count and is taken as it stands.
    d.klanten = r.mid(73, 12).toLongLong() / (d.tabel == 0 ? 100.0 : 1.0);
    return d;
}

// Reads a line of the newer form by tag instead of by position, so the order of the fields does
// not matter. A tag that is missing yields 0.
DigiRegel leesNieuw(const QByteArray& r) {
    DigiRegel d;
    const QByteArray code = r.mid(3, 4);
    d.tabel = code == "0404" ? 0 : code == "0407" ? 1 : code == "0406" ? 2 : -1;
    QHash<QByteArray, qint64> v;
    const QList<QByteArray> velden = r.split('\x1f');
    // The first piece is the prefix with the code and the last one is the line end, so the loop
    // runs from 1 and stops before the final piece.
    for (int i = 1; i + 1 < velden.size(); ++i)
        v.insert(velden[i].left(2), velden[i].mid(2).toLongLong());
    // The same tag means different things per code: AB is the key of a PLU line, the turnover of a
    // clerk line and the pieces of an hour line. The table must therefore be known before the
    // fields are taken.
    if (d.tabel == 0)
        d = {0, v.value("AB"), v.value("AF") / 100.0, v.value("AH") / 1000.0, double(v.value("AG")), 0};
    else if (d.tabel == 1)
        d = {1, v.value("AA"), v.value("AB") / 100.0, v.value("AC") / 1000.0, double(v.value("AD")),
             double(v.value("AE"))};
    else if (d.tabel == 2)
        d = {2, v.value("AA") + 1, v.value("AE") / 100.0, 0, double(v.value("AB")), double(v.value("AG"))};
    return d;
}

// The baseline of engineDigi on the same files. Unlike raw it reads and parses the lines inside
// the timed part, then books each line by key and adds one shop-total row per file.
void rawDigi(benchmark::State& state, bool nieuw) {
    for (auto _ : state) {
        state.PauseTiming();
        maakTabellen();
        const QStringList bestanden = digiBestanden(nieuw);
        sqlite3* db = openRuw({"KasDgBed", "KasDgUur", "KasDgDiv"});
        struct Tabel {
            const char* naam;
            const char* sleutel;
            // Extra SQL for the UPDATE alone, set behind the four figures. It contains no
            // parameter, so the rowid stays parameter 5 for each of the three tables.
            const char* velden;
            sqlite3_stmt* zoek = nullptr;
            sqlite3_stmt* wijzig = nullptr;
            sqlite3_stmt* voegIn = nullptr;
        } tabellen[] = {{"main.data", "ArtNr", ",\"ArtGrpNr\"=1"}, {"KasDgBed.data", "BedNr", ""},
                        {"KasDgUur.data", "Uur", ""}};
        for (Tabel& t : tabellen) {
            const QByteArray n = t.naam, s = t.sleutel, extra = t.velden;
            sqlite3_prepare_v2(db, "SELECT rowid FROM " + n + " WHERE \"Datum\"=? AND \"" + s + "\"=?", -1, &t.zoek,
                               nullptr);
            sqlite3_prepare_v2(db,
                               "UPDATE " + n + " SET \"Omzet\"=?, \"Gewicht\"=?, \"Stuks\"=?, \"OmzetKlanten\"=?" +
                                   extra + " WHERE rowid=?",
                               -1, &t.wijzig, nullptr);
            sqlite3_prepare_v2(db,
                               "INSERT INTO " + n + " (\"Datum\",\"" + s +
                                   "\",\"Omzet\",\"Gewicht\",\"Stuks\",\"OmzetKlanten\") VALUES (?,?,?,?,?,?)",
                               -1, &t.voegIn, nullptr);
        }
        // The shop-total table has one row per date, so its select has no second key and its
        // statements do not fit the Tabel struct.
        sqlite3_stmt *divZoek = nullptr, *divWijzig = nullptr, *divVoegIn = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM KasDgDiv.data WHERE \"Datum\"=?", -1, &divZoek, nullptr);
        sqlite3_prepare_v2(db, "UPDATE KasDgDiv.data SET \"Klanten\"=?, \"Transacties\"=? WHERE rowid=?", -1,
                           &divWijzig, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO KasDgDiv.data (\"Datum\",\"Klanten\",\"Transacties\") VALUES (?,?,?)", -1,
                           &divVoegIn, nullptr);
        const QByteArray datum = dag(0).toString(Qt::ISODate).toUtf8();
        state.ResumeTiming();
        for (const QString& b : bestanden) {
            QFile f(b);
            f.open(QIODevice::ReadOnly);
            // Summed anew for each file from the clerk lines. Fifty clerks with 2 customers and 3
            // transactions each give 100 and 150, which the next file's sums then replace.
            double klanten = 0, transacties = 0;
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            while (!f.atEnd()) {
                const QByteArray regel = f.readLine();
                const DigiRegel d = nieuw ? leesNieuw(regel) : leesOud(regel);
                if (d.tabel < 0)
                    continue;
                if (d.tabel == 1) {
                    klanten += d.klanten;
                    transacties += d.stuks;
                }
                Tabel& t = tabellen[d.tabel];
                sqlite3_bind_text(t.zoek, 1, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(t.zoek, 2, d.sleutel);
                // The order must match the columns in both statements: parameters 1 to 4 in the
                // UPDATE, and 3 to 6 in the INSERT, where the date and the key come first.
                const double waarden[] = {d.omzet, d.gewicht, d.stuks, d.klanten};
                if (sqlite3_step(t.zoek) == SQLITE_ROW) {
                    for (int i = 0; i < 4; ++i)
                        sqlite3_bind_double(t.wijzig, i + 1, waarden[i]);
                    sqlite3_bind_int64(t.wijzig, 5, sqlite3_column_int64(t.zoek, 0));
                    sqlite3_step(t.wijzig);
                    sqlite3_reset(t.wijzig);
                } else {
                    sqlite3_bind_text(t.voegIn, 1, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int64(t.voegIn, 2, d.sleutel);
                    for (int i = 0; i < 4; ++i)
                        sqlite3_bind_double(t.voegIn, i + 3, waarden[i]);
                    sqlite3_step(t.voegIn);
                    sqlite3_reset(t.voegIn);
                }
                sqlite3_reset(t.zoek);
            }
            sqlite3_bind_text(divZoek, 1, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
            // The outcome of the search picks the statement, and the parameters differ in order:
            // the UPDATE ends with the rowid, the INSERT starts with the date. divZoek is reset
            // after the write because its rowid is still needed here.
            sqlite3_stmt* div = sqlite3_step(divZoek) == SQLITE_ROW ? divWijzig : divVoegIn;
            if (div == divWijzig) {
                sqlite3_bind_double(div, 1, klanten);
                sqlite3_bind_double(div, 2, transacties);
                sqlite3_bind_int64(div, 3, sqlite3_column_int64(divZoek, 0));
            } else {
                sqlite3_bind_text(div, 1, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(div, 2, klanten);
                sqlite3_bind_double(div, 3, transacties);
            }
            sqlite3_step(div);
            sqlite3_reset(div);
            sqlite3_reset(divZoek);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        state.PauseTiming();
        for (Tabel& t : tabellen) {
            sqlite3_finalize(t.zoek);
            sqlite3_finalize(t.wijzig);
            sqlite3_finalize(t.voegIn);
        }
        for (sqlite3_stmt* st : {divZoek, divWijzig, divVoegIn})
            sqlite3_finalize(st);
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

// The names of these wrappers become the benchmark names, and main repeats them as strings in its
// list of ratios. Renaming one means changing it there and in its BENCHMARK line too.
void Engine_DigiD(benchmark::State& s) { engineDigi(s, false); }
void Engine_Receive(benchmark::State& s) { engineDigi(s, true); }
void Raw_DigiD(benchmark::State& s) { rawDigi(s, false); }
void Raw_Receive(benchmark::State& s) { rawDigi(s, true); }

void Engine_BoekLeeg(benchmark::State& s) { engine(s, false); }
void Engine_BoekOpnieuw(benchmark::State& s) { engine(s, true); }
void Raw_BoekLeeg(benchmark::State& s) { raw(s, false); }
void Raw_BoekOpnieuw(benchmark::State& s) { raw(s, true); }

// --- the newer DIGI driver's transaction answer: 4,000 receipts of five item lines each (20,000
// lines) with one to three payments, one in ten a customer's, through both passes and the orders.

constexpr int kBonnen = 4000;
// This count is also written into the header of an ordinary receipt, so header and item lines
// agree as long as both use the constant.
constexpr int kBonRegels = 5;

struct BonRegel {
    int plu;
    qint64 centen;
};
// One receipt, from which both the answer file and the baseline's rows are made. Betalingen holds
// method and cents and may have at most three entries, as transactieBestand has tags for three.
struct Bon {
    int nummer;
    QTime tijd;
    int bediende;
    qint64 klant; // 0: an ordinary receipt
    QList<std::pair<int, qint64>> betalingen;
    QList<BonRegel> regels;
};
QList<Bon> bonnen() {
    QList<Bon> lijst;
    for (int i = 1; i <= kBonnen; ++i) {
        // Receipt 10 is at 8:01 by clerk 4 and belongs to customer 1010; receipt 4000 is at 18:31.
        // A customer's number is given to each tenth receipt, so there are 400 of those and 3,600
        // ordinary ones.
        Bon b{i, QTime(8 + i / 400, (i / 7) % 60), i % 7 + 1, i % 10 == 0 ? 1000 + i : 0, {}, {}};
        // i % 3 + 1 payments, with the methods 99, 5 and 12 in that order. The amounts are made up
        // on their own and do not add up to the item lines.
        for (int k = 0; k <= i % 3; ++k)
            b.betalingen.append({k == 0 ? 99 : k == 1 ? 5 : 12, 100 + i % 50});
        // The PLUs of a receipt lie 101 apart before the modulo, so its five lines have five
        // different articles, in the range 1 to 5000. The cents run from 50 to 949.
        for (int r = 0; r < kBonRegels; ++r)
            b.regels.append({(i * 13 + r * 101) % 5000 + 1, 50 + (i + r) % 900});
        lijst.append(b);
    }
    return lijst;
}

QByteArray drvVeld(const char* tag, const QByteArray& waarde) {
    return QByteArray(tag) + waarde + '\x1f';
}
// The sign comes on top of the width: teken(1, 6) gives +000001, seven characters. Zero gets a
// plus.
QByteArray teken(qint64 n, int cijfers) {
    return (n < 0 ? "-" : "+") + QByteArray::number(qAbs(n)).rightJustified(cijfers, '0');
}

// The same day is spelled out in transactieBestand as 13122025 and in rawBonnen as 2025-12-13. The
// three have to change together, or engine and baseline book on different dates.
const QDate kBonDag(2025, 12, 13);

// Writes each receipt as a header line followed by its item lines. The item lines repeat the
// receipt number and the date with time, so they can be matched to their header.
QString transactieBestand(const QList<Bon>& lijst) {
    const QString pad = map() + QStringLiteral("/receive.dat");
    QFile f(pad);
    f.open(QIODevice::WriteOnly);
    const QByteArray dag = "13122025";
    for (const Bon& b : lijst) {
        const QByteArray dt = dag + b.tijd.toString(QStringLiteral("HHmm")).toLatin1();
        QByteArray kop = "0010490\x1f" + drvVeld("AA", QByteArray::number(b.nummer)) + drvVeld("AB", "1") +
                         drvVeld("AC", dt) + drvVeld("AD", QByteArray::number(b.bediende));
        // A customer's receipt carries the customer number and no line count, total or payments,
        // even though its Bon does have payments. The baseline leaves those payments out as well.
        if (b.klant != 0) {
            kop += drvVeld("AE", QByteArray::number(b.klant)) + drvVeld("AF", "0000100000000");
        } else {
            kop += drvVeld("AF", "0000000000000") + drvVeld("AH", QByteArray::number(kBonRegels)) +
                   drvVeld("AJ", teken(5000, 8));
            // One row of tags per payment: method, count and amount. The payment's index selects
            // the row, so a fourth payment would read outside the array.
            const char* const tags[3][3] = {{"DA", "DB", "DC"}, {"DF", "DG", "DH"}, {"DK", "DL", "DM"}};
            for (int k = 0; k < b.betalingen.size(); ++k)
                kop += drvVeld(tags[k][0], QByteArray::number(b.betalingen[k].first)) + drvVeld(tags[k][1], teken(1, 6)) +
                       drvVeld(tags[k][2], teken(b.betalingen[k].second, 8));
        }
        f.write(kop + "\r\n");
        for (const BonRegel& r : b.regels)
            f.write("0010491\x1f" + drvVeld("AA", QByteArray::number(b.nummer)) + drvVeld("ab", QByteArray::number(r.plu)) +
                    drvVeld("ac", teken(1, 8)) + drvVeld("af", teken(r.centen, 8)) + drvVeld("ag", "00000") +
                    drvVeld("az", dt) + "\r\n");
    }
    return pad;
}

void digiBonnen(benchmark::State& state) {
    KassaMerkLezingen() = StandaardKassaMerkLezingen();
    pel::db::Session sessie(QStringLiteral("bench"));
    sessie.setNetFileDir(map());
    sessie.open();
    const QList<Bon> lijst = bonnen();
    for (auto _ : state) {
        state.PauseTiming();
        // maakTabellen keeps a bdrksn.DB that exists. Without this removal each iteration would
        // append another company row to the one left by the previous run.
        QFile::remove(map() + QStringLiteral("/bdrksn.DB"));
        maakTabellen();
        {
            // The inner block ends the life of this table object before the processor starts on
            // the same file. Nummer 1 is the company that BedrijfNummer names below.
            pel::db::Table b;
            b.setSession(&sessie);
            b.setTableName(map() + QStringLiteral("/bdrksn.DB"));
            b.open();
            b.append();
            b.fieldByName(QStringLiteral("Nummer")).setAsInteger(1);
            b.fieldByName(QStringLiteral("Naam")).setAsString(QStringLiteral("Bedrijf"));
            b.post();
        }
        const QString bestand = transactieBestand(lijst);
        KassaVerwerking v(sessie, bedrijf(), map());
        v.Merk = QStringLiteral("D");
        v.Instellingen.DigiNieuweDriver = QStringLiteral("JA");
        v.Instellingen.DigiRealTimeBuffer = QStringLiteral("JA");
        v.BedrijfNummer = 1;
        v.LeesDatum = kBonDag;
        for (pel::db::Table* t : {&v.KasDgOmzTable, &v.KasDgDivTable, &v.KasDgBedTable, &v.KasDgUurTable})
            t->open();
        state.ResumeTiming();
        VerwerkKassaBestand(v, bestand);
    }
}

// Raw SQLite: a select by key and an update that adds, or an insert, per row.
struct RawTabel {
    // The object owns its three statements and finalizes them in the destructor. The two counts
    // give the positions of the parameters: keys first, then values.
    sqlite3_stmt* zoek = nullptr;
    sqlite3_stmt* wijzig = nullptr;
    sqlite3_stmt* voegIn = nullptr;
    int sleutels = 0;
    int waarden = 0;

    // Builds the SQL from the column names. For the keys Datum and ArtNr with Omzet and Stuks the
    // update reads SET "Omzet"="Omzet"+?,"Stuks"="Stuks"+? WHERE rowid=?, so a second booking adds
    // to the row instead of replacing it, unlike the statements in raw and rawDigi.
    RawTabel(sqlite3* db, const QByteArray& naam, const QList<QByteArray>& sleutel, const QList<QByteArray>& velden)
        : sleutels(int(sleutel.size())), waarden(int(velden.size())) {
        QList<QByteArray> waar, zet, kolommen, vraag;
        for (const QByteArray& k : sleutel)
            waar << '"' + k + "\"=?";
        for (const QByteArray& w : velden)
            zet << '"' + w + "\"=\"" + w + "\"+?";
        // The keys come before the values in the column list, and boek binds the insert in that
        // order.
        for (const QByteArray& k : sleutel + velden) {
            kolommen << '"' + k + '"';
            vraag << "?";
        }
        sqlite3_prepare_v2(db, "SELECT rowid FROM " + naam + " WHERE " + waar.join(" AND "), -1, &zoek, nullptr);
        sqlite3_prepare_v2(db, "UPDATE " + naam + " SET " + zet.join(',') + " WHERE rowid=?", -1, &wijzig, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO " + naam + " (" + kolommen.join(',') + ") VALUES (" + vraag.join(',') + ")",
                           -1, &voegIn, nullptr);
    }
    ~RawTabel() {
        sqlite3_finalize(zoek);
        sqlite3_finalize(wijzig);
        sqlite3_finalize(voegIn);
    }
    // The type of the variant decides how it is stored: a double as a real, a QByteArray as text,
    // the rest as an integer. A QString would fall into the integer branch, so callers convert
    // dates and times to QByteArray first.
    static void bind(sqlite3_stmt* s, int i, const QVariant& w) {
        if (w.typeId() == QMetaType::Double)
            sqlite3_bind_double(s, i, w.toDouble());
        else if (w.typeId() == QMetaType::QByteArray)
            sqlite3_bind_text(s, i, w.toByteArray().constData(), int(w.toByteArray().size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(s, i, w.toLongLong());
    }
    // Takes the key values and figures in the order of the names given to the constructor. With
    // two keys and two values the insert binds 1 and 2 from sleutel and 3 and 4 from velden, while
    // the update binds 1 and 2 from velden and the rowid at 3.
    void boek(const QVariantList& sleutel, const QVariantList& velden) {
        for (int i = 0; i < sleutels; ++i)
            bind(zoek, i + 1, sleutel[i]);
        if (sqlite3_step(zoek) == SQLITE_ROW) {
            for (int i = 0; i < waarden; ++i)
                bind(wijzig, i + 1, velden[i]);
            sqlite3_bind_int64(wijzig, waarden + 1, sqlite3_column_int64(zoek, 0));
            sqlite3_step(wijzig);
            sqlite3_reset(wijzig);
        } else {
            for (int i = 0; i < sleutels; ++i)
                bind(voegIn, i + 1, sleutel[i]);
            for (int i = 0; i < waarden; ++i)
                bind(voegIn, sleutels + i + 1, velden[i]);
            sqlite3_step(voegIn);
            sqlite3_reset(voegIn);
        }
        sqlite3_reset(zoek);
    }
};

// The baseline of digiBonnen. It reads the file's bytes for their cost alone and books from the
// receipts in memory, all in one transaction over the attached files.
void rawBonnen(benchmark::State& state) {
    const QList<Bon> lijst = bonnen();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(map() + QStringLiteral("/bdrksn.DB"));
        maakTabellen();
        const QString bestand = transactieBestand(lijst);
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(bedrijf() + QStringLiteral("/KasBnHfd.db")).constData(), &db,
                        SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        for (const char* naam : {"KasBnRgl", "KasDgOmz", "KasDgBed", "KasDgUur", "KasDgDiv", "KasDgAfr", "KasOrdHf",
                                 "KasOrdRg"}) {
            const QByteArray sql = "ATTACH '" + QFile::encodeName(bedrijf() + QLatin1Char('/') + QLatin1String(naam) +
                                                                  QStringLiteral(".db")) +
                                   "' AS " + naam;
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
        // With this one nine files are attached. SQLite allows ten by default, so there is room
        // for one more table file here.
        sqlite3_exec(db, ("ATTACH '" + QFile::encodeName(map() + QStringLiteral("/bdrksn.DB")) + "' AS bdrksn").constData(),
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // The same bytes read twice, line by line.
        for (int pass = 0; pass < 2; ++pass) {
            QFile f(bestand);
            f.open(QIODevice::ReadOnly);
            qint64 n = 0;
            while (!f.atEnd())
                n += f.readLine().split('\x1f').size();
            benchmark::DoNotOptimize(n);
        }
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        {
            // The tables live in a block of their own so that their destructors finalize the
            // statements before the COMMIT and before sqlite3_close.
            RawTabel hfd(db, "main.data", {"Datum", "Tijd", "SchaalNr", "Bonnr"}, {"Bediende", "KlantNr", "Betaald"});
            RawTabel rgl(db, "KasBnRgl.data", {"Datum", "Tijd", "SchaalNr", "BonNr", "RegelNr"}, {"PluNr", "Omzet", "Stuks"});
            RawTabel omz(db, "KasDgOmz.data", {"Datum", "ArtNr"}, {"Omzet", "Stuks"});
            RawTabel bed(db, "KasDgBed.data", {"Datum", "BedNr"}, {"Omzet", "Stuks"});
            RawTabel uur(db, "KasDgUur.data", {"Datum", "Uur"}, {"Omzet", "Stuks"});
            RawTabel div(db, "KasDgDiv.data", {"Datum"}, {"Klanten", "Transacties"});
            RawTabel afr(db, "KasDgAfr.data", {"Datum", "AfrekenWijze"}, {"Aantal", "Bedrag"});
            RawTabel ordHf(db, "KasOrdHf.data", {"OrderNummer"}, {"Klant"});
            RawTabel ordRg(db, "KasOrdRg.data", {"OrderNummer", "RegelNummer"}, {"ArtikelKode", "Omzet"});
            sqlite3_stmt* verwerkt = nullptr;
            sqlite3_prepare_v2(db, "UPDATE main.data SET \"Status\"='Verwerkt' WHERE rowid=?", -1, &verwerkt, nullptr);
            // Held as a QByteArray so that RawTabel::bind stores it as text.
            const QVariant datum = QByteArray("2025-12-13");
            qint64 order = 0;
            for (const Bon& b : lijst) {
                const QVariant tijd = b.tijd.toString(QStringLiteral("HH:mm:ss")).toLatin1();
                for (const auto& [methode, centen] : b.betalingen)
                    if (b.klant == 0)
                        afr.boek({datum, methode}, {1.0, centen / 100.0});
                // Counts the item lines from 1 and is used again below as the number of order
                // lines.
                int nr = 0;
                for (const BonRegel& r : b.regels) {
                    // The receipt's header is searched and written for each item line: the first
                    // one inserts it and the other four update it. Over the whole run that is
                    // 4,000 inserts and 16,000 updates.
                    hfd.boek({datum, tijd, 1, b.nummer}, {qint64(b.bediende), b.klant, 0.0});
                    rgl.boek({datum, tijd, 1, b.nummer, ++nr}, {qint64(r.plu), r.centen / 100.0, 1.0});
                    // A customer's receipt gets its header and item rows but does not count in the
                    // day totals; its turnover goes to an order instead.
                    if (b.klant != 0)
                        continue;
                    omz.boek({datum, r.plu}, {r.centen / 100.0, 1.0});
                    bed.boek({datum, b.bediende}, {r.centen / 100.0, 1.0});
                    // The key counts hours from 1, so a sale at 8:01 is booked under 9.
                    uur.boek({datum, b.tijd.hour() + 1}, {r.centen / 100.0, 1.0});
                    div.boek({datum}, {1.0, 1.0});
                }
                if (b.klant != 0) {
                    // Orders are numbered from 1 in the order of the receipts, up to 400. Their
                    // lines count from 1 too, while the list starts at 0, hence the i - 1 below.
                    ordHf.boek({++order}, {b.klant});
                    for (int i = 1; i <= nr; ++i)
                        ordRg.boek({order, i}, {qint64(b.regels[i - 1].plu), b.regels[i - 1].centen / 100.0});
                }
                // The receipt number serves as the rowid. That holds because the table starts
                // empty and the receipts 1 to 4,000 are inserted in order; a different order or an
                // older row would break the match.
                sqlite3_bind_int64(verwerkt, 1, b.nummer);
                sqlite3_step(verwerkt);
                sqlite3_reset(verwerkt);
            }
            sqlite3_finalize(verwerkt);
            sqlite3_exec(db, "UPDATE bdrksn.data SET \"LaatsteOrderNummer\"=1", nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void Engine_DigiBonnen(benchmark::State& s) { digiBonnen(s); }
void Raw_DigiBonnen(benchmark::State& s) { rawBonnen(s); }

// --- Mettler

constexpr int kMettlerBonnen = 10000;

// A number too wide for breedte is not cut off and would move the fields behind it, so the values
// passed in have to fit.
QString mettlerGetal(qint64 v, int breedte) {
    return QString::number(v).rightJustified(breedte, QLatin1Char('0'));
}

// The day's answer: receipt b at minute b / 20 from 8:00, four weighed lines and its close.
QString mettlerAntwoord() {
    const QString pad = map() + QStringLiteral("/output-trans.txt");
    // Written once per run of the program, since the directory is new each time. The sorting, its
    // baseline and the whole reading thus get the same bytes, whichever runs first.
    if (QFile::exists(pad))
        return pad;
    QFile f(pad);
    f.open(QIODevice::WriteOnly);
    for (int b = 1; b <= kMettlerBonnen; ++b) {
        // Twenty receipts share a minute, and the last, number 10,000, falls at 16:20. Receipts of
        // the same minute differ in number, so their keys stay apart.
        const QTime t = QTime(8, 0).addSecs(60 * (b / 20));
        // The part the five lines of a receipt share, apart from soort: the kind at position 16,
        // the receipt number at 19, the date at 23 and the time at 29. rawMettlerSorteren cuts at
        // these positions. Receipt 10,000 is written as 0000, still unique in the file.
        const auto kop = [&](const char* soort) {
            return QStringLiteral("3005120001000000") + QLatin1String(soort) + mettlerGetal(b % 10000, 4) +
                   QStringLiteral("131225") + t.toString(QStringLiteral("hhmm")) + QStringLiteral("000001") +
                   mettlerGetal(b % 7, 2);
        };
        // The closing line has to carry the sum of the article lines, so it is added up while they
        // are written.
        qint64 totaal = 0;
        for (int r = 0; r < 4; ++r) {
            const qint64 centen = 100 + (b * 7 + r) % 900;
            totaal += centen;
            f.write((kop("000") + QStringLiteral("000") + mettlerGetal(1000 + (b + r) % 500, 6) +
                     mettlerGetal(250 + r, 11) + mettlerGetal(centen, 11) + QStringLiteral("\r\n"))
                        .toLatin1());
        }
        f.write((kop("003") + QStringLiteral("00") + mettlerGetal(4, 11) + mettlerGetal(0, 11) +
                 mettlerGetal(totaal, 11) + QStringLiteral("\r\n"))
                    .toLatin1());
    }
    return pad;
}

// Pass 1 and the walk of pass 2 as the reader does them, or (heel) the whole reading of the file:
// sorting, receipts, booking and orders.
void mettler(benchmark::State& state, bool heel) {
    pel::db::Session sessie(QStringLiteral("bench"));
    sessie.setNetFileDir(map());
    sessie.open();
    const QString bestand = mettlerAntwoord();
    for (auto _ : state) {
        state.PauseTiming();
        maakTabellen();
        KassaVerwerking v(sessie, bedrijf(), map());
        v.Merk = QStringLiteral("M");
        v.LeesDatum = QDate(2025, 12, 13);
        for (pel::db::Table* t : {&v.KasDgOmzTable, &v.KasDgDivTable, &v.KasDgBedTable, &v.KasDgUurTable})
            t->open();
        state.ResumeTiming();
        // The whole reading stops here: the file goes through the processor in one call, and the
        // work table below is not touched by this function.
        if (heel) {
            VerwerkKassaBestand(v, bestand);
            continue;
        }
        KassaBestandLezer lezer(v, bestand);
        SorteerMettlerTransacties(v, lezer);
        MettlerWerkTabel w(v);
        w.TempTable.open();
        // Adding up the length of each row's text makes the walk fetch the field. The baseline's
        // scan does the same with its Regel column.
        qint64 n = 0;
        for (w.TempTable.first(); !w.TempTable.eof(); w.TempTable.next())
            n += w.TempTable.fieldByName(QStringLiteral("Regel")).asString().size();
        benchmark::DoNotOptimize(n);
        // The table is closed within the timed part, and its clean-up follows with the timer
        // paused, since the baseline does not time the removal of its file either.
        w.TempTable.close();
        state.PauseTiming();
        w.DestroyTables();
        state.ResumeTiming();
    }
}

void rawMettlerSorteren(benchmark::State& state) {
    const QString bestand = mettlerAntwoord();
    const QString tabel = map() + QStringLiteral("/RawMett.db");
    for (auto _ : state) {
        state.PauseTiming();
        // The file is removed first because CREATE TABLE would fail on one left by the previous
        // repetition, and its rows would clash with the new ones on the primary key.
        QFile::remove(tabel);
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(tabel).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE data (Datum TEXT, Tijd TEXT, Bonnr INTEGER, SchaalNr INTEGER, Recsrt INTEGER, "
                     "VolgNr INTEGER, Regel TEXT, PRIMARY KEY (Datum, Tijd, Bonnr, SchaalNr, Recsrt, VolgNr))",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        QFile f(bestand);
        f.open(QIODevice::ReadOnly);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO data VALUES (?,?,?,?,?,?,?)", -1, &ins, nullptr);
        QHash<QString, int> gezien; // the lines of each key so far give the next one's VolgNr
        while (!f.atEnd()) {
            const QString r = QString::fromLatin1(f.readLine()).trimmed();
            // A line with another start is skipped; the cuts below assume the layout of kop.
            if (!r.startsWith(QLatin1String("300512")))
                continue;
            // The file has day, month and two-digit year: 131225 becomes 2025-12-13. In this form
            // the text sorts by date, which the key needs.
            const QByteArray datum = ("20" + r.mid(27, 2) + '-' + r.mid(25, 2) + '-' + r.mid(23, 2)).toLatin1();
            const QByteArray tijd = (r.mid(29, 2) + ':' + r.mid(31, 2) + QStringLiteral(":00")).toLatin1();
            const QByteArray regel = r.left(100).toLatin1();
            sqlite3_bind_text(ins, 1, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, tijd.constData(), int(tijd.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(ins, 3, r.mid(19, 4).toLongLong());
            sqlite3_bind_int64(ins, 4, r.mid(37, 2).toLongLong());
            sqlite3_bind_int64(ins, 5, r.mid(16, 3).toLongLong());
            sqlite3_bind_text(ins, 7, regel.constData(), int(regel.size()), SQLITE_TRANSIENT);
            // The count starts at 0 for a key not seen before, so the four article lines get 0 to
            // 3 and the closing line, with its own kind, 0 again. Without the count the second
            // article line would break the primary key. The hash key joins kind, receipt, date and
            // time with the SchaalNr digits.
            sqlite3_bind_int64(ins, 6, gezien[r.mid(16, 17) + r.mid(37, 2)]++);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_stmt* scan = nullptr;
        // The ORDER BY names the columns of the primary key in their own order, so SQLite can walk
        // that index and need not sort.
        sqlite3_prepare_v2(db, "SELECT Regel FROM data ORDER BY Datum, Tijd, Bonnr, SchaalNr, Recsrt, VolgNr", -1, &scan,
                           nullptr);
        qint64 n = 0;
        while (sqlite3_step(scan) == SQLITE_ROW)
            n += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(scan, 0))).size();
        benchmark::DoNotOptimize(n);
        sqlite3_finalize(scan);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void Engine_MettlerSorteren(benchmark::State& s) { mettler(s, false); }
void Raw_MettlerSorteren(benchmark::State& s) { rawMettlerSorteren(s); }
// Has no raw counterpart, so it is missing from the list in main and shows its own time without a
// ratio.
void Engine_MettlerLezing(benchmark::State& s) { mettler(s, true); }

} // namespace

// One iteration per repetition, because each iteration builds its tables anew with the timer
// paused and that set-up is slow. The three repetitions show the spread.
BENCHMARK(Raw_MettlerSorteren)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_MettlerSorteren)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_MettlerLezing)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(Raw_DigiBonnen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_DigiBonnen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Raw_BoekLeeg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_BoekLeeg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Raw_BoekOpnieuw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_BoekOpnieuw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Raw_DigiD)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_DigiD)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Raw_Receive)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Engine_Receive)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    pel::text::installDutchLocale();
    // Takes the library's own options out of argc and argv, so it has to come before the
    // benchmarks run.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Called after the run, since the reporter must have seen the results first. Each entry gives
    // a label, the baseline's name, the engine's name and the highest ratio aimed at.
    reporter.printRatios("Ratio booking / raw SQLite (same run):",
                         {
                             {"10 hand-overs into empty day tables", "Raw_BoekLeeg", "Engine_BoekLeeg", 3.0},
                             {"10 hand-overs over the same rows", "Raw_BoekOpnieuw", "Engine_BoekOpnieuw", 3.0},
                             {"a day of 10 tills as digid.dat", "Raw_DigiD", "Engine_DigiD", 3.0},
                             {"a day of 10 tills as receive.dat", "Raw_Receive", "Engine_Receive", 3.0},
                             {"DIGI transactions: 20,000 lines, both passes, orders", "Raw_DigiBonnen",
                              "Engine_DigiBonnen", 3.0},
                             {"Mettler: 50,000 answer lines sorted through TempMett.db and walked",
                              "Raw_MettlerSorteren", "Engine_MettlerSorteren", 3.0},
                         });
    benchmark::Shutdown();
    return 0;
}
