#pragma once
// The transaction answers (0490, 0491) of the newer DIGI driver: one record per receipt header
// and per sold item, read in two passes over the answer file.
//
// The first pass stores the ordinary and the customer receipts with their lines, books the
// ordinary ones into the day tables while it reads (per PLU, clerk, hour and the shop totals of
// each receipt's own day), the payments per method into KasDgAfr.db and the reading day's
// receipts into the store totals; it leaves out the receipts the till flags (cancelled, not
// registered, incomplete, training, prepacked). The second pass stores exactly those, each with
// its reason in StatusVlaggen and nothing booked, and then the orders are made.
//
// A receipt the first pass meets already "Verwerkt" under the same key (a buffer delivered again)
// is passed over whole, so it is booked, paid and ordered once.
#include "import/kassabestand.h"
#include "import/kassabonnen.h"

#include <QHash>
#include <QString>

#include <optional>

// The receipt a pass is in.
struct DigiBonStaat {
    QString DatumTijd = QStringLiteral("0"); // ddmmyyyyhhmm, "0" until known
    bool Weggelaten = true;                  // no receipt started yet
    bool KlantBon = false;
    bool EersteRegel = false;
    bool Correctie = false;  // second pass: the receipt has a status
    QString StatusTekst;     // second pass: that status
    qint64 RegelTeller = 0;
    qint64 Klant = 0;
    qint64 Bediende = 0;
    qint64 Schaal = 0;
    double Totaal = 0;
    double Transacties = 0;
    double ZegelBedrag = 0;
    double ZegelAantal = 0;
    double Korting = 0;
    double KortingAantal = 0;
    double Kontant = 0;
    double NietKontant = 0;
    // The key last looked up for a receipt already processed, and the answer.
    std::optional<BonSleutel> Gecontroleerd;
    bool AlVerwerkt = false;
};

// The first pass's handling of one line: a transaction answer of this machine is handled (true);
// any other line is left alone (false). The receipt, day, payment and store-total tables must be
// open. Throws KassaRegelFout on a date and time or a number that is none.
bool BoekDigiDrvTransactie(KassaVerwerking& v, DigiBonStaat& staat, const QString& regel);

// The second pass over the file from its first line, then the order making of the newer DIGI
// driver; opens the receipt tables itself and closes them at the end.
void DigiDrvCorrectiePassage(KassaVerwerking& v, KassaBestandLezer& lezer);

// The parts of a transaction record (exposed for the tests).
struct DigiTransactie {
    QHash<QString, QString> velden; // by tag, case kept; an empty value reads as "0"
    QString waarde(const char* tag) const;
    // The character at a 1-based position of a flag tag ('0' past its end).
    QChar vlag(const char* tag, int positie) const;
};
// A 0490 or 0491 line of the machine, parsed; nullopt for any other line.
std::optional<DigiTransactie> LeesDigiTransactie(const QString& regel, int machineNummer);
// A ddmmyyyyhhmm text as date and time (seconds 00); throws KassaRegelFout when it is none.
QDateTime DigiDatumTijd(const QString& tekst);
