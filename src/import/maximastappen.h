#pragma once
// The reading steps of Dina scales with Maxima software, the make table's entry for the letter "N".
//
// Every step runs one of the Maxima programs in C:\Maxima with "S", the till's department and the
// program's own parameters; each writes C:\Maxima\ordenes.err, whose first line beginning with the
// program's name means it failed. A store-total reading runs WMACVNR into "totaal.txt"; a reading
// without realtime buffer ([MAXIMA] REALTIMEBUFFER; the till's Toetsenbord plays no part) runs
// WMACPLR into "pluomz.txt" and WMACVNR into "bedomz.txt" and, at the end of the day, WMCLRGT,
// which clears the turnover in the scales; with realtime buffer WMTOTIK fetches "bonnen.txt",
// from which nothing is booked.
//
// WMCLRGT follows only when "pluomz.txt" was there and was booked with "bedomz.txt".
class TImporterenOmzetgegevenskassaForm;

// The steps for the till in hand of the window's run.
void MaximaStappen(TImporterenOmzetgegevenskassaForm& f);
