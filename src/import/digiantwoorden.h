#pragma once
// The readers of the DIGI drivers' answer files.
//
// The older driver (UNIV_DRIVER_IND) answers in digid.dat with one fixed-column line per PLU,
// department, clerk and hour; its reader runs before the processor's dispatch in every mode.
// The newer driver (digidrv) answers in receive.dat with tagged records of the till's machine
// number and an answer code; its reader is dispatch row 1 and books in a first pass the totals
// (0400, 0401, 0404, 0407, 0406) and the receipt answers (0490, 0491).
//
// Both replace what the day tables held: the answers are the till's running day registers.
#include "import/kassabestand.h"

// The older driver's answers (UnivDriverAntwoord) into the day tables; the shop-total row at the
// end of the file, except in a store-total reading.
void LeesUnivDriverAntwoord(KassaVerwerking& v, KassaBestandLezer& lezer);

// The newer driver's answers: opens the receipt and payment tables, makes the first pass and
// closes them again, then makes the second pass (the flagged receipts) and the orders.
void LeesDigiDrvAntwoorden(KassaVerwerking& v, KassaBestandLezer& lezer);

// The first pass over the newer driver's answers: every line a total answer of this machine is
// booked, every transaction answer stored and booked (digibonnen.h), then the shop-total row (not
// for a till read with single transactions, nor in a store-total reading).
void DigiDrvEerstePassage(KassaVerwerking& v, KassaBestandLezer& lezer);

// One line of the first pass when it is a total answer (0400, 0401, 0404, 0407, 0406) of this
// machine: booked, true. Any other line: false, nothing done.
bool BoekDigiDrvTotaal(KassaVerwerking& v, const QString& regel);
