#pragma once
// The table of makes: every till and scale make the system talks to is one row here, with the
// letter that Kassa.db's Type holds for it, its names, how its exchange records code an article,
// its PLU export (the file it gets and the driver runs that send it) and its customer, clerk and
// LED-text exports. The rest of the code looks a make up here instead of testing its letter.
//
// The DIGI tills have two drivers behind one letter: the [DIGI] NIEUWEDRIVER setting picks the
// row. What reading a make takes (its readers and reading steps) belongs to the import layer,
// which keeps it per row of this table (import/kassamerklezingen.h).
#include "export/driveraanroep.h"
#include "export/driverinstellingen.h"
#include "export/pluaanroepen.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DigiPluBestanden;
struct DigiHoofdgroep;
struct DigiPluInstellingen;
struct Klant;
struct KassaExportStap;

namespace pel::db {
class DataSet;
class Table;
}

// How a make's records code the article record's VAT, unit and negative PLU, and which character
// besides CR and LF would break one of its text fields.
struct MerkCodes {
    const char* laag = "1";
    const char* hoog = "2";
    const char* nul = "3";
    const char* gewicht = "0";
    const char* stuks = "1";
    const char* negatief = nullptr; // unit code of a negative PLU; nullptr: the make has its own flag or sign
    bool kleineJ = false;           // "j" counts as well as "J"
    QChar framing;                  // a null character: none besides CR and LF
    bool eenheidMetPreset = false;  // the unit is "0000" + 1 for pieces + 2 for preset 1
};

// What the PLU export of one till hands to its make's writer.
struct PluExportKassa {
    pel::db::DataSet& mutaties;     // ArtKassa.DB
    pel::db::DataSet* aanvArt;      // AanvArt.DB, may be null
    pel::db::DataSet& kassaGroepen; // ArtGpnK.db
    const QList<DigiHoofdgroep>& groepen;
    DigiPluBestanden& digiBestanden;
    const DigiPluInstellingen& digiInstellingen;
    const DriverInstellingen& instellingen;
    QString basisDirectory;
    QString bestandsnaam; // the window's file name (the older DIGI driver's data file)
    KassaDriverGegevens kassa;
    QList<qint64>& nietHeel; // PLUs whose label text did not go out whole
};

// What the customer export hands a make's step for one till.
struct KlantExportKassa {
    const pel::db::Table& kassa; // Kassa.db at the till's row
    const DriverInstellingen& instellingen;
    const QString& basisDirectory;
    const QString& bestandsnaam; // the window's file name (the older DIGI driver's customer file)
    // The shop's customers, one line each by the make's line builder.
    std::function<QStringList(const std::function<QString(const Klant&)>&)> regels;
};

// How a make takes the clerk or the LED-text export.
struct TabelExport {
    // The lines of one row of the table; a row that does not fit the make's record sets fout.
    std::function<QStringList(const pel::db::Table& rij, QString& fout)> Regels;
    // The files and run that send a till the lines of all rows.
    std::function<void(const QStringList& regels, const DriverInstellingen&, KassaExportStap&)> Zenden;
};

// Which DIGI driver setting a row is for.
enum class MerkDriver { Elke, OudeDigi, NieuweDigi };

struct KassaMerk {
    QString Letter;   // Kassa.db's Type
    QString Naam;     // as the maintenance screen's button says it
    const char* Knop; // that button's name
    MerkDriver Driver = MerkDriver::Elke;
    MerkCodes Codes;
    // Writes the till's PLU file(s); whether a change record went to the tills. Empty: nothing is
    // written and nothing is run.
    std::function<bool(PluExportKassa&)> SchrijfPlu;
    // The runs that send it, in order.
    std::function<QList<DriverAanroep>(const KassaDriverGegevens&, const DriverInstellingen&,
                                       const QString& basisDirectory)>
        PluAanroepen;
    // The files and run of the customer export to a till. Empty: the make takes no customers.
    std::function<void(const KlantExportKassa&, KassaExportStap&)> KlantStap;
    // The clerk and LED-text exports. Empty Regels: the make takes none.
    TabelExport Bediendes;
    TabelExport Lichtkranten;
    // What the windows of the till driver library send the make: "DelArt.dat", and the clean-up
    // of delivered orders.
    bool DelArtViaBibliotheek = false;
    bool OrdersViaBibliotheek = false;
};

// The makes in the order of the maintenance screen's buttons (one row per letter: the older DIGI
// driver's), then the rows of the same letters for other driver settings.
const QList<const KassaMerk*>& KassaMerken();
// The row of a letter (trimmed, upper case or not) for the DIGI driver setting; null for a letter
// no make has.
const KassaMerk* ZoekKassaMerk(QStringView letter, bool nieuweDigiDriver);

// A make added for as long as the object lives (a test's make).
class KassaMerkRegistratie {
public:
    explicit KassaMerkRegistratie(const KassaMerk& merk);
    ~KassaMerkRegistratie();
    KassaMerkRegistratie(const KassaMerkRegistratie&) = delete;
    KassaMerkRegistratie& operator=(const KassaMerkRegistratie&) = delete;

private:
    const KassaMerk* merk_;
};

// The rows by name, for the makes' own writers and readers.
namespace kassamerk {
const KassaMerk& DigiOud();
const KassaMerk& DigiNieuw();
const KassaMerk& Mx100();
const KassaMerk& Tec();
const KassaMerk& Bizerba();
const KassaMerk& Weda();
const KassaMerk& Mettler();
const KassaMerk& Maxima();
const KassaMerk& Macchi();
const KassaMerk& Cas();
} // namespace kassamerk
