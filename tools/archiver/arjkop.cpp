#include "arjkop.h"

#include <QFile>

#include <array>

namespace archiver {

namespace {

constexpr int kHeaderId0 = 0x60;
constexpr int kHeaderId1 = 0xEA;
constexpr int kMaxBasicHeader = 2600;
constexpr int kFlagVolume = 0x04;
constexpr int kTypeMain = 2;

quint32 crc32(const char* data, qsizetype n) {
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < n; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

quint16 le16(const char* p) {
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 le32(const char* p) {
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}

struct Reader {
    QByteArray bytes;
    qsizetype pos = 0;
    QString error;

    bool fail(const QString& why) {
        if (error.isEmpty())
            error = why + QStringLiteral(" (positie %1)").arg(pos);
        return false;
    }
    bool have(qsizetype n) const { return n >= 0 && pos + n <= bytes.size(); }

    // One basic header with its extended headers. An empty header (size 0) marks the end.
    bool header(QByteArray& basic, QList<char>& extended, bool& end) {
        end = false;
        if (!have(4))
            return fail(QStringLiteral("het archief is afgebroken"));
        if (quint8(bytes[pos]) != kHeaderId0 || quint8(bytes[pos + 1]) != kHeaderId1)
            return fail(QStringLiteral("geen ARJ-kop"));
        const int size = le16(bytes.constData() + pos + 2);
        pos += 4;
        if (size == 0) {
            end = true;
            return true;
        }
        if (size > kMaxBasicHeader || !have(size + 4))
            return fail(QStringLiteral("ongeldige kop"));
        basic = bytes.mid(pos, size);
        if (crc32(basic.constData(), size) != le32(bytes.constData() + pos + size))
            return fail(QStringLiteral("controlegetal van een kop klopt niet"));
        pos += size + 4;
        while (true) {
            if (!have(2))
                return fail(QStringLiteral("het archief is afgebroken"));
            const int ext = le16(bytes.constData() + pos);
            pos += 2;
            if (ext == 0)
                break;
            if (!have(ext + 4))
                return fail(QStringLiteral("ongeldige uitgebreide kop"));
            if (crc32(bytes.constData() + pos, ext) != le32(bytes.constData() + pos + ext))
                return fail(QStringLiteral("controlegetal van een uitgebreide kop klopt niet"));
            extended << bytes[pos];
            pos += ext + 4;
        }
        return true;
    }
};

// Name and comment after the fixed part; false when they do not fit the header.
bool nameOf(const QByteArray& basic, QString& name) {
    const int first = quint8(basic[0]);
    if (first < 30 || first >= basic.size())
        return false;
    const qsizetype end = basic.indexOf('\0', first);
    if (end < 0 || basic.indexOf('\0', end + 1) < 0)
        return false;
    // Names are in the archiver's code page; Latin-1 keeps every byte apart.
    name = QString::fromLatin1(basic.constData() + first, end - first);
    return true;
}

} // namespace

ArjArchive readArjHeaders(const QString& hostPath) {
    ArjArchive archive;
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly)) {
        archive.error = QStringLiteral("het archief %1 kan niet worden geopend").arg(hostPath);
        return archive;
    }
    Reader r;
    r.bytes = file.readAll();
    QByteArray basic;
    QList<char> extended;
    bool end = false;
    if (!r.header(basic, extended, end) || end || basic.size() < 30 || quint8(basic[6]) != kTypeMain) {
        archive.error = r.error.isEmpty() ? QStringLiteral("geen ARJ-archief") : r.error;
        return archive;
    }
    archive.mainFlags = quint8(basic[4]);
    if (archive.mainFlags & kFlagVolume) {
        archive.error = QStringLiteral("een archief over meer delen wordt niet ondersteund");
        return archive;
    }
    while (true) {
        extended.clear();
        if (!r.header(basic, extended, end)) {
            archive.error = r.error;
            return archive;
        }
        if (end)
            break;
        ArjEntry e;
        if (basic.size() < 30 || !nameOf(basic, e.name)) {
            archive.error = QStringLiteral("ongeldige kop van een bestand");
            return archive;
        }
        e.hostOs = quint8(basic[3]);
        e.flags = quint8(basic[4]);
        e.fileType = quint8(basic[6]);
        e.accessMode = le16(basic.constData() + 26);
        e.extendedKinds = extended;
        const quint32 packed = le32(basic.constData() + 12);
        if (e.flags & kFlagVolume) {
            archive.error = QStringLiteral("een archief over meer delen wordt niet ondersteund");
            return archive;
        }
        if (!r.have(qsizetype(packed))) {
            archive.error = QStringLiteral("het archief is afgebroken");
            return archive;
        }
        r.pos += qsizetype(packed);
        archive.entries << e;
    }
    // Only padding may follow the end.
    for (qsizetype i = r.pos; i < r.bytes.size(); ++i)
        if (r.bytes[i] != '\0') {
            archive.error = QStringLiteral("er staan gegevens na het einde van het archief");
            return archive;
        }
    archive.valid = true;
    return archive;
}

QString unsafeEntry(const ArjEntry& e) {
    if (e.fileType != 0 && e.fileType != 1 && e.fileType != 3)
        return QStringLiteral("geen gewoon bestand of map");
    if (e.extendedKinds.contains('U'))
        return QStringLiteral("een koppeling of ander bijzonder bestand");
    const QString name = QString(e.name).replace(u'\\', u'/');
    if (name.isEmpty())
        return QStringLiteral("geen naam");
    if (name.startsWith(u'/'))
        return QStringLiteral("een absoluut pad");
    if (name.size() >= 2 && name[1] == u':')
        return QStringLiteral("een ander station");
    for (const QString& part : name.split(u'/'))
        if (part == QLatin1String(".."))
            return QStringLiteral("een pad buiten de doelmap");
    if (name.contains(u':'))
        return QStringLiteral("een ongeldige naam");
    return {};
}

} // namespace archiver
