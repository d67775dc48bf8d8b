#pragma once
// Taking over an old installation: its base folder as copied from its machine (OLD) becomes, or
// refreshes, the installation in basisMap.
//
// From OLD:   Data\bdrksn.DB and every other table in Data    -> B/Data
//             Data\Default with every table in it              -> B/Data/Default
//             Data\<number> with every table in it             -> B/Data/<number>
//             ..\ZovReken\Systeem.db (beside the base folder)  -> B/ZovReken/Systeem.db
//             Kassa.ini, Ruvo.ini, Data\Kassa.ini              -> B/Kassa.ini, B/Ruvo.ini, B/Data/Kassa.ini
// Folder names are found without regard to case. OLD is only read: every file there is opened
// read-only, and the new installation may lie neither in OLD nor around it.
//
// A table that the system defines for its place gets the system's definition: its fields are
// matched by name without regard to case and each value is converted to the field's type. A value
// that cannot be converted without changing it (a text that does not fit, a number with decimals
// for a whole-number field, a text that is no number) is left empty and listed; a row that cannot
// be written (a key held by an earlier row, a required field left empty) is left out and listed; a
// field of the old table that the system does not have is listed with the number of its values.
// Any other table keeps its own definition. Each table's rows are replaced by those of OLD in one
// transaction of its own, so that running the take-over again on the same OLD gives the same rows
// and a table that fails keeps what it held; the next table goes on all the same.
//
// The ini files come over as text, every key and byte kept, but for these changes: a password kept
// in the clear ([DEFAULTS] PW) is replaced by its hash, as the login does (a hash already there for
// the same password stays), and every value that is a folder of the old base folder (as the
// company list names the companies' folders: "C:\Ruvo\Data\1\") or of its sibling ZovReken
// becomes that folder of the new installation, on the drive that holds it ("P:\Data\1\"). The same
// goes for the texts of the company list. Keys the installation adds and OLD lacks are added.
//
// The report lists per table the rows read and written and each value or row not taken with why
// (the first 1000 of a table, then their number), and each path changed; it is kept as
// "Overname.txt" in the new installation's base folder.
#include "installatie/installatie.h"

#include <QString>

struct OvernameUitslag {
    InstallatiePaden paden;
    QString rapport;        // the report, as kept in the file
    QString rapportBestand; // B/Overname.txt
    bool volledig = true;   // false when anything was not taken
};

// Throws InstallatieFout with a Dutch message when OLD is no old installation's base folder, the
// folders overlap, or the new installation cannot be made; every fault of a table or file of OLD
// is in the report instead.
OvernameUitslag NeemInstallatieOver(const QString& basisMap, const QString& oudeMap);
