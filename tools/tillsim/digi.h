#pragma once
// The older DIGI driver's side of an invoice run, rendered from the till's register: the answer
// to the request "REV_FAKT_DAY" with "REA" lists the receipts of the buffer that carry a
// customer, each a header line and its article lines in the driver's fixed columns; "DEL" clears
// them from the till. Lines end in CR LF.
#include "register.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tillsim {

// The operation ("REA", "DEL") of the request file's "REV_FAKT_DAY" line; nothing when it has none.
std::optional<QString> digiInvoiceRequest(const QByteArray& requestFile);

// The invoice receipts of the register as the driver's answer file.
QByteArray digiInvoices(const TillRegister& reg);

} // namespace tillsim
