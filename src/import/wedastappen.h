#pragma once
// The reading steps of Weda scales (LeesWeda), the make table's entry for the letter "W": one read
// command ("KB") written afresh into C:\Weda\mut.txt, the Weda program RMS run on it until its
// error file is there and its window has gone, the error file tested (ControleerWedaFoutbestand)
// and the answer "C:\Weda\total.txt" handed to the processor, also after a failed test. The
// end-of-day command differs from the others in one character, and zeroes the scale itself: that
// run is marked (lezingsmerk.h), and every reading first books what an interrupted one left.
#include <QString>

class TImporterenOmzetgegevenskassaForm;

// The 130-character read command of a mode: "00KB", the 28 characters of the request (position 20
// of the line "5" at the end of the day, else "6"), then "0" up to 130.
QString WedaLeesOpdracht(bool dagafsluiting);

void WedaStappen(TImporterenOmzetgegevenskassaForm& f);
