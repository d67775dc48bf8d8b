#include "platform/net/ftp.h"

#include "support/files.h"
#include "support/ftpserver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using pel::net::FtpClient;
using pel::net::FtpSettings;
using pel::test::TestFtpServer;

namespace {

const QString kUser = QStringLiteral("klant7");
const QString kPassword = QStringLiteral("Zeer-Geheim-9431");

class FtpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(TestFtpServer::makeCertificate(tmp.path() + "/cert"));
        ASSERT_TRUE(TestFtpServer::makeCertificate(tmp.path() + "/andere"));
    }
    FtpSettings settings(const TestFtpServer& server) const {
        FtpSettings s;
        s.address = server.address();
        s.user = kUser;
        s.password = kPassword;
        s.caFile = tmp.path() + "/cert/cert.pem";
        s.timeoutSeconds = 10;
        return s;
    }
    QString file(const QString& name, const QByteArray& bytes) const {
        pel::test::writeAll(tmp.path() + "/" + name, bytes);
        return tmp.path() + "/" + name;
    }

    QTemporaryDir tmp;
};

} // namespace

TEST(FtpAddress, HostAndPort) {
    const struct {
        const char* address;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"ftp.example.nl", true, "ftp.example.nl", 21},
        {"127.0.0.1:2121", true, "127.0.0.1", 2121},
        {" 10.1.2.3 ", true, "10.1.2.3", 21},
        {"[::1]:990", true, "::1", 990},
        {"::1", true, "::1", 21},
        {"", false, "", 21},
        {"host:0", false, "", 0},
        {"host:99999", false, "", 0},
        {"host:poort", false, "", 0},
        {"user@host", false, "", 21},
        {"host/pad", false, "", 21},
    };
    for (const auto& c : cases) {
        QString host;
        int port = 0;
        EXPECT_EQ(pel::net::parseFtpAddress(c.address, host, port), c.ok) << c.address;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.address;
            EXPECT_EQ(port, c.port) << c.address;
        }
    }
}

// Over TLS: the folder, a folder made, the file stored and replaced; AUTH TLS comes before USER
// and the password never appears in the server's log.
TEST_F(FtpTest, SendsOverTlsAndReplaces) {
    TestFtpServer server(tmp.path() + "/srv", kUser, kPassword, {}, tmp.path() + "/cert");
    QDir().mkpath(server.root() + "/Backup");
    const QByteArray eerste(300000, 'a');
    const QByteArray tweede = QByteArray("tweede versie\0\r\n\x80\xff", 20).repeated(1000);
    {
        FtpClient ftp(settings(server));
        const auto c = ftp.connect();
        ASSERT_TRUE(c.ok) << c.error.toStdString();
        EXPECT_FALSE(ftp.changeDir("Ontbreekt").ok);
        EXPECT_TRUE(ftp.changeDir("Backup").ok);
        EXPECT_TRUE(ftp.makeDir("42").ok);
        EXPECT_FALSE(ftp.makeDir("42").ok) << "it exists now";
        ASSERT_TRUE(ftp.changeDir("42").ok);
        EXPECT_EQ(ftp.folder(), QStringList({"Backup", "42"}));
        const auto p = ftp.put(file("a.rar", eerste), "zovrback.rar");
        ASSERT_TRUE(p.ok) << p.error.toStdString();
        EXPECT_EQ(pel::test::readAll(server.root() + "/Backup/42/zovrback.rar"), eerste);
        ASSERT_TRUE(ftp.put(file("b.rar", tweede), "zovrback.rar").ok);
        EXPECT_EQ(pel::test::readAll(server.root() + "/Backup/42/zovrback.rar"), tweede) << "replaced, not appended";
    }
    const QStringList commands = server.commandsUntil("QUIT");
    const qsizetype auth = commands.indexOf("AUTH TLS");
    const qsizetype user = commands.indexOf("USER " + kUser);
    ASSERT_GE(auth, 0) << commands.join(" | ").toStdString();
    EXPECT_LT(auth, user);
    EXPECT_TRUE(commands.contains("PROT P")) << "the data connections are protected too";
    EXPECT_TRUE(commands.contains("TYPE I"));
    EXPECT_FALSE(commands.filter("APPE").size());
    EXPECT_FALSE(server.logText().contains(kPassword.toUtf8()));
    EXPECT_TRUE(commands.contains("QUIT"));
}

// What the server or the connection does wrong ends in a Dutch message, within the time-out.
TEST_F(FtpTest, RefusalsAndFailures) {
    {
        TestFtpServer server(tmp.path() + "/fout", kUser, kPassword, {}, tmp.path() + "/cert");
        FtpSettings s = settings(server);
        s.password = "verkeerd";
        FtpClient ftp(s);
        const auto r = ftp.connect();
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(ftp.connected());
        EXPECT_TRUE(r.error.contains("Authentication failed")) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains("verkeerd"));
    }
    {
        // A certificate that the settings do not trust: the system's store, or another CA file.
        TestFtpServer server(tmp.path() + "/cert-fout", kUser, kPassword, {}, tmp.path() + "/cert");
        for (const QString& ca : {QString(), tmp.path() + "/andere/cert.pem"}) {
            FtpSettings s = settings(server);
            s.caFile = ca;
            FtpClient ftp(s);
            const auto r = ftp.connect();
            EXPECT_FALSE(r.ok) << ca.toStdString();
            EXPECT_TRUE(r.error.contains("certificaat")) << r.error.toStdString();
        }
        EXPECT_FALSE(server.commands().contains("USER " + kUser)) << "no login over an untrusted connection";
    }
    {
        // A server without TLS: refused, unless the settings allow plain FTP.
        TestFtpServer server(tmp.path() + "/plat", kUser, kPassword, {.tls = false});
        QDir().mkpath(server.root() + "/Backup");
        FtpClient geweigerd(settings(server));
        const auto r = geweigerd.connect();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("AUTH TLS")) << r.error.toStdString();
        geweigerd.disconnect();
        EXPECT_FALSE(server.commands().contains("USER " + kUser)) << "the password never went out in the clear";
        FtpSettings s = settings(server);
        s.allowPlain = true;
        FtpClient ftp(s);
        ASSERT_TRUE(ftp.connect().ok);
        ASSERT_TRUE(ftp.changeDir("Backup").ok);
        EXPECT_TRUE(ftp.put(file("p.rar", "plat"), "zovrback.rar").ok);
        EXPECT_EQ(pel::test::readAll(server.root() + "/Backup/zovrback.rar"), "plat");
    }
    {
        // With plain FTP allowed a server that offers TLS is still spoken to over TLS.
        TestFtpServer server(tmp.path() + "/beide", kUser, kPassword, {.tlsOptional = true}, tmp.path() + "/cert");
        FtpSettings s = settings(server);
        s.allowPlain = true;
        FtpClient ftp(s);
        ASSERT_TRUE(ftp.connect().ok);
        ftp.disconnect();
        const QStringList commands = server.commands();
        EXPECT_LT(commands.indexOf("AUTH TLS"), commands.indexOf("USER " + kUser));
        EXPECT_GE(commands.indexOf("AUTH TLS"), 0);
    }
    {
        // A server that stops answering: the time-out ends the wait.
        TestFtpServer server(tmp.path() + "/stil", kUser, kPassword, {.silentAfterUser = true}, tmp.path() + "/cert");
        FtpSettings s = settings(server);
        s.timeoutSeconds = 2;
        FtpClient ftp(s);
        QElapsedTimer t;
        t.start();
        const auto r = ftp.connect();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("antwoordt niet binnen 2 seconden")) << r.error.toStdString();
        EXPECT_LT(t.elapsed(), 8000);
    }
    {
        // The data connection dropped during the upload.
        TestFtpServer server(tmp.path() + "/valt", kUser, kPassword, {.dropUpload = true}, tmp.path() + "/cert");
        FtpClient ftp(settings(server));
        ASSERT_TRUE(ftp.connect().ok);
        const auto r = ftp.put(file("groot.rar", QByteArray(4 << 20, 'x')), "zovrback.rar");
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
    }
}

// Something on the port that is no FTP server, and nothing on the port at all.
TEST_F(FtpTest, NoFtpServer) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = listener.nextPendingConnection();
        s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        s->flush();
    });
    FtpSettings s;
    s.address = QStringLiteral("127.0.0.1:%1").arg(listener.serverPort());
    s.user = kUser;
    s.password = kPassword;
    s.timeoutSeconds = 3;
    FtpClient ftp(s);
    const auto r = ftp.connect();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("niet als een FTP-server")) << r.error.toStdString();

    const quint16 vrij = listener.serverPort();
    listener.close();
    FtpSettings dicht = s;
    dicht.address = QStringLiteral("127.0.0.1:%1").arg(vrij);
    FtpClient niets(dicht);
    const auto n = niets.connect();
    EXPECT_FALSE(n.ok);
    EXPECT_TRUE(n.error.contains("niet bereikbaar")) << n.error.toStdString();
}
