#include "platform/net/tcpprobe.h"

#include "platform/system/program.h"

#include <QTcpSocket>

namespace pel::net {

ProbeResult probeTcp(const QString& host, quint16 port, int timeoutMs) {
    ProbeResult result;
    if (host.trimmed().isEmpty()) {
        result.error = QStringLiteral("geen adres");
        return result;
    }
    QTcpSocket socket;
    socket.connectToHost(host.trimmed(), port);
    const bool ended = pel::sys::waitUntil(
        [&] {
            const auto s = socket.state();
            return s == QAbstractSocket::ConnectedState || s == QAbstractSocket::UnconnectedState;
        },
        timeoutMs, 5);
    if (ended && socket.state() == QAbstractSocket::ConnectedState) {
        result.connected = true;
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(1000);
        return result;
    }
    result.error = ended ? socket.errorString() : QStringLiteral("time-out na %1 ms").arg(timeoutMs);
    socket.abort();
    return result;
}

} // namespace pel::net
