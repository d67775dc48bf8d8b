#pragma once
// A real FTP server on 127.0.0.1 for a test: Debian's pyftpdlib run by tests/support/ftpserver.py
// on a free port, with a certificate the test makes (TLS demanded before login) or without one
// (plain FTP), one account, its root folder and the log of every command and reply. It ends with
// the object. Header only.
#include "support/files.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

namespace pel::test {

class TestFtpServer {
public:
    struct Options {
        bool tls = true;
        bool tlsOptional = false;    // with tls: plain FTP allowed too
        bool silentAfterUser = false; // never answers the password
        bool dropUpload = false;      // hangs up a STOR mid-transfer
    };

    static QString script() { return qEnvironmentVariable("PELMORA_SOURCE_DIR") + "/tests/support/ftpserver.py"; }
    static QString python() { return QStringLiteral("/usr/bin/python3"); }

    // A self-signed certificate for 127.0.0.1 in folder (cert.pem, key.pem).
    static bool makeCertificate(const QString& folder) {
        QDir().mkpath(folder);
        return QProcess::execute(python(), {script(), "--make-cert", folder + "/cert.pem", folder + "/key.pem"}) == 0;
    }

    // Starts in folder (root/, log.txt, the password file); the certificate comes from certFolder.
    TestFtpServer(const QString& folder, const QString& user, const QString& password, const Options& options,
                  const QString& certFolder = QString())
        : folder_(folder) {
        QDir().mkpath(root());
        writeAll(folder + "/password", password.toUtf8());
        QStringList args{script(), "--root", root(), "--user", user, "--password-file", folder + "/password",
                         "--log", log(), "--lifetime", "240"};
        if (options.tls)
            args << "--cert" << certFolder + "/cert.pem" << "--key" << certFolder + "/key.pem";
        if (options.tlsOptional)
            args << "--tls-optional";
        if (options.silentAfterUser)
            args << "--silent-after-user";
        if (options.dropUpload)
            args << "--drop-upload";
        process_.setProgram(python());
        process_.setArguments(args);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(20000)) {
            ADD_FAILURE() << "the FTP server did not start";
            return;
        }
        port_ = process_.readLine().trimmed().toInt();
        QFile::remove(folder + "/password"); // the server has read it
    }
    ~TestFtpServer() {
        process_.closeWriteChannel(); // the server ends when its input closes
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    TestFtpServer(const TestFtpServer&) = delete;
    TestFtpServer& operator=(const TestFtpServer&) = delete;

    int port() const { return port_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString root() const { return folder_ + "/root"; }
    QString log() const { return folder_ + "/log.txt"; }
    QByteArray logText() const { return readAll(log()); }
    // The commands the clients sent, in order ("AUTH TLS", "USER klant", "PASS ******", ...).
    QStringList commands() const {
        QStringList out;
        for (const QByteArray& line : logText().split('\n')) {
            const qsizetype at = line.indexOf("] <- ");
            if (at >= 0)
                out << QString::fromUtf8(line.mid(at + 5)).trimmed();
        }
        return out;
    }
    // The commands, once `last` is among them: the server logs a command a little after the client
    // has sent it (QUIT may still be on its way when the client has gone), so wait for it up to
    // waitMs.
    QStringList commandsUntil(const QString& last, int waitMs = 10000) const {
        QElapsedTimer timer;
        timer.start();
        QStringList out = commands();
        while (!out.contains(last) && timer.elapsed() < waitMs) {
            QThread::msleep(20);
            out = commands();
        }
        return out;
    }

private:
    QString folder_;
    QProcess process_;
    int port_ = 0;
};

} // namespace pel::test
