#pragma once
// The reading steps of Berkel tills with MX100 software, the make table's entry for the letter "B".
//
// The MX100 programs live in C:\Mx100: rt_comms runs the reports that FileDef.ctl names and writes
// each report's data file, rt_trans fetches the till's single transactions into I_ascii.dat and
// ends with tstatus.log. Three paths: a store-total reading runs the report Omzet_x; an interim or
// end-of-day reading of a till without realtime buffer runs the PLU, store, clerk and hour reports
// (the end-of-day one zeroes them in the same run); a till with realtime buffer has its
// transactions fetched, and in an end-of-day reading its store totals zeroed afterwards.
//
// A reading whose data file is missing afterwards is a failed communication. An end-of-day
// reading of the reports zeroes the till in the same run: it is marked (lezingsmerk.h), so that
// its files are booked once, also after a crash, and a booking that fails keeps them in
// C:\Mx100\Historie (the error names the copies). Every path first books what an interrupted
// end-of-day reading left, as each deletes some of its files.
#include <QString>
#include <QStringList>

class TImporterenOmzetgegevenskassaForm;

// The three paths of a reading.
enum class Mx100Pad { Winkeltotaal, Rapporten, Transacties };
Mx100Pad Mx100PadVoor(bool winkeltotaal, const QString& realtimeBuffer);

// The reports of the reports path, in the order of the control file.
QStringList Mx100Rapporten(bool dagafsluiting);

// The steps for the till in hand of the window's run.
void Mx100Stappen(TImporterenOmzetgegevenskassaForm& f);
