#pragma once
// The PLU files of the DIGI tills: the older driver's "DigiU.dat" (department, VAT and main-group
// records once, then one ART record per PLU) and the newer driver's "Send.dat" (one "0101" line
// per PLU) with its empty start file.
#include "export/pluartikel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTemporaryFile;

namespace pel::db {
class DataSet;
}

// The window's settings that the DIGI records carry.
struct DigiPluInstellingen {
    QString ExtraOmschrijving = QStringLiteral("NEE"); // [ARTIKEL] EXTRAOMSCHRIJVING: "JA" three extra lines
    QString Sm70 = QStringLiteral("NEE");              // [DIGI] SM70
    int OmschrijvingLettertype = 8;                    // [LETTERTYPE] PLUOMSCHRIJVING
    int ExtraOmschrijvingLettertype = 3;               // [LETTERTYPE] PLUEXTRAOMSCHRIJVING
    int IngredientLettertype = 3;                      // [LETTERTYPE] INGREDIENTOMSCHRIJVING

    bool MetExtraOmschrijving() const { return ExtraOmschrijving == QLatin1String("JA"); }
};

// The till's fields in the records (Kassa.db).
struct DigiKassa {
    qint64 Afdeling = 0;
    qint64 MachineNr = 0; // 0 (or empty) goes out as 1
};

// A till group of ArtGpnK.db, a main group of the older driver.
struct DigiHoofdgroep {
    qint64 Kode = 0;
    QString Omschrijving;
};

// The records of the older driver.
QStringList DigiOudKopRecords(const DigiKassa& kassa, const QList<DigiHoofdgroep>& groepen);
QString DigiOudArtRecord(const PluArtikel& a, const DigiKassa& kassa, const DigiPluInstellingen& inst);
// The newer driver's "0101" line.
QString DigiNieuwPluRegel(const PluArtikel& a, const DigiKassa& kassa, const DigiPluInstellingen& inst);

// Writes the older driver's file (a Windows or host path) from the change table; the header
// records come before the first eligible record, so a table without one gives an empty file.
// True when there was an eligible record. Throws pel::text::TextFileError when the file cannot be
// written.
bool SchrijfDigiOudPlu(const QString& bestand, pel::db::DataSet& mutaties, const DigiKassa& kassa,
                       const QList<DigiHoofdgroep>& groepen, const DigiPluInstellingen& inst);
// Writes driverPad + "\in\Send.dat", then the empty driverPad + "\in\start.dat", also when no
// line was written. True when there was an eligible record.
bool SchrijfDigiNieuwPlu(const QString& driverPad, pel::db::DataSet& mutaties, const DigiKassa& kassa,
                         const DigiPluInstellingen& inst);

// The DIGI PLU files of one export. A till whose file holds the same bytes as the one written
// before it gets those bytes without the change records being walked and encoded again: the older
// driver's file depends on the department, the main groups and the settings only, the newer
// driver's as well, but for the machine number that begins each line. The bytes are kept in a
// temporary file of the export (a file of this size in memory would cost more than it saves);
// when it cannot be made or read, the records are walked again. The change table counts as it was
// at the first till of a kind; make one for each export.
class DigiPluBestanden {
public:
    explicit DigiPluBestanden(bool onthouden = true);
    ~DigiPluBestanden();
    bool SchrijfOud(const QString& bestand, pel::db::DataSet& mutaties, const DigiKassa& kassa,
                    const QList<DigiHoofdgroep>& groepen, const DigiPluInstellingen& inst);
    bool SchrijfNieuw(const QString& driverPad, pel::db::DataSet& mutaties, const DigiKassa& kassa,
                      const DigiPluInstellingen& inst);

private:
    struct Inhoud {
        QString sleutel;                       // what the bytes depend on
        QString machine;                       // the machine number at the start of each line (newer driver)
        std::unique_ptr<QTemporaryFile> bytes; // the file as written
        bool gevonden = false;
    };
    bool onthouden_;
    std::optional<Inhoud> oud_, nieuw_; // the last file of each driver
};

// The till groups in Kode order.
QList<DigiHoofdgroep> LeesDigiHoofdgroepen(pel::db::DataSet& artGpnK);
