// The TCP probe against real loopback listeners in a thread of their own: one that accepts and
// closes the connection at once, one that waits for the probe to close, one that accepts and reads
// what comes; a refused port and an empty address. The reasons are Dutch.
#include "platform/net/tcpprobe.h"
#include "platform/system/program.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using pel::net::probeTcp;

namespace {

// A listener on 127.0.0.1 in a thread of its own: every connection is accepted, then closed at
// once, or read until the other side closes it.
class Listener {
public:
    explicit Listener(bool closeAtOnce) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this, closeAtOnce] {
            for (;;) {
                const int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0 || stop_)
                    break;
                ++accepted_;
                if (!closeAtOnce) {
                    char b[64];
                    while (::read(c, b, sizeof b) > 0)
                        received_ = true;
                }
                ::close(c);
            }
        });
    }
    ~Listener() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }
    quint16 port() const { return port_; }
    int accepted() const { return accepted_; }
    bool received() const { return received_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::atomic<bool> received_{false};
};

} // namespace

// Accepted is a success, whoever closes first; nothing is sent.
TEST(TcpProbe, AnAcceptedConnectionIsASuccessHoweverThePeerClosesIt) {
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "the peer closes at once" : "the peer waits for the probe to close");
        Listener listener(atOnce);
        ASSERT_NE(listener.port(), 0);
        for (int i = 0; i < 20; ++i) {
            const auto r = probeTcp("127.0.0.1", listener.port(), 5000);
            EXPECT_TRUE(r.connected) << "try " << i << ": " << r.error.toStdString();
            EXPECT_TRUE(r.error.isEmpty());
        }
        EXPECT_TRUE(pel::sys::waitUntil([&] { return listener.accepted() == 20; }, 5000, 5));
        EXPECT_FALSE(listener.received());
    }

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    EXPECT_TRUE(probeTcp("127.0.0.1", server.serverPort(), 5000).connected);
    ASSERT_TRUE(pel::sys::waitUntil([&] { return server.hasPendingConnections(); }, 5000, 5));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(pel::sys::waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, 5000, 5));
    EXPECT_EQ(peer->readAll(), QByteArray());
}

TEST(TcpProbe, RefusedPortAndMissingAddressFailInDutch) {
    quint16 port = 0;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    } // closed again: nobody listens there now
    const auto refused = probeTcp("127.0.0.1", port, 5000);
    EXPECT_FALSE(refused.connected);
    EXPECT_EQ(refused.error, "de verbinding is geweigerd");
    const auto empty = probeTcp("  ", 1234, 5000);
    EXPECT_FALSE(empty.connected);
    EXPECT_EQ(empty.error, "geen adres");
}
