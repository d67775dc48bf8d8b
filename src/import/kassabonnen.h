#pragma once
// Receipts and orders of the tills read with single transactions: storing a receipt header and
// its lines (BonOpslaan, BonRegelOpslaan), booking the open receipts into the day tables
// (OpenBonnenBoeken) and turning the open receipts with a customer into numbered orders
// (KassaOrdersMaken). They work on the processor's context, inside the grouped transaction of the
// result file in hand, so a file's receipts, bookings, orders and order counter go in together.
//
// A receipt is "Open" from its storing until the booking or the order making of the same file
// marks it "Verwerkt". A reader that books or makes orders stores with BonHerlezing::Bewaren: a
// receipt already "Verwerkt" under the same key is then left as it was (neither reopened nor
// overwritten), so that a till that delivers the same receipts again books them only once.
#include "import/kassabestand.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

// The receipt statuses (Status) and the reasons a receipt or line is no ordinary sale (StatusVlaggen).
inline const QString kBonOpen = QStringLiteral("Open");
inline const QString kBonVerwerkt = QStringLiteral("Verwerkt");
inline const QString kBonVerwijderd = QStringLiteral("Bon verwijderd");
inline const QString kBonGeenRegistratie = QStringLiteral("Geen registr.");
inline const QString kBonDataIncompleet = QStringLiteral("Data incompleet");
inline const QString kBonTraining = QStringLiteral("Training");
inline const QString kBonVoorverpak = QStringLiteral("Voorverpak");
inline const QString kRegelCorrectie = QStringLiteral("Correctie");
inline const QString kRegelLabel = QStringLiteral("Label");
inline const QString kBonMettlerVerwijderd = QStringLiteral("Verwijderd");

// The filter of the open receipts.
inline const QString kOpenBonnenFilter = QStringLiteral("Status = 'Open'");

// A receipt's key; a line adds its line number.
struct BonSleutel {
    QDate Datum;
    QTime Tijd;
    qint64 SchaalNr = 0;
    qint64 Bonnr = 0;
    bool operator==(const BonSleutel&) const = default;
};

// The header fields a make delivers, by field name.
struct BonVeld {
    const char* veld;
    QVariant waarde;
};

// How a receipt that is already "Verwerkt" is met when it is stored again.
enum class BonHerlezing {
    Heropenen, // stored over it and "Open" again
    Bewaren,   // left as it was
};

// Stores a receipt header: located by its key and edited, or inserted with the key; then the
// given fields, StatusVlaggen and Status "Open". False (and nothing written) when the receipt is
// already "Verwerkt" and herlezing is Bewaren; the reader then leaves that receipt's lines alone.
// The header table must be open and not filtered.
bool BonOpslaan(KassaVerwerking& v, const BonSleutel& sleutel, const QList<BonVeld>& velden,
                const QString& statusVlaggen, BonHerlezing herlezing);

// Whether a receipt of this key is stored and already "Verwerkt".
bool BonVerwerkt(KassaVerwerking& v, const BonSleutel& sleutel);

// The values of a receipt line.
struct BonRegel {
    qint64 PluNr = 0;
    double Omzet = 0;
    double Gewicht = 0;
    double Stuks = 0;
    double AantalTransacties = 0;
};

// Stores a receipt line: located by the five key fields and
// edited, or inserted with them and StatusVlaggen := statusBijInvoegen; then the values, and
// StatusVlaggen := status on insert and overwrite alike when that is given.
void BonRegelOpslaan(KassaVerwerking& v, const BonSleutel& sleutel, qint64 regelNr, const BonRegel& regel,
                     const QString& statusBijInvoegen = {}, const std::optional<QString>& status = std::nullopt);

// The makes that store receipts, with what their booking and order making take.
enum class BonMerk { Mx100, Tec, Mettler, Cas, DigiNieuw };
struct BonMerkRegels {
    BonMerk merk;
    bool boektUitBonnen;     // OpenBonnenBoeken books its receipts (the newer DIGI driver books while reading)
    bool bonZonderStatus;    // only receipts with an empty StatusVlaggen are booked
    bool regelZonderStatus;  // only lines with an empty StatusVlaggen are booked
    bool kortingAantal;      // a receipt with a discount counts 1 in KortingAantal
    bool zegelPlu;           // lines of the savings-stamp PLU ([DEFAULTS] PUNTEN) go to the day's stamps
    bool orderZonderStatus;  // only receipts with an empty StatusVlaggen become orders
    bool orderRegelZonderStatus; // only lines with an empty StatusVlaggen go on an order
    bool elkeBonVerwerkt;    // the order making marks every open receipt it visits, not only those with a customer
};
const BonMerkRegels& RegelsVoorBonMerk(BonMerk merk);

// Books the open receipts without a customer (of every till and earlier reading) into the day
// tables of each line's own date, as the make's rules say, and marks them "Verwerkt"; receipts
// with a customer stay open for KassaOrdersMaken. Leaves the header table filtered on the open
// receipts.
void OpenBonnenBoeken(KassaVerwerking& v, BonMerk merk);

// An order header and an order line appended to the order tables (open) and posted.
struct OrderRegel {
    qint64 ArtikelKode = 0;
    double Gewicht = 0;
    double Aantal = 0;
    double Omzet = 0;
};
void VoegOrderToe(pel::db::Table& ordHf, qint64 orderNummer, qint64 bonNummer, qint64 schaalNummer, qint64 klant,
                  const QDate& datum);
void VoegOrderRegelToe(pel::db::Table& ordRg, qint64 orderNummer, qint64 regelNummer, qint64 bonNummer,
                       qint64 schaalNummer, const OrderRegel& regel);

// Makes an order of each open receipt with a customer (KasOrdHf.db, lines in KasOrdRg.db),
// numbered on from LaatsteOrderNummer of the current company, which it writes back once (when it
// made any) at the end; marks the receipts "Verwerkt" as the make's rules say. The newer DIGI
// driver's form opens the filtered view itself; the others continue with that of
// OpenBonnenBoeken. At the end the filter is switched off and the receipt and order tables are
// closed; the company table is closed only when this opened it.
void KassaOrdersMaken(KassaVerwerking& v, BonMerk merk);
