#pragma once
// What every pass over the stored turnover shares: money and pieces summed in fixed point, the
// articles read once by their PLU, and the walk over the rows of a period of a table whose key
// begins with Datum (the day tables, the receipt lines).
#include "core/periodeselectie.h"
#include "platform/text/format.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace pel::db {
class Table;
}

// Money and pieces are summed in the units of a four-place pel::text::Decimal, so that a sum over a
// year of rows is exact: each value is taken as its decimal (its shortest text) and rounded half
// away from zero; a value too large for four places throws pel::text::ConversionError. Where the
// value times 10000 lies clearly off a half, its nearest whole number is the decimal's (the
// product's error is far within the margin); near a half the decimal itself decides.
inline qint64 SomEenheden(double waarde) {
    const double eenheden = waarde * 10000.0;
    if (std::fabs(eenheden) < 1e13 &&
        std::fabs(std::fabs(eenheden - std::trunc(eenheden)) - 0.5) > 1e-9 + std::fabs(eenheden) * 4e-15)
        return std::llround(eenheden);
    const pel::text::Decimal d = pel::text::Decimal::fromDouble(waarde).rounded(4);
    if (d.scale() != 4)
        throw pel::text::ConversionError(QStringLiteral("'%1' is te groot").arg(waarde, 0, 'f', 0));
    return d.units();
}
inline double UitSomEenheden(qint64 eenheden) {
    return pel::text::Decimal::fromUnits(eenheden, 4).toDouble();
}

// What a pass and a report line need of an article (art.DB).
struct TPassArtikel {
    bool Bestaat = false;
    QVariant Kostprijs; // null when blank
    double KostprijsGetal = 0; // Kostprijs as a number (0 when blank), read for every day row
    QString BTW;
    QString Eenheid;
    int ArtikelgroepKassa = 0; // 0 when blank
    QString Artikelgroepkode;  // the subgroup
    QString Omschrijving;
    QVariant Verkoopprijs;
};

// The articles of a pass by their Kode, in Kode order. A pass looks up a PLU for every day row and
// a report for every line, mostly in PLU order: a search starts at the place after the last
// article found, so that a walk in PLU order finds each one at the first try. Copies share the
// articles (each keeps its own place of search); adding to one leaves the others as they were.
class TPassArtikelen {
public:
    // The article of the PLU; nullptr when there is none.
    const TPassArtikel* Vind(int plu) const;
    bool isEmpty() const { return size() == 0; }
    std::size_t size() const { return d_ ? d_->kodes.size() : 0; }
    void clear();

    // Adds an article; a later one of the same Kode takes its place. Kodes in ascending order are
    // taken as they come, others put in order by Klaar.
    void Voeg(int kode, TPassArtikel artikel);
    void Klaar();

private:
    struct Gegevens {
        std::vector<int> kodes;
        std::vector<TPassArtikel> artikelen;
        bool geordend = true;
    };
    Gegevens& eigen(); // the articles of this one alone, to change
    std::shared_ptr<Gegevens> d_;
    mutable std::size_t volgende_ = 0; // where the next search starts
};

// Every article of the table (open) by its Kode, read in one walk: a pass looks up a PLU for every
// row and a report for every line, which a search in the table each time would make slow. The
// table is left reading the fields taken here (Table::setFieldsToRead).
TPassArtikelen LeesArtikelen(pel::db::Table& artikelen);

// Calls `rij` on every row of the table (opened and closed here; its key begins with Datum) whose
// Datum lies in the period, the table's fields reading that row (a walk of Table::scan: `rij`
// reads fields and moves nothing): day by day over the dates that can lie in the period
// (perPeriode), each day's rows in key order, or over every row of the table in key order. Both
// give the same rows in the same order.
void LoopDagenVanPeriode(pel::db::Table& dagTabel, const TPeriode& periode, bool perPeriode,
                         const std::function<void()>& rij);
