#include "platform/net/ftp.h"

#include "platform/system/program.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace pel::net {

namespace {

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The server's reply lines; for FTP libcurl hands each to the header callback. The lines the
// client sends (among them PASS) never pass here. A reply begins with three digits and a blank,
// or with three digits and "-" for one of several lines that ends with the same digits and a
// blank; a server whose reply begins otherwise speaks no FTP, and the request is broken off.
struct Replies {
    QStringList lines;
    QString multiLine; // the code of an unfinished reply of several lines
    bool notFtp = false;
};

bool replyStart(const QString& line, QChar after) {
    return line.size() >= 4 && line[0].isDigit() && line[1].isDigit() && line[2].isDigit() && line[3] == after;
}

size_t collectReply(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Replies*>(user);
    const size_t n = size * count;
    QString line = QString::fromUtf8(data, qsizetype(n));
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    if (!r->multiLine.isEmpty()) {
        if (line.startsWith(r->multiLine + u' '))
            r->multiLine.clear();
    } else if (replyStart(line, u'-')) {
        r->multiLine = line.left(3);
    } else if (!replyStart(line, u' ') && !(line.size() == 3 && replyStart(line + u' ', u' '))) {
        r->notFtp = true;
        return 0; // breaks the request off
    }
    r->lines.append(line.trimmed());
    return n;
}

size_t readFile(char* buffer, size_t size, size_t count, void* user) {
    auto* file = static_cast<QFile*>(user);
    const qint64 n = file->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// The text of the server's last reply when it was an error (a code of 400 or more), without the code.
QString serverError(const QStringList& replies) {
    for (qsizetype i = replies.size() - 1; i >= 0; --i) {
        const QString& r = replies[i];
        if (r.size() >= 3 && r[0].isDigit() && r[1].isDigit() && r[2].isDigit()) {
            if (r[0] < u'4')
                return {};
            return r.mid(4).trimmed().isEmpty() ? r : r.mid(4).trimmed();
        }
    }
    return {};
}

} // namespace

bool parseFtpAddress(const QString& address, QString& host, int& port) {
    const QString a = address.trimmed();
    port = 21;
    if (a.isEmpty())
        return false;
    QString portText;
    if (a.startsWith(u'[')) {
        const qsizetype end = a.indexOf(u']');
        if (end < 0)
            return false;
        host = a.mid(1, end - 1);
        const QString rest = a.mid(end + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return false;
            portText = rest.mid(1);
        }
    } else if (a.count(u':') == 1) {
        host = a.section(u':', 0, 0);
        portText = a.section(u':', 1);
    } else {
        host = a; // a name, an IPv4 address or a bare IPv6 address
    }
    if (!portText.isNull()) {
        bool ok = false;
        port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return false;
    }
    return !host.isEmpty() && !host.contains(u'/') && !host.contains(u'@') && !host.contains(u' ');
}

struct FtpClient::Impl {
    FtpSettings settings;
    CURL* curl = nullptr;
    bool connected = false;
    QStringList folder;
    Replies replies;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QString host;
    int port = 21;

    QString url(const QStringList& path, const QString& file = QString()) const {
        QUrl u;
        u.setScheme(QStringLiteral("ftp"));
        u.setHost(host);
        u.setPort(port);
        QString p = QStringLiteral("/");
        for (const QString& part : path)
            p += QString::fromLatin1(QUrl::toPercentEncoding(part)) + u'/';
        p += QString::fromLatin1(QUrl::toPercentEncoding(file));
        u.setPath(p, QUrl::StrictMode);
        return u.toString(QUrl::FullyEncoded);
    }

    void setUp() {
        initialiseCurl();
        curl = curl_easy_init();
        const long timeout = qMax(1, settings.timeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
        const QByteArray user = settings.user.toUtf8();
        const QByteArray password = settings.password.toUtf8();
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData()); // libcurl keeps its own copy
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_USE_SSL, settings.allowPlain ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caFile.toLocal8Bit().constData());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L); // passive: EPSV, else PASV
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L); // binary
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &collectReply);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &replies);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    }

    // Runs the prepared request on a worker thread while the event loop goes on.
    CURLcode perform() {
        replies = Replies();
        errorBuffer[0] = 0;
        std::atomic<bool> done{false};
        CURLcode code = CURLE_OK;
        std::thread worker([&] {
            code = curl_easy_perform(curl);
            done = true;
        });
        pel::sys::waitUntil([&] { return done.load(); }, -1, 10);
        worker.join();
        return code;
    }

    QString message(CURLcode code) const {
        if (replies.notFtp)
            return QStringLiteral("de server antwoordt niet als een FTP-server");
        QString text;
        const QString where = port == 21 ? host : QStringLiteral("%1:%2").arg(host).arg(port);
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            text = QStringLiteral("de server %1 is niet gevonden").arg(where);
            break;
        case CURLE_COULDNT_CONNECT:
            text = QStringLiteral("de server %1 is niet bereikbaar").arg(where);
            break;
        case CURLE_OPERATION_TIMEDOUT:
            text = QStringLiteral("de server antwoordt niet binnen %1 seconden").arg(settings.timeoutSeconds);
            break;
        case CURLE_USE_SSL_FAILED:
            text = QStringLiteral("de server biedt geen beveiligde verbinding (AUTH TLS) aan");
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            text = QStringLiteral("het certificaat van de server wordt niet vertrouwd");
            break;
        case CURLE_SSL_CACERT_BADFILE:
            text = QStringLiteral("het bestand met vertrouwde certificaten kan niet worden gelezen");
            break;
        case CURLE_SSL_CONNECT_ERROR:
            text = QStringLiteral("de beveiligde verbinding kan niet worden opgezet");
            break;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_CANT_GET_HOST:
            text = QStringLiteral("de server antwoordt niet als een FTP-server");
            break;
        case CURLE_LOGIN_DENIED:
            text = QStringLiteral("aanmelden geweigerd");
            break;
        case CURLE_REMOTE_ACCESS_DENIED:
            text = QStringLiteral("toegang geweigerd");
            break;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
            text = QStringLiteral("de verbinding met de server is verbroken");
            break;
        case CURLE_UPLOAD_FAILED:
            text = QStringLiteral("de server neemt het bestand niet aan");
            break;
        case CURLE_QUOTE_ERROR:
            text = QStringLiteral("de server weigert de opdracht");
            break;
        case CURLE_READ_ERROR:
            text = QStringLiteral("het bestand kan niet worden gelezen");
            break;
        default:
            text = QStringLiteral("FTP-fout %1").arg(int(code));
            break;
        }
        const QString server = serverError(replies.lines);
        return server.isEmpty() ? text : text + QStringLiteral(": ") + server;
    }

    FtpResult result(CURLcode code) const {
        if (code == CURLE_OK)
            return {true, {}};
        return {false, message(code)};
    }

    // A request without a transfer on the folder: connecting, logging in and changing folders.
    CURLcode visit(const QStringList& path) {
        curl_easy_setopt(curl, CURLOPT_URL, url(path).toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
        return perform();
    }
};

FtpClient::FtpClient(FtpSettings settings) : d(std::make_unique<Impl>()) {
    d->settings = std::move(settings);
}

FtpClient::~FtpClient() {
    disconnect();
}

FtpResult FtpClient::connect() {
    disconnect();
    if (!parseFtpAddress(d->settings.address, d->host, d->port))
        return {false, QStringLiteral("het adres van de server \"%1\" is ongeldig").arg(d->settings.address)};
    d->setUp();
    d->folder.clear();
    const FtpResult r = d->result(d->visit({}));
    d->connected = r.ok;
    return r;
}

bool FtpClient::connected() const {
    return d->connected;
}

FtpResult FtpClient::changeDir(const QString& folder) {
    if (!d->connected)
        return {false, QStringLiteral("er is geen verbinding")};
    QStringList path = d->folder;
    path << folder;
    const FtpResult r = d->result(d->visit(path));
    if (r.ok)
        d->folder = path;
    return r;
}

FtpResult FtpClient::makeDir(const QString& folder) {
    if (!d->connected)
        return {false, QStringLiteral("er is geen verbinding")};
    const QByteArray command = "MKD " + folder.toUtf8();
    curl_slist* commands = curl_slist_append(nullptr, command.constData());
    curl_easy_setopt(d->curl, CURLOPT_POSTQUOTE, commands);
    const CURLcode code = d->visit(d->folder);
    curl_easy_setopt(d->curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(commands);
    return d->result(code);
}

FtpResult FtpClient::put(const QString& localFile, const QString& remoteName) {
    if (!d->connected)
        return {false, QStringLiteral("er is geen verbinding")};
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("het bestand %1 kan niet worden gelezen").arg(localFile)};
    curl_easy_setopt(d->curl, CURLOPT_URL, d->url(d->folder, remoteName).toUtf8().constData());
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(d->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->curl, CURLOPT_APPEND, 0L); // STOR: an existing file is replaced
    curl_easy_setopt(d->curl, CURLOPT_READFUNCTION, &readFile);
    curl_easy_setopt(d->curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(d->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    const CURLcode code = d->perform();
    curl_easy_setopt(d->curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(d->curl, CURLOPT_READDATA, nullptr);
    return d->result(code);
}

void FtpClient::disconnect() {
    if (!d->curl)
        return;
    // Cleaning up says QUIT on a connection that still stands; its answer is not awaited long.
    curl_easy_setopt(d->curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 5L);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        curl_easy_cleanup(d->curl);
        done = true;
    });
    pel::sys::waitUntil([&] { return done.load(); }, -1, 10);
    worker.join();
    d->curl = nullptr;
    d->connected = false;
    d->folder.clear();
}

QStringList FtpClient::folder() const {
    return d->folder;
}

} // namespace pel::net
