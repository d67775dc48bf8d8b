#pragma once
// The PLU-change table "ArtKassa.DB" (the "Plu-mutatiebestand"): one row per PLU waiting to be sent
// to the tills, a copy of the article as last saved with the fields of art.DB under the same names,
// plus Datum and Tijd (when the row was written) and Nieuw (the article was new when logged).
// The article maintenance logs every saved article here; the PLU export adds rows of its own.
//
// A typical caller, with the article table (or any record set with art.DB's field names) on the
// article to log:
//
//   if (PluMutatiesBijhouden && BestaatArtKassa()) {
//       pel::db::Table mutaties;   // session and database RuvoDatabase, table "ArtKassa.DB", open
//       if (mutaties.locate("Kode", artikel.fieldByName("Kode").asString()))
//           WerkArtKassaBij(mutaties, artikel);
//       else
//           VoegArtKassaToe(mutaties, artikel, false); // true only from the article maintenance
//   }
//
// Both writers stamp Datum with today's date ("dd-mm-yyyy") and Tijd with the time ("hh:mm:ss"),
// both read from the program's clock (pel::ui::now()), so tests can fix them. Only the new-article
// mark of VoegArtKassaToe sets Nieuw: a source's own Nieuw field is never copied, and
// WerkArtKassaBij leaves the row's Nieuw as it was.
//
// The result is false when the row is not a full copy: a field that the target lacks, or a value
// it refuses, is skipped (the rest is still written), and a target that cannot be edited or posted
// gives false as well. `geschreven`, when given, tells the two apart: true when the row was posted
// (perhaps without some fields), false when nothing was written (the target is back in browse
// mode). Posting inside a grouped transaction is the caller's affair.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

namespace pel::db {
class DataSet;
class Field;
class Table;
} // namespace pel::db

// True when the file "ArtKassa.DB" exists (in any case) in the folder of the database RuvoDatabase,
// the current company's folder. The table is optional: without it nothing is logged.
bool BestaatArtKassa();

// The same for a given folder.
bool BestaatArtKassaIn(const QString& map);

// Brings the target's current row up to date from the source's current record: every field of
// the source but Kode (and Nieuw, Datum, Tijd), then the stamps. False when either is closed.
bool WerkArtKassaBij(pel::db::Table& artKassa, pel::db::DataSet& bron, bool* geschreven = nullptr);

// Adds a row with a copy of the source's current record, Kode included, and the stamps; Nieuw
// (when the target has it) is set to `nieuwArtikel`, never left empty, so that a filter on it
// finds every row.
bool VoegArtKassaToe(pel::db::Table& artKassa, pel::db::DataSet& bron, bool nieuwArtikel,
                     bool* geschreven = nullptr);

// The same two writers for many rows between the same two open tables (a whole table logged at
// once): the fields are matched by name once, and the stamps are taken from the clock for every
// row to the second and converted only when the second changes. Both tables keep their fields meanwhile.
class ArtKassaSchrijver {
public:
    ArtKassaSchrijver(pel::db::Table& artKassa, pel::db::DataSet& bron) : doel_(artKassa), bron_(bron) {}
    bool WerkBij(bool* geschreven = nullptr) { return schrijf(false, false, geschreven); }
    bool VoegToe(bool nieuwArtikel, bool* geschreven = nullptr) {
        return schrijf(true, nieuwArtikel, geschreven);
    }

    // New rows gathered for Table::appendRows, for a target that no control shows: NieuweRij
    // appends to `waarden` the values that VoegToe would give the new row, one for each field of
    // VeldenVanNieuweRij() ("A;B"), and is false, with nothing appended, when the row is to go
    // through VoegToe instead: a value that its field would coerce or refuse, a field or target
    // with events of its own, or a second whose stamps the target has not taken yet (VoegToe
    // takes them; the rows after it in the same second need it no more).
    QString VeldenVanNieuweRij();
    bool NieuweRij(bool nieuwArtikel, std::vector<QVariant>& waarden);

private:
    struct Stempel {
        pel::db::Field* veld = nullptr;
        QString tekst;   // the stamp as last written
        QVariant waarde; // and the value the field made of it
    };
    bool schrijf(bool nieuweRij, bool nieuwArtikel, bool* geschreven);
    void koppel();
    bool kopieer(bool metKode);
    bool stempel(Stempel& s, const QString& tekst);

    pel::db::Table& doel_;
    pel::db::DataSet& bron_;
    bool gekoppeld_ = false;
    // The fields of the source that the target has, by name, with Kode and without it; whether
    // the target has every one.
    std::vector<std::pair<const pel::db::Field*, pel::db::Field*>> paren_, parenZonderKode_;
    bool volledig_ = true, volledigZonderKode_ = true;
    Stempel datum_, tijd_;
    struct Moment {
        QDate datum;
        QTime tijd;
        QString datumTekst, tijdTekst;
    } moment_; // the second of the last row and its stamps as texts
    pel::db::Field* nieuw_ = nullptr;
    bool zonderEvents_ = true; // neither the target nor a field that the writers set has events
};
