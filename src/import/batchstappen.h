#pragma once
// The reading steps of the makes read through a batch file in their folder (LeesBatchKassa):
// Bizerba ("Z", C:\Bizerba), Macchi ("I", C:\Macchi) and CAS ("C", C:\CAS). The batch file of the
// mode ("Omzetl.bat" at the end of the day, "Winkel.bat" for the store totals, "Omzet.bat" for an
// interim reading) runs the make's communication programs, which the steps follow only by their
// window titles: after fixed delays they wait for one pair of windows at a store-total reading and
// two otherwise, each wait also until the batch file has ended (bounded by the wait limit), and
// then hand the answer file ("beum.txt" for the store totals, else "plum.txt") to the processor.
// What the tills do at each mode, zeroing included, is the batch files'.
//
// A batch that left no answer file is a failed reading: the reading's outcome says so, so it is
// not reported as read and shows no day report. The end-of-day batch zeroes the till as it reads
// it: its run is marked (lezingsmerk.h), and every reading of the folder first books what an
// interrupted one left there.
class TImporterenOmzetgegevenskassaForm;

void BizerbaStappen(TImporterenOmzetgegevenskassaForm& f);
void MacchiStappen(TImporterenOmzetgegevenskassaForm& f);
void CasStappen(TImporterenOmzetgegevenskassaForm& f);
