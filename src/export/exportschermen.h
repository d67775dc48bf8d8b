#pragma once
// The export screens in the program's register: the PLU export, the customer, clerk and LED-text
// exports, the date and time of the Mettler scales, the receipts CSV export and the week figures
// for the company monitor.
class TSchermen;

void ZetExportSchermen(TSchermen& schermen);
