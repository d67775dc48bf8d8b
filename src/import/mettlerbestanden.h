#pragma once
// The answer files of the Mettler Toledo driver TransLR: the store total "winkeltot.txt" and the
// transactions "output-trans.txt", both in the fixed-column line layout MettlerAntwoord, which the
// CAS scales' files "beum.txt" (store total) and "plum.txt" (receipts) share.
//
// A transactions answer is read in four passes: its "300512" lines are sorted through the work
// table TempMett.db (by the receipt's date, time, number and scale, then the record kind and the
// line's place in the file), before the file's booking begins, since the table is scratch and
// stays outside the booking's grouped transaction; then the sorted lines make the receipts and
// their lines, and the receipts layer books the open ones and makes the orders. The table is
// deleted after the receipts pass, and also when the reading fails.
//
// A CAS receipts file goes through the same receipts, booking and order passes without the
// sorting: every line, in file order, is a transaction line; record 1 always ends its receipt;
// record 3 marks nothing "Verwijderd"; receipts are booked and made orders whatever their
// StatusVlaggen.
#include "import/kassabestand.h"
#include "import/kassabonnen.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace pel::db {
class DataSet;
class EngineError;
enum class DataAction;
struct TableDef;
} // namespace pel::db

// A store-total line: columns 17-19 "005".
struct MettlerWinkelRegel {
    double Omzet = 0;   // columns 20-30, cents
    double Gewicht = 0; // columns 31-41, grams
    double Stuks = 0;   // columns 42-52, also the transactions
    double Klanten = 0; // columns 64-74
};
// nullopt for a line of another kind; throws KassaRegelFout when a number is none.
std::optional<MettlerWinkelRegel> LeesMettlerWinkelRegel(const QString& regel);

// Whether a line of the transactions answer is one: "300512" at columns 1-6.
bool IsMettlerTransactie(const QString& regel);

// A transaction line. Every column its record kind uses is read: the kind (17-19), the receipt
// number (20-23), the date ddmmyy (24-29, the year 20yy), the time hhmm (30-33), the scale
// (38-39) and the "VV" mark (40-41) always; records 0 and 1 (an article line) the valid mark (42),
// weighed or counted (43), PLU (45-50), quantity (51-61) and amount (62-72); record 3 (the
// receipt's close) the valid mark, the clerk (40-41, unless "VV"), the quantity (44-54) and the
// amount (66-76).
struct MettlerAntwoord {
    qint64 Recsrt = 0;
    qint64 Bonnr = 0;
    QDate Datum;
    QTime Tijd;
    qint64 SchaalNr = 0;
    bool VV = false;
    bool Geldig = true; // column 42 is "0"
    bool Gewogen = false;
    qint64 PluNr = 0;
    double Hoeveelheid = 0; // grams or pieces
    double Bedrag = 0;      // in money
    qint64 Bediende = 0;
    double BonAantal = 0;
    double BonBedrag = 0;
    BonSleutel Sleutel() const { return {Datum, Tijd, SchaalNr, Bonnr}; }
};
// Throws KassaRegelFout on a column that does not convert (a short line included).
// kolom42OpRecord3 false: record 3 does not read the valid mark (CAS), which stays true.
MettlerAntwoord LeesMettlerAntwoord(const QString& regel, bool kolom42OpRecord3 = true);

// The 813 record that deletes the receipt of a transaction line from the scale: "0008130001000000",
// the receipt number, date and time as the line gives them, "000". Throws KassaRegelFout for a
// line that is no readable transaction line, so no record names a receipt that was not read.
QString MettlerVerwijderRecord(const QString& regel);

// The kinds of input, as the fuzz target picks them.
enum class MettlerBestand { Winkeltotaal, Transacties, Verwijderen, CasBonnen };
// Every line read as the reader (or the receipt deletion) reads it, without tables; the first
// line refused throws KassaBestandFout naming the file and the line.
void LeesMettlerBestand(MettlerBestand soort, const QString& naam, const QByteArray& inhoud);

// The work table TempMett.db in the company's folder.
class MettlerWerkTabel {
public:
    explicit MettlerWerkTabel(KassaVerwerking& v);

    pel::db::Table TempTable;
    int VolgNrTeller = 0; // set to 0 before each post; the post-error handler raises it

    // Defines the table afresh and creates it (over one that is there); the table must be closed.
    void PrepareTables();
    // Deletes the table; a database error when it is not there, which every caller ignores.
    void DestroyTables();
    // The post-error handler: a key violation gives the row the next VolgNr and a retry; any other
    // error the box with the message and "Procedure wordt afgebroken!!", and an abort.
    void TempTablePostError(pel::db::DataSet& ds, const pel::db::EngineError& fout, pel::db::DataAction& actie);

    // For tests: a change to the definition PrepareTables creates.
    static std::function<void(pel::db::TableDef&)>& DefinitieAanpassing();

private:
    KassaVerwerking& v_;
};

inline const QString kMettlerTabelFout = QStringLiteral("Fout bij wegschrijven tijdelijke tabel met transacties");

// The receipts pass over answer lines in the order given, and the booking and order passes
// after it, by the rules of the make whose files use this layout.
struct MettlerBonRegels {
    BonMerk merk;
    bool record1SluitAltijd; // record 1 closes the receipt whatever BonnenUitwisseling says
    bool record3Verwijderd;  // record 3 with column 42 not "0" marks the receipt "Verwijderd"
};
const MettlerBonRegels& MettlerRegels();
const MettlerBonRegels& CasRegels();

class MettlerBonnen {
public:
    // Opens the receipt tables, unfiltered; the receipt key is none yet.
    MettlerBonnen(KassaVerwerking& v, const MettlerBonRegels& regels);
    // One line of the receipts pass.
    void Regel(const QString& regel);
    // The booking of the open receipts and the order making.
    void Boek();

private:
    KassaVerwerking& v_;
    const MettlerBonRegels& r_;
    bool uitwisseling_;
    std::optional<BonSleutel> sleutel_; // the receipt opened last
    bool overslaan_ = false;            // that receipt was booked by an earlier reading
    qint64 regelTeller_ = 0;
};

// The readers of the dispatch, and pass 1 before the booking.
void LeesMettlerWinkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand);
void SorteerMettlerTransacties(KassaVerwerking& v, KassaBestandLezer& bestand);
void LeesMettlerTransacties(KassaVerwerking& v, KassaBestandLezer& bestand);
// The CAS readers: the store total is the Mettler one; the receipts come in file order.
void LeesCasBonnen(KassaVerwerking& v, KassaBestandLezer& bestand);
