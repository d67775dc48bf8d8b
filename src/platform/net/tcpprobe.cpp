#include "platform/net/tcpprobe.h"

#include "platform/system/program.h"
#include "platform/system/socketerrors.h"

#include <QTcpSocket>

namespace pel::net {

ProbeResult probeTcp(const QString& host, quint16 port, int timeoutMs) {
    ProbeResult result;
    if (host.trimmed().isEmpty()) {
        result.error = QStringLiteral("geen adres");
        return result;
    }
    QTcpSocket socket;
    // The socket may pass through the connected state between two polls (a peer that accepts and
    // closes at once): the signal tells that it was accepted.
    bool accepted = false;
    QObject::connect(&socket, &QTcpSocket::connected, [&] { accepted = true; });
    socket.connectToHost(host.trimmed(), port);
    const bool ended = pel::sys::waitUntil(
        [&] { return accepted || socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs, 5);
    if (accepted) {
        result.connected = true;
        if (socket.state() != QAbstractSocket::UnconnectedState) {
            socket.disconnectFromHost();
            if (socket.state() != QAbstractSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
        }
        return result;
    }
    result.error = ended ? pel::sys::socketErrorText(socket.error())
                         : QStringLiteral("er kwam binnen %1 ms geen antwoord").arg(timeoutMs);
    socket.abort();
    return result;
}

} // namespace pel::net
