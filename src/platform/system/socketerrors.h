#pragma once
// The reasons of the network sockets (TCP and the local sockets) in Dutch, for log lines and boxes:
// the sockets' own texts are English.
#include <QAbstractSocket>
#include <QString>

namespace pel::sys {

// "de verbinding is geweigerd", "de andere kant heeft de verbinding verbroken", ...
QString socketErrorText(QAbstractSocket::SocketError error);

} // namespace pel::sys
