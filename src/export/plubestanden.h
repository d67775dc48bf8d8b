#pragma once
// The PLU files of the MX100, TEC, Maxima, Bizerba, Weda and Mettler tills, written from the
// PLU-change table: the make's line or records per change record that goes to the tills, in the
// table's order (Macchi and CAS tills get no file). The writers share one walk over the table (LoopPluMutaties) and the
// encodings of the exchange records; each returns whether there was a record to send.
#include "export/pluartikel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pel::db {
class DataSet;
}

// What the lines take from the till's record in Kassa.db.
struct PluKassa {
    qint64 Afdeling = 0;
};

// Writers that take AanvArt.DB (may be null) read its presets once, by the article's Kode as text;
// an article without a row there, or with an empty Preset, has none.

// The lines of one article in a make's PLU file, given the article's preset.
using PluRegelBouwer = std::function<QStringList(const PluArtikel&, const std::optional<qint64>& preset)>;
// A make's PLU file written afresh: the lines of each change record that goes to the tills, in the
// table's order, then closed. Whether there was a record to send.
bool SchrijfPluBestand(const QString& bestand, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                       const PluRegelBouwer& regels);

// MX100: the return code of the article's return price (empty 0; 0 → 13; 1..12 → 13 − r;
// −1..−17 → 13 + |r|; anything else 0).
int Mx100RetourCode(const std::optional<double>& retourPrijs);
// The 37 fields of the article's line, before quoting.
QStringList Mx100PluVelden(const PluArtikel& a, const PluKassa& kassa, const std::optional<qint64>& preset);
// Writes map + "DigiU.dat" and then map + "FileDef.ctl" (also without a line); `map` ends with a
// backslash ("C:\MX100\").
bool SchrijfMx100Plu(const QString& map, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                     const PluKassa& kassa);

// TEC: the ingredient lines of the article (numbered from 00 over its label lines, empty lines
// left out, blank lines up to number 04) and its PLU line.
QStringList TecIngredientRegels(const PluArtikel& a, const PluKassa& kassa);
QString TecPluRegel(const PluArtikel& a, const PluKassa& kassa);
// Writes both files, each emptied at the start; without an ingredient file name only the PLU file
// (the Macchi run sends that one).
bool SchrijfTecPlu(const QString& pluBestand, const QString& ingredientBestand, pel::db::DataSet& mutaties,
                   const PluKassa& kassa);

// Maxima: the article's line of 138 columns.
QString MaximaPluRegel(const PluArtikel& a, const PluKassa& kassa, const std::optional<qint64>& preset);
bool SchrijfMaximaPlu(const QString& bestand, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                      const PluKassa& kassa);

// Where a make cannot carry an article's label text whole (the Bizerba text cut at 500, a Mettler
// text of 1351 characters or more), the writer adds the PLU to `nietHeel` when given.

// Bizerba: the article's line of 554 columns; its text "^5;" + description, then a line feed,
// "^2;" and each non-empty label line among lines 1 to 6, padded or cut to 500.
QString BizerbaPluRegel(const PluArtikel& a, const PluKassa& kassa, bool* etiketAfgekapt = nullptr);
bool SchrijfBizerbaPlu(const QString& bestand, pel::db::DataSet& mutaties, const PluKassa& kassa,
                       QList<qint64>* nietHeel = nullptr);

// Weda: the till-group records of ArtGpnK.db (before the first article) and the article's L2, L3,
// AS (with a barcode), X4 (per non-empty label line among lines 1 to 5) and L5 records.
QStringList WedaGroepRecords(pel::db::DataSet& artGpnK);
QStringList WedaPluRecords(const PluArtikel& a, const std::optional<qint64>& preset);
bool SchrijfWedaPlu(const QString& bestand, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                    pel::db::DataSet& artGpnK);

// Mettler: record 207, record 208 when the shelf life or the return price is filled, and the 209
// records of the label text (none from 1351 characters on).
QStringList MettlerPluRecords(const PluArtikel& a, const PluKassa& kassa, const std::optional<qint64>& preset,
                              bool* etiketTeLang = nullptr);
bool SchrijfMettlerPlu(const QString& bestand, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                       const PluKassa& kassa, QList<qint64>* nietHeel = nullptr);

// Macchi and CAS: no file; whether the change table holds a record for the tills.
bool HeeftPluVoorKassa(pel::db::DataSet& mutaties);
