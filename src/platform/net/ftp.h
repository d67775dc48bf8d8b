#pragma once
// An FTP client for sending one file to a server, through libcurl.
//
// The connection is protected with explicit TLS (AUTH TLS, then PROT P for the data connections)
// and the server's certificate is verified against the system's store or the given CA file;
// verification is never switched off. Only with allowPlain may a server that offers no TLS be
// used in plain FTP; a server that offers TLS is then still spoken to over TLS.
//
// The user name and password are handed to libcurl as options, never put in a URL, and libcurl's
// verbose trace is never switched on (it would carry the password). Each step runs on a worker
// thread while the caller's event loop keeps running (its windows stay painted), and ends within
// the time-out when the server stops answering. Transfers are passive and binary.
#include <QString>
#include <QStringList>

#include <memory>

namespace pel::net {

struct FtpSettings {
    QString address;         // host, "host:port" or "[v6 address]:port"; port 21 when none is given
    QString user;
    QString password;
    bool allowPlain = false; // the server may be used without TLS when it offers none
    QString caFile;          // certificates to trust instead of the system's store; empty: the system's
    int timeoutSeconds = 600; // connecting, each reply of the server, and a stalled transfer
};

struct FtpResult {
    bool ok = false;
    QString error; // Dutch, with the server's own reply text where it gave one; empty when ok
};

// Host and port of an address as FtpSettings takes it; false for an empty or malformed one.
bool parseFtpAddress(const QString& address, QString& host, int& port);

class FtpClient {
public:
    explicit FtpClient(FtpSettings settings);
    ~FtpClient(); // disconnects
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Connects, secures the connection and logs in; the folder is the login folder.
    FtpResult connect();
    bool connected() const;
    // Changes to the folder under the current one (a single name).
    FtpResult changeDir(const QString& folder);
    // Makes a folder under the current one.
    FtpResult makeDir(const QString& folder);
    // Stores the local file in the current folder under remoteName, replacing a file of that name.
    FtpResult put(const QString& localFile, const QString& remoteName);
    // Says goodbye and closes; errors are ignored.
    void disconnect();

    QStringList folder() const; // the current folder below the login folder

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pel::net
