#include "listener.h"

#include "journal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>

namespace tillsim {

int runMacchiListener(const QStringList& args, const std::function<bool()>& stopped) {
    quint16 port = 1234;
    const qsizetype at = args.indexOf("--port");
    if (at >= 0) {
        bool ok = false;
        const uint n = args.value(at + 1).toUInt(&ok);
        if (!ok || n > 65535) {
            std::fprintf(stderr, "tillsim: --port wants a port number\n");
            return 2;
        }
        port = quint16(n);
    }
    // A till that closes every connection itself as soon as it has accepted it.
    const bool closeAtOnce = args.contains("--close-at-once");
    // An address of this machine's loopback range, so that a second demo can listen beside the first.
    QHostAddress address(QHostAddress::LocalHost);
    if (const qsizetype a = args.indexOf("--address"); a >= 0) {
        address = QHostAddress(args.value(a + 1));
        if (!address.isLoopback()) {
            std::fprintf(stderr, "tillsim: --address wants an address of the loopback range (127.x.x.x)\n");
            return 2;
        }
    }
    const QByteArray shown = address.toString().toLatin1();
    QTcpServer server;
    if (!server.listen(address, port)) {
        std::fprintf(stderr, "tillsim: cannot listen on %s:%u: %s\n", shown.constData(), unsigned(port),
                     qPrintable(server.errorString()));
        return 2;
    }
    std::printf("tillsim: luistert op %s:%u\n", shown.constData(), unsigned(server.serverPort()));
    std::fflush(stdout);

    const QString journalFolder = qEnvironmentVariable("TILLSIM_JOURNAL");
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            auto* received = new QByteArray;
            const QString peer = socket->peerAddress().toString() + ":" + QString::number(socket->peerPort());
            const QString since = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received] { *received += socket->readAll(); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [=] {
                *received += socket->readAll();
                Journal journal(journalFolder, "macchi-listener");
                journal.append(QJsonObject{{"profile", "macchi-listener"},
                                           {"make", "I"},
                                           {"time", since},
                                           {"peer", peer},
                                           {"bytes", QString::fromLatin1(received->toHex())}});
                delete received;
                socket->deleteLater();
            });
            if (closeAtOnce)
                socket->disconnectFromHost();
        }
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (stopped())
            QCoreApplication::quit();
    });
    poll.start(20);
    QCoreApplication::exec();
    return 0;
}

} // namespace tillsim
