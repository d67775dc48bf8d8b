#pragma once
// The export screens in the program's register: the PLU export, the customer, clerk and LED-text
// exports, the date and time of the Mettler scales, the receipts CSV export, the week figures for
// the company monitor and the e-mail to head office, and the old article exports and the order
// clean-up of the till driver library, which no menu entry reaches.
class TSchermen;

void ZetExportSchermen(TSchermen& schermen);
