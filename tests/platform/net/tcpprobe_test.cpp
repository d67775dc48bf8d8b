// The TCP probe against a loopback listener: a connection that opens and closes without data, a
// refused port and an empty address.
#include "platform/net/tcpprobe.h"
#include "platform/system/program.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using pel::net::probeTcp;

TEST(TcpProbe, ConnectsAndClosesWithoutSending) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const auto r = probeTcp("127.0.0.1", server.serverPort(), 5000);
    EXPECT_TRUE(r.connected) << r.error.toStdString();
    ASSERT_TRUE(pel::sys::waitUntil([&] { return server.hasPendingConnections(); }, 5000, 5));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(pel::sys::waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, 5000, 5));
    EXPECT_EQ(peer->readAll(), QByteArray());
}

TEST(TcpProbe, RefusedPortAndMissingAddressFail) {
    quint16 port = 0;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    } // closed again: nobody listens there now
    const auto refused = probeTcp("127.0.0.1", port, 5000);
    EXPECT_FALSE(refused.connected);
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_FALSE(probeTcp("  ", 1234, 5000).connected);
}
