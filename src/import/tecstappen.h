#pragma once
// The reading steps of TEC tills, the make table's entry for the letter "T".
//
// Every step is one run of the TEC driver DCombe32cmd in C:\Tec with a job on its command line:
// the till's machine number, a function code, the data file and a last field. A store-total
// reading fetches the store totals (44); a reading of a till without realtime buffer fetches the
// PLU, clerk and hour turnover (26, 25, 30) and, at the end of the day, zeroes them and the scale
// totals (16, 15, 20, 14); a realtime till has its transactions buffer fetched (182) and cleared
// (338). A run succeeded when characters 65-68 of the first line of Dcombe32.ret read "0000".
//
// What is zeroed or cleared in the till must first be in the day tables: the zeroing follows only
// when all three reading runs passed and their files were booked, the clearing of the buffer only
// when its transactions were booked.
class TImporterenOmzetgegevenskassaForm;

// The steps for the till in hand of the window's run.
void TecStappen(TImporterenOmzetgegevenskassaForm& f);
