#pragma once
// The processing of a till's result file: what every reader is given (KassaVerwerking), the entry
// and the dispatch by make and mode (VerwerkKassaBestand), the line layouts and number rules the
// readers share, and the rules by which they write the day tables.
//
// One hand-over (the result file and the further files its reader opens) is booked whole or not
// at all: it runs in one grouped transaction over the ten tables a booking can write, committed
// when the file has been read to its end. A file that cannot be read to its end (a bad number or
// date, a missing further file, a refused post) rolls back and raises KassaBestandFout, which
// names the file, the line and what is wrong.
#include "platform/db/table.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace pel::db {
class Session;
}

// The nine store totals of the file in hand.
struct TWinkelTotalen {
    double Klanten = 0;
    double Transacties = 0;
    double Omzet = 0;
    double Stuks = 0;
    double Gewicht = 0;
    double ZegelBedrag = 0;
    double ZegelAantal = 0;
    double KortingBedrag = 0;
    double KortingAantal = 0;
};

// The import window's "Kassa.ini" settings, as texts compared exactly.
struct KassaInstellingen {
    QString BedrijfsNaam;
    QString DigiNieuweDriver = QStringLiteral("NEE");
    QString DigiDriverPad = QStringLiteral("c:\\program files\\dec\\digidrv");
    QString DigiRealTimeBuffer = QStringLiteral("NEE");
    QString DigiSm70 = QStringLiteral("NEE");
    QString DigiControleSm70 = QStringLiteral("JA");
    QString DigiBediendeSm70 = QStringLiteral("JA");
    QString DigiNulstelBevestiging = QStringLiteral("NEE");
    QString DigiKelmaris = QStringLiteral("NEE");
    QString MettlerDriverPad = QStringLiteral("C:\\Program Files\\Mettler Toledo\\LogFiles");
    QString BerkelRealTimeBuffer = QStringLiteral("NEE");
    QString TecRealTimeBuffer = QStringLiteral("NEE");
    QString MaximaRealTimeBuffer = QStringLiteral("NEE");
    QString MaximaAantalPlus = QStringLiteral("2000");
    QString MaximaAantalBed = QStringLiteral("59");
    QString BizerbaStop = QStringLiteral("NEE");
    QString WedaTorvale = QStringLiteral("NEE");
    int Punten = 0;

    // From the ini file; a missing file or key gives the default. [DEFAULTS] PUNTEN that is not a
    // whole number throws std::runtime_error naming the key and the value.
    static KassaInstellingen Lees(const QString& iniBestand);
};

// A result file that could not be booked; nothing of it was. gemeld: the user was told already
// (the reader showed its own box), so the run logs it without another box.
class KassaBestandFout : public std::runtime_error {
public:
    explicit KassaBestandFout(const QString& melding, bool gemeld = false)
        : std::runtime_error(melding.toStdString()), melding_(melding), gemeld_(gemeld) {}
    const QString& melding() const { return melding_; }
    bool gemeld() const { return gemeld_; }

private:
    QString melding_;
    bool gemeld_;
};

// What an error that ended a booking says: the message of a file or line the readers refused,
// of the engine or of a conversion, else its own text.
QString KassaFoutTekst(const std::exception& e);

// The message of a file that could not be booked: the file, the line (0: none) and what is wrong.
QString KassaBestandFoutMelding(const QString& bestand, int regel, const QString& wat);

// A line that a reader cannot read (a number that is no number, a bad date): the reader throws
// it, the processor adds the file and the line.
class KassaRegelFout : public std::runtime_error {
public:
    explicit KassaRegelFout(const QString& wat, bool gemeld = false)
        : std::runtime_error(wat.toStdString()), wat_(wat), gemeld_(gemeld) {}
    const QString& wat() const { return wat_; }
    bool gemeld() const { return gemeld_; }

private:
    QString wat_;
    bool gemeld_;
};

class KassaVerwerking;

// A result file read line by line; lines of nothing but blanks are passed over. Windows paths
// are mapped to the host. Throws KassaRegelFout when the file cannot be opened.
class KassaBestandLezer {
public:
    KassaBestandLezer(KassaVerwerking& verwerking, const QString& bestand);
    ~KassaBestandLezer();
    bool VolgendeRegel(QString& regel); // false at the end
    void Herstart();                    // from the first line again

private:
    KassaVerwerking& v_;
    QString bestand_;
    QStringList regels_;
    int volgende_ = 0;
};

// The lines of a file's bytes read apart from their booking (the fuzz targets' form): each line
// that is not blank goes to lees; the first KassaRegelFout it throws becomes a KassaBestandFout
// naming the file and the line.
void LeesBestandRegels(const QString& naam, const QByteArray& inhoud, const std::function<void(const QString&)>& lees);

// What the processor works with, owned by the import window (or a test).
class KassaVerwerking {
public:
    // The tables on the company's folder; bedrijvenMap holds the company list bdrksn.DB.
    KassaVerwerking(pel::db::Session& sessie, const QString& bedrijfsMap, const QString& bedrijvenMap);

    pel::db::Session& Sessie;
    const QString BedrijfsMap;
    const QString BedrijvenMap;

    KassaInstellingen Instellingen;
    bool DagafsluitingModus = false;
    bool WinkeltotaalModus = false;
    QDate LeesDatum;
    TWinkelTotalen WinkelTotalen;
    int MachineNummer = 1;
    QString TweedeBestand; // the further file a reader opens itself

    // The till in hand (Kassa.db Type and MachineNr as they stand).
    QString Merk;
    QString MachineNr;

    pel::db::Table KasDgOmzTable;
    pel::db::Table KasDgDivTable;
    pel::db::Table KasDgBedTable;
    pel::db::Table KasDgUurTable;
    pel::db::Table KasDgAfrTable;
    pel::db::Table KasBnHfdTable;
    pel::db::Table KasBnRglTable;
    pel::db::Table KasOrdHfTable;
    pel::db::Table KasOrdRgTable;
    pel::db::Table ZoekArtTable;

    // The company list (bdrksn.DB of bedrijvenMap) and the current company's Nummer, for the order
    // counter. The import window points BedrijfsTabel at the data module's company table.
    pel::db::Table BedrijvenTable;
    pel::db::Table* BedrijfsTabel = &BedrijvenTable;
    int BedrijfNummer = 0;

    // The status line of the window ("Bezig met bonnummer: ..."); the window also lets pending
    // events run. Empty: nothing is shown.
    std::function<void(const QString&)> ToonStatus;
    void Status(const QString& tekst) const {
        if (ToonStatus)
            ToonStatus(tekst);
    }
    // The boxes a reader shows itself: an error box and a plain message. Empty: nothing is shown.
    std::function<void(const QString&)> ToonFout;
    std::function<void(const QString&)> ToonBericht;

    // The mark of the reading whose answers are booked (lezingsmerk.h; KasLezing.db's Nummer, 0:
    // none): the booking deletes it in its own transaction, and books nothing when it is gone.
    qint64 LezingsMerk = 0;

    // The ten table files one booking can write (the day, receipt and order tables, the company
    // list). A booking that clears a reading's mark holds the mark table in place of KasDgAfr.db,
    // which only the DIGI readers write (a transaction holds ten files at most).
    QStringList BoekingsBestanden() const;

    // Where reading stands, for the error message.
    QString HuidigBestand;
    int HuidigeRegel = 0;
};

// Processes one result file (Windows or host path) into the tables, as one booking.
void VerwerkKassaBestand(KassaVerwerking& v, const QString& bestand);

// Line layouts.
// The text at a 1-based position and length; what lies beyond the line's end is left off.
QString VastVeld(const QString& regel, int positie, int lengte);
// Fields separated by scheiding; a field counts only when a separator follows it.
QStringList ScheidingsVelden(const QString& regel, QChar scheiding);
// A tagged record of the newer DIGI driver: false when characters 1 to 7 are not the machine
// number (three digits) and the code. The values by tag; a field counts only when a unit
// separator follows it, and the text before the first separator is the prefix.
bool DigiVelden(const QString& regel, int machineNummer, const QString& code, QHash<QString, QString>& velden);
// The value of a tag, "0" when it was not there.
QString DigiWaarde(const QHash<QString, QString>& velden, const QString& tag);
// A signed tag value: "+" positive, anything else negative, then `cijfers` digits; "0" is 0.
double DigiTekenWaarde(const QString& waarde, int cijfers);

// Number rules, under the locale (',' decimal separator; blanks around the number allowed).
// A text that is no number throws KassaRegelFout.
double LeesGetal(const QString& tekst);
qint64 LeesGeheel(const QString& tekst);
inline double LeesBedrag(const QString& centen) { return LeesGetal(centen) / 100.0; }
inline double LeesGewicht(const QString& grammen) { return LeesGetal(grammen) / 1000.0; }
inline double LeesAantal(const QString& tekst) { return LeesGetal(tekst); }

// A number at a fixed place of a line: the text at the 1-based position and length read as above,
// the error naming the place ("positie 12-17: ..." or "kolom 12-17: ...", as the make's layout
// counts its characters).
enum class Plaats { Positie, Kolom };
QString PlaatsFout(Plaats plaats, int van, int tot, const QString& wat);
double VastGetal(const QString& regel, int positie, int lengte, Plaats plaats = Plaats::Positie);
qint64 VastGeheel(const QString& regel, int positie, int lengte, Plaats plaats = Plaats::Positie);
// A number of the 1-based column of a line split into columns; a column the line lacks reads as
// the empty text (and so is refused).
inline double KolomGetal(const QStringList& kolommen, int kolom) { return LeesGetal(kolommen.value(kolom - 1)); }
inline qint64 KolomGeheel(const QStringList& kolommen, int kolom) { return LeesGeheel(kolommen.value(kolom - 1)); }

// The readers' table steps: a table opened unless it is open, and a field given a value.
void OpenTabel(pel::db::Table& tabel);
void ZetVeld(pel::db::Table& tabel, const char* veld, const QVariant& waarde);

// The hour key: the hour a till gives, plus 1 (the hour from 6:00 is 7).
inline int UurSleutel(int uur) { return uur + 1; }

// The replace rule for a totals row of a day table: located by Datum and the second key field;
// found: edited and given the values (replacing); not found: inserted with the key and the values.
// With the all-zero test on a path, a line whose values are all 0 writes nothing on that path.
enum class NulToets { Geen, BijWijzigen, BijToevoegen, Beide };
struct TotaalWaarde {
    const char* veld;
    double waarde;
};
// Locates the day row of the date and key (or of the date alone, with an empty key field) and edits
// it; not found: inserts it with them. True when it was found.
bool ZoekOfVoegInDagRij(pel::db::Table& tabel, const QDate& datum, const QString& sleutelVeld, qint64 sleutel);
void VervangTotaalRij(pel::db::Table& tabel, const QDate& datum, const QString& sleutelVeld, qint64 sleutel,
                      const QList<TotaalWaarde>& waarden, NulToets toets);

// A totals line of a till: the day table it replaces a row of (by PLU, clerk or hour), the key as
// booked (an hour key already shifted where the make asks it), the four figures and the zero rule.
// It books into the reading date's row of KasDgOmz (ArtNr), KasDgBed (BedNr) or KasDgUur (Uur),
// the customers as OmzetKlanten.
enum class TotaalRij { Plu, Bediende, Uur };
struct TotaalCijfers {
    double Omzet = 0;
    double Gewicht = 0;
    double Stuks = 0;
    double Klanten = 0;
};
void BoekTotaalRegel(KassaVerwerking& v, TotaalRij rij, qint64 sleutel, const TotaalCijfers& cijfers, NulToets toets);
// A clerk's totals line of a clerk file: booked as above, its customers and transactions added to
// the shop totals, and the shop totals row written after it (SchrijfWinkelTotalen, two figures).
void BoekBediendeRegel(KassaVerwerking& v, qint64 bediende, const TotaalCijfers& cijfers, double transacties,
                       NulToets toets);
// A store-total reading: the figures of each line of the file (as `lees` reads them) added to the
// shop totals.
void TelWinkelTotalen(KassaVerwerking& v, KassaBestandLezer& bestand,
                      const std::function<TWinkelTotalen(const QString&)>& lees);
// The lines of a further file that a reader opens itself, which TweedeBestand then names.
void LeesVerderBestand(KassaVerwerking& v, const QString& bestand, const std::function<void(const QString&)>& lees);

// The shop totals rule: when Klanten or Transacties of the totals is above 0 and the reading is
// no store-total reading, the KasDgDiv row of the reading date gets Klanten and Transacties (with
// alleZes also the stamp and discount figures); a new row gets 0 for the figures not set.
void SchrijfWinkelTotalen(KassaVerwerking& v, bool alleZes);

// The accumulation rule: one receipt line added to the day tables.
struct BonKopWaarden {
    int Bediende = 0;
    double AantalTransacties = 0;
    double ZegelBedrag = 0;
    double ZegelAantal = 0;
    double Korting = 0;
    double KortingAantal = 0; // the discounts counted with the receipt (most makes count none)
};
struct BonRegelWaarden {
    QDate Datum;
    QTime Tijd;
    int PluNr = 0;
    double Omzet = 0;
    double Gewicht = 0;
    double Stuks = 0;
};
// eersteRegel: the line is the first of its receipt (counts go in only then); set false after.
// NietPerBediendeEnUur: a line whose amount, weight and pieces are all 0 adds nothing per clerk and hour.
enum class NulRegel { Boeken, NietPerBediendeEnUur };
void BoekBonRegel(KassaVerwerking& v, const BonKopWaarden& kop, const BonRegelWaarden& regel, bool& eersteRegel,
                  NulRegel nulRegel = NulRegel::Boeken);
// The same with the first-line marks apart: eersteRegel for the clerk and hour rows, eersteWinkelRegel
// for the shop totals (a receipt whose first line booked only into the shop totals, as a savings
// stamp does, still counts its customer on its first line booked per clerk and hour).
void BoekBonRegel(KassaVerwerking& v, const BonKopWaarden& kop, const BonRegelWaarden& regel, bool& eersteRegel,
                  bool& eersteWinkelRegel, NulRegel nulRegel = NulRegel::Boeken);
// Only the shop-totals step of it (a line that books nothing per PLU, clerk and hour).
void BoekBonWinkelTotaal(KassaVerwerking& v, const BonKopWaarden& kop, const QDate& datum, bool& eersteRegel);
