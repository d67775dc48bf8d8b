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
// A reading whose data file is missing afterwards is a failed communication. The files of an
// end-of-day reading that zeroed the till go into C:\Mx100\Historie before they are booked, so a
// booking that fails loses nothing, and the error names the copies.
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
