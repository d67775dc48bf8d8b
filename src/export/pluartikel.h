#pragma once
// The change records of the PLU-change table as the PLU writers of every make see them: the
// article's fields read once per record, the eligibility rule, and the one walk over the table.
#include <QString>

#include <functional>
#include <optional>

namespace pel::db {
class DataSet;
class Field;
} // namespace pel::db

// One change record (ArtKassa.DB carries art.DB's fields). Numbers that may be empty in the table
// are optional where a writer treats empty apart from 0.
struct PluArtikel {
    qint64 Kode = 0;
    QString Omschrijving;
    QString Eenheid;
    double Verkoopprijs = 0;
    QString Btw;
    QString THTEtiket;
    QString Etiket;
    qint64 DagenHoudbaar = 0;
    QString Barcode;
    qint64 BarcodeSoort = 0;
    std::optional<qint64> UurloonKode;
    qint64 ArtikelgroepKassa = 0;
    double KantelPrijs1 = 0;
    double KantelAantal1 = 0;
    double KantelPrijs2 = 0;
    double KantelAantal2 = 0;
    double Tarra = 0;
    QString NegPlu;
    std::optional<double> RetourPrijs;
    std::optional<qint64> EtiketFormaat;
    double TweedePrijs = 0;

    bool Stuks() const { return Eenheid == QLatin1String("stuks"); }
    // Tiers unless both tier quantities are 0.
    bool HeeftStaffels() const { return KantelAantal1 != 0 || KantelAantal2 != 0; }

    // The current record of a data set with art.DB's field names.
    static PluArtikel Lees(const pel::db::DataSet& tabel);
};

// A change record goes to the tills when ExportKassa is true and ArtikelgroepKassa is filled.
bool IsPluVoorKassa(const pel::db::DataSet& tabel);

// The same rule for the records of a walk over one data set, its two fields looked up once.
class PluVoorKassaToets {
public:
    explicit PluVoorKassaToets(const pel::db::DataSet& tabel);
    bool operator()() const;

private:
    const pel::db::Field* exportKassa_;
    const pel::db::Field* artikelgroepKassa_;
};

// The writers' short forms of the field encodings: a number with a zero pattern ("0000") and money
// in whole cents with one.
namespace pluveld {
QString nul(const char* patroon, double waarde);
QString nul(const char* patroon, qint64 waarde);
QString centen(const char* patroon, double bedrag);
// The same appended to a line being built.
void nul(QString& regel, const char* patroon, double waarde);
void nul(QString& regel, const char* patroon, qint64 waarde);
void centen(QString& regel, const char* patroon, double bedrag);
} // namespace pluveld

// Walks the table from its first record in its order and hands every eligible record to `schrijf`;
// true when there was at least one. A table is scanned (Table::scan): its cursor stays where it was.
bool LoopPluMutaties(pel::db::DataSet& tabel, const std::function<void(const PluArtikel&)>& schrijf);
