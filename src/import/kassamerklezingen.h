#pragma once
// What reading a make takes, kept per row of the table of makes (export/kassamerken.h, which the
// export layer owns and which knows nothing of reading): the readers of its result files with the
// settings and mode each is for, what a reader does before the booking, the reading steps of the
// import window, its result file, the REALTIMEBUFFER setting that a till's Toetsenbord sets, and
// the steps and booking of its invoices.
// A make is read when its row has a reading here; adding a make is one row there and one here.
#include "export/kassamerken.h"

#include <QList>
#include <QString>

#include <functional>

class KassaBestandLezer;
class KassaVerwerking;
class TImporterenFactuurGegevenskassaForm;
class TImporterenOmzetgegevenskassaForm;
struct FactuurRegel;
struct KassaInstellingen;

// A reader gets the processing context and the opened result file.
using KassaLezer = std::function<void(KassaVerwerking&, KassaBestandLezer&)>;
// The reading steps of a till in the import window.
using KassaStappen = std::function<void(TImporterenOmzetgegevenskassaForm&)>;
// The steps of a till in the invoice import window.
using KassaFactuurStappen = std::function<void(TImporterenFactuurGegevenskassaForm&)>;
// Books the orders of an invoice answer file's lines, raising the order counter.
using KassaFactuurBoeking = std::function<void(KassaVerwerking&, const QList<FactuurRegel>&, qint64& teller)>;

struct KassaLezerKeuze {
    QString Naam;                                      // the reader's name, by which a test finds it
    std::function<bool(const KassaVerwerking&)> Geldt; // the settings and mode it reads under; empty: always
    KassaLezer Lezer;                                  // empty: the file is opened and nothing is stored
    // Before the file's booking begins (a work table filled outside its grouped transaction); the
    // file is read from its first line again after it.
    KassaLezer Voorbereiding;
};

struct KassaMerkLezing {
    const KassaMerk* Merk = nullptr;
    // A reader that runs before the ones below, before the till's machine number is set (the
    // older DIGI driver's); empty Lezer: none.
    KassaLezerKeuze Vooraf;
    // The first whose Geldt holds reads the file.
    QList<KassaLezerKeuze> Lezers;
    // Its readers write KasDgAfr.db (a booking that clears a reading's mark holds the mark table
    // in its place, so such a make cannot be read with a mark).
    bool SchrijftAfrekening = false;
    QString KassaInstellingen::*Realtime = nullptr; // the setting the till's Toetsenbord sets; null: none
    // The result file of the till, by the installation's base folder; empty: as it was.
    std::function<QString(const QString& basisDirectory)> ResultaatBestand;
    KassaStappen Stappen; // empty: the till is marked and counted all the same
    // The invoice import: the till's steps (empty: it is marked and counted all the same) and how
    // its answer file books (empty: the file books nothing).
    KassaFactuurStappen Facturen;
    KassaFactuurBoeking FactuurBoeking;
};

// The readings of the makes. They start as the program's own; a test may set its own.
QList<KassaMerkLezing>& KassaMerkLezingen();
QList<KassaMerkLezing> StandaardKassaMerkLezingen();

// The reading of a make's row; null for a make that has none.
KassaMerkLezing* LezingVan(const KassaMerk* merk);
// The reading of a till's make letter (trimmed, upper case or not) under the DIGI driver setting
// ([DIGI] NIEUWEDRIVER exactly "JA" for the newer driver); null when there is none.
KassaMerkLezing* LezingVan(const KassaInstellingen& k, QStringView letter);
// Every named reader of the readings as they stand (those before the dispatch too).
QList<KassaLezerKeuze*> AlleKassaLezers();
// A reader by its name, in the readings as they stand (a test replaces one). Throws
// std::out_of_range for a name no reader has.
KassaLezer& KassaLezerVoor(QStringView naam);

// The REALTIMEBUFFER setting that a till of the make letter (trimmed, upper case or not) reads,
// which the till's Toetsenbord can set; null for a make without one.
QString* RealtimeInstelling(KassaInstellingen& k, const QString& merk);

// Which reader the dispatch picks for a make text and the context's settings and mode; the
// reader that runs before the dispatch is not one of them. Null: none.
const KassaLezerKeuze* KiesKassaLezer(const KassaVerwerking& v, const QString& merk);

// A make's reading added for as long as the object lives (a test's make, with its row of the
// table of makes).
class KassaMerkLezingRegistratie {
public:
    explicit KassaMerkLezingRegistratie(KassaMerkLezing lezing);
    ~KassaMerkLezingRegistratie();
    KassaMerkLezingRegistratie(const KassaMerkLezingRegistratie&) = delete;
    KassaMerkLezingRegistratie& operator=(const KassaMerkLezingRegistratie&) = delete;

private:
    const KassaMerk* merk_;
};
