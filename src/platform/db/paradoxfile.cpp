#include "platform/db/paradoxfile.h"

#include "platform/db/codepage.h"
#include "platform/db/errors.h"
#include "platform/db/tabletools.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unistd.h>

namespace pel::db {

namespace {

// The header's fixed places (little-endian; only the values in the records are big-endian).
constexpr int kRecordSize = 0x00, kHeaderSize = 0x02, kFileType = 0x04, kMaxTableSize = 0x05,
              kNumRecords = 0x06, kFileBlocks = 0x0C, kFirstBlock = 0x0E, kIndexField = 0x15,
              kNumFields = 0x21, kKeyFields = 0x23, kEncryption1 = 0x25, kFileVersion = 0x39,
              kEncryption2 = 0x5C, kCodePage = 0x6A;
constexpr int kFixedHeader = 0x58, kExtendedHeader = 0x78, kBlockHeader = 6;
constexpr int kMaxFieldName = 25; // the Paradox engine's longest field name
constexpr int kMbBlock = 4096;

enum : quint8 {
    tAlpha = 0x01, tDate = 0x02, tShort = 0x03, tLong = 0x04, tCurrency = 0x05, tNumber = 0x06,
    tLogical = 0x09, tMemo = 0x0C, tBlob = 0x0D, tFmtMemo = 0x0E, tOle = 0x0F, tGraphic = 0x10,
    tTime = 0x14, tTimestamp = 0x15, tAutoInc = 0x16, tBcd = 0x17, tBytes = 0x18
};

// The Julian day of 1 January of the year 1, which a Paradox date counts as day 1.
constexpr qint64 kDayZero = 1721425;

struct View {
    const uchar* p = nullptr;
    qint64 n = 0;
    bool has(qint64 at, qint64 len) const { return at >= 0 && len >= 0 && at <= n && len <= n - at; }
    quint8 u8(qint64 at) const { return has(at, 1) ? p[at] : 0; }
    quint16 u16(qint64 at) const { return has(at, 2) ? quint16(p[at] | p[at + 1] << 8) : 0; }
    quint32 u32(qint64 at) const {
        return has(at, 4) ? quint32(p[at]) | quint32(p[at + 1]) << 8 | quint32(p[at + 2]) << 16 |
                                quint32(p[at + 3]) << 24
                          : 0;
    }
};

// The bytes of one file, read where they are asked for, from the open file or from memory (tests,
// fuzzing) in the same way, so that a table of any size costs the room of the pieces being read,
// and a file that another program shortens meanwhile gives a read that fails, not a fault of the
// process.
struct Source {
    QByteArray bytes;
    std::unique_ptr<QFile> file;
    int fd = -1;
    qint64 size = 0;

    static Source ofBytes(QByteArray b) {
        Source s;
        s.bytes = std::move(b);
        s.size = s.bytes.size();
        return s;
    }
    static std::optional<Source> ofFile(const QString& path, QString* error) {
        Source s;
        s.file = std::make_unique<QFile>(path);
        if (!s.file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            *error = s.file->errorString();
            return std::nullopt;
        }
        s.fd = s.file->handle();
        s.size = s.file->size();
        return s;
    }
    // Reads `len` bytes at `at` into `out`; false when they are not all there.
    bool read(qint64 at, qint64 len, void* out) const {
        if (at < 0 || len < 0 || at > size || len > size - at)
            return false;
        if (!file) {
            std::memcpy(out, bytes.constData() + at, size_t(len));
            return true;
        }
        char* o = static_cast<char*>(out);
        while (len > 0) {
            const ssize_t n = ::pread(fd, o, size_t(len), off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            o += n;
            at += n;
            len -= n;
        }
        return true;
    }
    // The first `len` bytes (fewer when the file is shorter).
    QByteArray head(qint64 len) const {
        QByteArray b(qsizetype(std::min(len, size)), Qt::Uninitialized);
        if (!read(0, b.size(), b.data()))
            b.clear();
        return b;
    }
};

struct Field {
    quint8 type = 0;
    int size = 0;   // bytes in the record
    int offset = 0; // in the record
    int decimals = 0; // BCD
};

// A text decoder for the code page: a table of 256 characters for the single-byte code pages.
struct TextDecoder {
    QByteArray name;
    bool single = false;
    std::array<char16_t, 256> table{};

    explicit TextDecoder(const QByteArray& n) : name(n) {
        single = true;
        for (int b = 0; b < 256 && single; ++b) {
            const char c = char(b);
            QStringDecoder dec(name.constData());
            const QString s = dec(QByteArrayView(&c, 1));
            if (s.size() != 1 || dec.hasError())
                single = false;
            else
                table[size_t(b)] = s.at(0).unicode();
        }
    }
    QString decode(const uchar* p, qsizetype len) const {
        if (!single) {
            QStringDecoder dec(name.constData());
            return dec(QByteArrayView(reinterpret_cast<const char*>(p), len));
        }
        QString out(len, Qt::Uninitialized);
        char16_t* o = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype i = 0; i < len; ++i)
            o[i] = table[p[i]];
        return out;
    }
};

// One decoder per code page for the process: making its table asks the converter 256 times.
std::shared_ptr<const TextDecoder> decoderFor(const QByteArray& name) {
    static std::mutex lock;
    static std::map<QByteArray, std::shared_ptr<const TextDecoder>> made;
    const std::lock_guard<std::mutex> hold(lock);
    auto& d = made[name];
    if (!d)
        d = std::make_shared<const TextDecoder>(name);
    return d;
}

bool allZero(const uchar* p, int len) {
    for (int i = 0; i < len; ++i)
        if (p[i])
            return false;
    return true;
}

// A big-endian integer whose sign bit is flipped, as Paradox keeps Short, Long, Date and Time.
qint64 flippedInt(const uchar* p, int len) {
    quint64 v = p[0] ^ 0x80;
    for (int i = 1; i < len; ++i)
        v = v << 8 | p[i];
    const int bits = len * 8;
    if (v & (quint64(1) << (bits - 1)))
        return qint64(v) - (qint64(1) << bits);
    return qint64(v);
}

// A big-endian double kept so that its bytes sort as its values: a positive value with its sign
// bit set, a negative one with every bit inverted.
double flippedDouble(const uchar* p) {
    uchar b[8];
    if (p[0] & 0x80) {
        std::memcpy(b, p, 8);
        b[0] &= 0x7F;
    } else {
        for (int i = 0; i < 8; ++i)
            b[i] = uchar(~p[i]);
    }
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | b[i];
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Whether the type's bytes in a record sort as its values: a sign-flipped big-endian whole number
// (an empty field, all zero bytes, lowest, as null sorts).
bool bytesSortAsValues(quint8 t) {
    return t == tShort || t == tLong || t == tAutoInc || t == tDate;
}

bool isBlob(quint8 t) {
    return t == tMemo || t == tBlob || t == tFmtMemo || t == tOle || t == tGraphic;
}

FieldType engineType(quint8 t) {
    switch (t) {
    case tAlpha: return FieldType::String;
    case tDate: return FieldType::Date;
    case tShort: return FieldType::Smallint;
    case tLong: return FieldType::Integer;
    case tCurrency: return FieldType::Currency;
    case tNumber: return FieldType::Float;
    case tLogical: return FieldType::Boolean;
    case tMemo: return FieldType::Memo;
    case tBlob: case tOle: return FieldType::Blob;
    case tFmtMemo: return FieldType::FmtMemo;
    case tGraphic: return FieldType::Graphic;
    case tTime: return FieldType::Time;
    case tTimestamp: return FieldType::DateTime;
    case tAutoInc: return FieldType::AutoInc;
    case tBcd: return FieldType::BCD;
    case tBytes: return FieldType::Bytes;
    }
    return FieldType::Unknown;
}

// The size a field of the type takes in a record, given the header's size byte; 0 when the type
// is not one of Paradox's or the size does not fit it.
int physicalSize(quint8 t, int size) {
    switch (t) {
    case tAlpha: return size >= 1 && size <= 255 ? size : 0;
    case tShort: return size == 2 ? 2 : 0;
    case tDate: case tLong: case tTime: case tAutoInc: return size == 4 ? 4 : 0;
    case tCurrency: case tNumber: case tTimestamp: return size == 8 ? 8 : 0;
    case tLogical: return size == 1 ? 1 : 0;
    case tBcd: return 17; // the size byte holds the places after the point
    case tBytes: return size >= 1 && size <= 255 ? size : 0;
    case tMemo: case tBlob: case tFmtMemo: case tOle: case tGraphic: return size >= 10 && size <= 250 ? size : 0;
    }
    return 0;
}

// The first `len` bytes at `at` up to the first NUL, as Latin-1 (names in the header).
QString headerName(const View& v, qint64 at, qint64 limit, qint64* next) {
    qint64 end = at;
    while (end < limit && v.p[end] != 0)
        ++end;
    *next = end < limit ? end + 1 : -1;
    return QString::fromLatin1(reinterpret_cast<const char*>(v.p + at), end - at);
}

} // namespace

struct ParadoxFile::Impl {
    QString name;     // the table's file name
    QString pxName;   // names for messages
    QString mbName;
    Source db;
    std::optional<Source> mb;
    int version = 0;
    int fileType = 0;
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;
    int keyFields = 0;
    int codePage = 437;
    std::vector<Field> fields;
    TableDef def;
    QStringList notices;
    // The data blocks in the order of their chain: where each one's records begin in the file, how
    // many it holds, and the place (in block order) of its first record.
    struct Block {
        qint64 start = 0;
        qint64 firstRow = 0;
        int count = 0;
    };
    std::vector<Block> blocks;
    qint64 rows = 0;
    // Whether the records' bytes of the primary key were seen rising along the chain (checked while
    // the blocks are read, for a key whose bytes sort as its values).
    bool keyBytesRise = false;
    mutable size_t lastBlock = 0; // the block of the last record asked for
    // Pieces of the table's file, the last few kept. A walk through the file (the blocks in file
    // order, or backwards) reads it in windows of kPieceSize, far fewer reads than blocks; a jump
    // (a search, another order) reads only the block it needs. The room they take does not grow
    // with the table.
    struct Piece {
        qint64 at = -1;
        QByteArray bytes;
    };
    static constexpr int kPieces = 8;
    static constexpr qint64 kPieceSize = 256 * 1024;
    mutable std::array<Piece, kPieces> pieces;
    mutable int nextPiece = 0;
    mutable qint64 lastWindow = -1; // the window of the last piece read
    std::shared_ptr<const TextDecoder> text;

    [[noreturn]] void fault(const QString& what) const {
        throw EngineError(QStringLiteral("Paradox-tabel '%1': %2").arg(name, what));
    }

    void readHeader(int defaultCodePage);
    void readBlocks();
    void checkIndex(const std::optional<Source>& px);
    void checkMemoFile();
    void readSecondary(const QString& fileName, const View& v);
    QVariant blob(const uchar* p, const Field& f, int field, qint64 row) const;
    // The `len` bytes of the table's file at `at`, or nullptr where the file does not hold them;
    // valid until kPieces other pieces are read.
    const uchar* bytesAt(qint64 at, qint64 len) const;
    // The record's bytes, as bytesAt.
    const uchar* record(qint64 row) const;
    QVariant value(const uchar* record, qint64 row, int field) const;
};

void ParadoxFile::Impl::readHeader(int defaultCodePage) {
    // The header is at most 64 KB: a file shorter than its header is then as short as this view.
    const QByteArray head = db.head(64 * 1024);
    const View v{reinterpret_cast<const uchar*>(head.constData()), head.size()};
    if (v.n < kFixedHeader)
        fault(QStringLiteral("het bestand is afgekapt (%1 bytes, kleiner dan een kop)").arg(v.n));
    recordSize = v.u16(kRecordSize);
    headerSize = v.u16(kHeaderSize);
    fileType = v.u8(kFileType);
    version = v.u8(kFileVersion);
    const int maxTableSize = v.u8(kMaxTableSize);
    if (fileType != 0 && fileType != 2)
        fault(QStringLiteral("het bestand is geen Paradox-tabel maar een index of ander bestand (soort %1)").arg(fileType));
    if (version < 3 || version > 12)
        fault(QStringLiteral("onbekende versie %1 van het bestandsformaat").arg(version));
    if (maxTableSize < 1 || maxTableSize > 32)
        fault(QStringLiteral("de kop noemt een onmogelijke blokgrootte (%1 KB)").arg(maxTableSize));
    blockSize = maxTableSize * 1024;
    const bool extended = version >= 5;
    const int base = extended ? kExtendedHeader : kFixedHeader;
    if (headerSize < base || headerSize > v.n)
        fault(v.n < headerSize ? QStringLiteral("het bestand is afgekapt (kop van %1 bytes, bestand van %2)").arg(headerSize).arg(v.n)
                               : QStringLiteral("de kop noemt een onmogelijke koplengte (%1)").arg(headerSize));
    const quint32 crypt = extended ? v.u32(kEncryption2) : v.u32(kEncryption1);
    if (crypt != 0)
        fault(QStringLiteral("de tabel is versleuteld met een wachtwoord en kan niet worden gelezen"));

    const int numFields = v.u16(kNumFields);
    keyFields = v.u16(kKeyFields);
    if (numFields < 1 || numFields > 255)
        fault(QStringLiteral("de kop noemt %1 velden").arg(numFields));
    if (keyFields > numFields || (fileType == 2 && keyFields != 0))
        fault(QStringLiteral("de kop noemt %1 sleutelvelden bij %2 velden").arg(keyFields).arg(numFields));

    // Code page: Paradox 4 and later name theirs; Paradox 3 is read in the configured one.
    const int named = extended ? v.u16(kCodePage) : 0;
    codePage = named ? named : defaultCodePage;
    const QByteArray codecName = codePageName(codePage);
    if (!hasConverter(codecName))
        fault(QStringLiteral("de kop noemt codetabel %1, die dit systeem niet kan omzetten").arg(codePage));
    text = decoderFor(codecName);

    qint64 at = base;
    if (!v.has(at, qint64(numFields) * 2))
        fault(QStringLiteral("de veldbeschrijvingen vallen buiten de kop"));
    int offset = 0;
    for (int i = 0; i < numFields; ++i) {
        Field f;
        f.type = v.u8(at + 2 * i);
        const int sizeByte = v.u8(at + 2 * i + 1);
        f.size = physicalSize(f.type, sizeByte);
        if (f.size == 0)
            fault(QStringLiteral("veld %1 heeft een onbekend type (%2) of een onmogelijke grootte (%3)")
                      .arg(i + 1).arg(f.type).arg(sizeByte));
        if (f.type == tBcd) {
            if (sizeByte > 32)
                fault(QStringLiteral("BCD-veld %1 heeft %2 decimalen").arg(i + 1).arg(sizeByte));
            f.decimals = sizeByte;
        }
        f.offset = offset;
        offset += f.size;
        fields.push_back(f);
    }
    if (offset != recordSize || recordSize <= 0 || recordSize > blockSize - kBlockHeader)
        fault(QStringLiteral("de recordlengte in de kop (%1) klopt niet met de velden (%2) of het blok")
                  .arg(recordSize).arg(offset));
    at += qint64(numFields) * 2;
    at += 4 + qint64(numFields) * 4;              // pointers of the engine's memory, of no use here
    at += version >= 12 ? 261 : 79;               // the table's name
    QStringList names;
    for (int i = 0; i < numFields; ++i) {
        if (at < 0 || at >= headerSize)
            fault(QStringLiteral("de veldnamen vallen buiten de kop"));
        qint64 next = 0;
        const QString n = headerName(v, at, headerSize, &next);
        if (next < 0)
            fault(QStringLiteral("de veldnamen vallen buiten de kop"));
        if (n.isEmpty())
            fault(QStringLiteral("veld %1 heeft geen naam").arg(i + 1));
        if (n.size() > kMaxFieldName)
            fault(QStringLiteral("veldnaam '%1' is langer dan %2 tekens").arg(n).arg(kMaxFieldName));
        for (const QString& earlier : std::as_const(names))
            if (earlier.compare(n, Qt::CaseInsensitive) == 0)
                fault(QStringLiteral("veldnaam '%1' komt twee keer voor").arg(n));
        names << n;
        at = next;
    }

    def.name = name;
    for (int i = 0; i < numFields; ++i) {
        const Field& f = fields[size_t(i)];
        FieldDef fd;
        fd.name = names[i];
        fd.type = engineType(f.type);
        fd.size = f.type == tAlpha || f.type == tBytes ? f.size : f.type == tBcd ? f.decimals : 0;
        if (isBlob(f.type))
            fd.size = f.size - 10; // the leader kept in the record
        def.fields << fd;
    }
    if (keyFields > 0)
        def.indexes << primaryKey(names.mid(0, keyFields));
}

void ParadoxFile::Impl::readBlocks() {
    uchar fixed[kFixedHeader];
    if (!db.read(0, kFixedHeader, fixed))
        fault(QStringLiteral("het bestand is afgekapt"));
    const View h{fixed, kFixedHeader};
    const quint32 numRecords = h.u32(kNumRecords);
    const int fileBlocks = h.u16(kFileBlocks);
    const qint64 room = (db.size - headerSize) / blockSize;
    if (fileBlocks > room)
        fault(QStringLiteral("het bestand is afgekapt (de kop noemt %1 blokken, er zijn er %2)").arg(fileBlocks).arg(room));
    std::vector<bool> seen(size_t(fileBlocks) + 1, false);
    int block = h.u16(kFirstBlock);
    // The key fields lead the record: its first keySize bytes, compared record by record.
    int keySize = 0;
    bool byBytes = keyFields > 0;
    for (int i = 0; i < keyFields; ++i) {
        byBytes = byBytes && bytesSortAsValues(fields[size_t(i)].type);
        keySize += fields[size_t(i)].size;
    }
    keyBytesRise = byBytes;
    QByteArray previousKey;
    const int perBlock = (blockSize - kBlockHeader) / recordSize;
    blocks.reserve(size_t(fileBlocks));
    while (block != 0 && fileBlocks > 0) {
        if (block < 1 || block > fileBlocks)
            fault(QStringLiteral("een blok verwijst naar blok %1, buiten de %2 blokken van het bestand").arg(block).arg(fileBlocks));
        if (seen[size_t(block)])
            fault(QStringLiteral("de keten van blokken komt terug bij blok %1").arg(block));
        seen[size_t(block)] = true;
        const qint64 start = headerSize + qint64(block - 1) * blockSize;
        const uchar* bytes = bytesAt(start, kBlockHeader);
        if (!bytes)
            fault(QStringLiteral("blok %1 kan niet worden gelezen").arg(block));
        const View b{bytes, kBlockHeader};
        const int next = b.u16(0);
        const qint16 lastOffset = qint16(b.u16(4));
        if (lastOffset < -recordSize || (lastOffset + recordSize) % recordSize != 0)
            fault(QStringLiteral("blok %1 noemt een onmogelijk aantal records").arg(block));
        const int count = (lastOffset + recordSize) / recordSize;
        if (count > perBlock)
            fault(QStringLiteral("blok %1 noemt meer records (%2) dan erin passen (%3)").arg(block).arg(count).arg(perBlock));
        if (count > 0)
            blocks.push_back({start + kBlockHeader, rows, count});
        if (keyBytesRise && count > 0) {
            const uchar* records = bytesAt(start + kBlockHeader, qint64(count) * recordSize);
            if (!records)
                fault(QStringLiteral("blok %1 kan niet worden gelezen").arg(block));
            for (int r = 0; r < count && keyBytesRise; ++r) {
                const char* key = reinterpret_cast<const char*>(records + qint64(r) * recordSize);
                keyBytesRise = previousKey.isEmpty() || std::memcmp(previousKey.constData(), key, size_t(keySize)) <= 0;
                previousKey = QByteArray(key, keySize);
            }
        }
        rows += count;
        block = next;
    }
    if (rows != qint64(numRecords))
        fault(QStringLiteral("de kop noemt %1 records, de blokken houden er %2").arg(numRecords).arg(rows));
}

void ParadoxFile::Impl::checkIndex(const std::optional<Source>& px) {
    if (keyFields == 0)
        return;
    if (!px) {
        notices << QStringLiteral("De primaire index %1 van %2 ontbreekt: de tabel is geopend in de volgorde van het bestand.")
                       .arg(pxName, name);
        return;
    }
    const QByteArray head = px->head(64 * 1024);
    const View v{reinterpret_cast<const uchar*>(head.constData()), head.size()};
    const qint64 size = px->size;
    const auto bad = [&](const QString& what) {
        throw EngineError(QStringLiteral("Primaire index '%1' van Paradox-tabel '%2' is beschadigd: %3").arg(pxName, name, what));
    };
    if (v.n < kFixedHeader)
        bad(QStringLiteral("het bestand is afgekapt"));
    if (v.u8(kFileType) != 1)
        bad(QStringLiteral("het bestand is geen primaire index"));
    const int hs = v.u16(kHeaderSize);
    const int bs = v.u8(kMaxTableSize) * 1024;
    const int nf = v.u16(kNumFields);
    if (hs < kFixedHeader || hs > size || bs == 0 || bs > 32 * 1024)
        bad(QStringLiteral("de kop is onmogelijk"));
    if (nf != keyFields)
        bad(QStringLiteral("de index heeft %1 sleutelvelden, de tabel %2").arg(nf).arg(keyFields));
    int keySize = 0;
    for (int i = 0; i < nf; ++i) {
        const int t = v.u8(kFixedHeader + 2 * i);
        const int s = v.u8(kFixedHeader + 2 * i + 1);
        if (t != fields[size_t(i)].type || physicalSize(quint8(t), s) != fields[size_t(i)].size)
            bad(QStringLiteral("sleutelveld %1 verschilt van dat van de tabel").arg(i + 1));
        keySize += fields[size_t(i)].size;
    }
    if (v.u16(kRecordSize) != keySize + 6)
        bad(QStringLiteral("de recordlengte klopt niet met de sleutel"));
    const int indexBlocks = v.u16(kFileBlocks);
    if (indexBlocks > (size - hs) / bs)
        bad(QStringLiteral("het bestand is afgekapt"));
}

void ParadoxFile::Impl::checkMemoFile() {
    bool any = false;
    for (const Field& f : fields)
        any = any || isBlob(f.type);
    if (!any)
        return;
    if (!mb)
        fault(QStringLiteral("het memobestand %1 ontbreekt").arg(mbName));
    uchar first = 0;
    if (mb->size < kMbBlock || !mb->read(0, 1, &first) || first != 0)
        throw EngineError(QStringLiteral("Memobestand '%1' van Paradox-tabel '%2' is beschadigd: %3")
                              .arg(mbName, name, mb->size < kMbBlock ? QStringLiteral("het bestand is afgekapt")
                                                                : QStringLiteral("geen kop van een memobestand")));
}

void ParadoxFile::Impl::readSecondary(const QString& fileName, const View& v) {
    // The file is a table of its own: the index's fields, then the table's key, then a number.
    const int type = v.u8(kFileType);
    const int ver = v.u8(kFileVersion);
    const int hs = v.u16(kHeaderSize);
    const int nf = v.u16(kNumFields);
    if (v.n < kFixedHeader || (type != 3 && type != 5 && type != 8) || ver < 3 || ver > 12 || hs > v.n || nf < 2 ||
        nf > 255) {
        notices << QStringLiteral("Index %1 van %2 kan niet worden gelezen.").arg(fileName, name);
        return;
    }
    const int own = nf - keyFields - 1;
    qint64 at = (ver >= 5 ? kExtendedHeader : kFixedHeader) + qint64(nf) * 2 + 4 + qint64(nf) * 4 +
                (ver >= 12 ? 261 : 79);
    QStringList names;
    for (int i = 0; i < own && at >= 0 && at < hs; ++i) {
        qint64 next = 0;
        const QString n = headerName(v, at, hs, &next);
        if (next < 0 || def.fieldIndex(n) < 0)
            break;
        names << def.fields[def.fieldIndex(n)].name;
        at = next;
    }
    if (own < 1 || names.size() != own) {
        notices << QStringLiteral("Index %1 van %2 kan niet worden gelezen.").arg(fileName, name);
        return;
    }
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    def.indexes << secondaryIndex(own == 1 ? names.front() : suffix, names);
}

QVariant ParadoxFile::Impl::blob(const uchar* p, const Field& f, int field, qint64 row) const {
    const int leader = f.size - 10;
    const uchar* tail = p + leader;
    const quint32 offset = quint32(tail[0]) | quint32(tail[1]) << 8 | quint32(tail[2]) << 16 | quint32(tail[3]) << 24;
    const quint32 length = quint32(tail[4]) | quint32(tail[5]) << 8 | quint32(tail[6]) << 16 | quint32(tail[7]) << 24;
    if (length == 0)
        return {};
    const auto bad = [&](const QString& what) -> EngineError {
        return EngineError(QStringLiteral("Memobestand '%1' van Paradox-tabel '%2' is beschadigd: %3 (veld %4, record %5)")
                               .arg(mbName, name, what, def.fields[field].name)
                               .arg(row + 1));
    };
    QByteArray data;
    if (length <= quint32(leader) && offset == 0) {
        data = QByteArray(reinterpret_cast<const char*>(p), qsizetype(length));
    } else {
        if (!mb)
            throw bad(QStringLiteral("het bestand ontbreekt"));
        const qint64 blockAt = qint64(offset & 0xFFFFFF00u);
        const int index = int(offset & 0xFF);
        uchar bytes[kMbBlock];
        if (blockAt < kMbBlock || !mb->read(blockAt, kMbBlock, bytes))
            throw bad(QStringLiteral("een memo wijst buiten het bestand"));
        const View v{bytes, kMbBlock};
        if (index == 0xFF) {
            // A block of one blob: its type, its size in 4 KB pieces, the length, then the data.
            if (v.u8(0) != 2)
                throw bad(QStringLiteral("een memo wijst naar een blok van de verkeerde soort"));
            const qint64 room = qint64(v.u16(1)) * kMbBlock - 9;
            if (v.u32(3) != length || qint64(length) > room || qint64(length) > mb->size - (blockAt + 9))
                throw bad(QStringLiteral("de lengte van een memo klopt niet"));
            data = QByteArray(qsizetype(length), Qt::Uninitialized);
            if (!mb->read(blockAt + 9, length, data.data()))
                throw bad(QStringLiteral("de lengte van een memo klopt niet"));
        } else {
            // A block shared by small blobs: 64 entries of 5 bytes from byte 12, each the place of its
            // blob in 16-byte units and its length in units, rounded up.
            if (v.u8(0) != 3 || index >= 64)
                throw bad(QStringLiteral("een memo wijst naar een blok van de verkeerde soort"));
            const qint64 entry = 12 + qint64(index) * 5;
            const qint64 start = qint64(v.u8(entry)) * 16;
            const qint64 units = v.u8(entry + 1);
            if (start < 12 + 64 * 5 || qint64(length) > units * 16 ||
                start + qint64(length) > kMbBlock)
                throw bad(QStringLiteral("de lengte of plaats van een memo klopt niet"));
            data = QByteArray(reinterpret_cast<const char*>(bytes + start), qsizetype(length));
        }
    }
    if (f.type == tMemo || f.type == tFmtMemo) {
        if (f.type == tMemo) {
            // A memo may end in a NUL of its own.
            while (!data.isEmpty() && data.back() == '\0')
                data.chop(1);
        }
        return text->decode(reinterpret_cast<const uchar*>(data.constData()), data.size());
    }
    return data;
}

const uchar* ParadoxFile::Impl::bytesAt(qint64 at, qint64 len) const {
    if (at < 0 || len < 0 || at > db.size || len > db.size - at)
        return nullptr;
    for (const Piece& p : pieces)
        if (p.at >= 0 && at >= p.at && at + len <= p.at + p.bytes.size())
            return reinterpret_cast<const uchar*>(p.bytes.constData()) + (at - p.at);
    // A read next to the last one's window reads its whole window; any other only what it asks.
    const qint64 window = at / kPieceSize;
    const bool walking = lastWindow >= 0 && window >= lastWindow - 1 && window <= lastWindow + 1;
    lastWindow = window;
    const qint64 start = walking ? window * kPieceSize : at;
    const qint64 end = walking ? std::min(db.size, std::max(start + kPieceSize, at + len)) : at + len;
    Piece& p = pieces[size_t(nextPiece)];
    nextPiece = (nextPiece + 1) % kPieces;
    p.at = -1;
    p.bytes.resize(qsizetype(end - start));
    if (!db.read(start, p.bytes.size(), p.bytes.data()))
        return nullptr;
    p.at = start;
    return reinterpret_cast<const uchar*>(p.bytes.constData()) + (at - start);
}

const uchar* ParadoxFile::Impl::record(qint64 row) const {
    // The block that holds the row: the last whose first row is not beyond it. Its records are read
    // together, so that they lie in one piece.
    auto it = blocks.begin() + qsizetype(std::min(lastBlock, blocks.size() - 1));
    if (row < it->firstRow || row >= it->firstRow + it->count) {
        if (it + 1 != blocks.end() && row >= (it + 1)->firstRow && row < (it + 1)->firstRow + (it + 1)->count)
            ++it;
        else
            it = std::upper_bound(blocks.begin(), blocks.end(), row,
                                  [](qint64 r, const Block& b) { return r < b.firstRow; }) - 1;
        lastBlock = size_t(it - blocks.begin());
    }
    const uchar* records = bytesAt(it->start, qint64(it->count) * recordSize);
    if (!records)
        fault(QStringLiteral("het bestand is na het openen veranderd of afgekapt; open de tabel opnieuw"));
    return records + (row - it->firstRow) * recordSize;
}

QVariant ParadoxFile::Impl::value(const uchar* record, qint64 row, int field) const {
    const Field& f = fields[size_t(field)];
    const uchar* p = record + f.offset;
    if (allZero(p, f.size))
        return {};
    switch (f.type) {
    case tAlpha: {
        const void* nul = std::memchr(p, 0, size_t(f.size));
        const qsizetype len = nul ? static_cast<const uchar*>(nul) - p : f.size;
        return text->decode(p, len);
    }
    case tShort:
        return flippedInt(p, 2);
    case tLong:
    case tAutoInc:
        return flippedInt(p, 4);
    case tDate: {
        const qint64 days = flippedInt(p, 4);
        const QDate d = QDate::fromJulianDay(days + kDayZero);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case tTime: {
        const qint64 ms = flippedInt(p, 4);
        if (ms < 0 || ms >= 86400000)
            return {};
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    case tTimestamp: {
        const double ms = flippedDouble(p);
        if (!std::isfinite(ms) || ms < 0 || ms > 1e17)
            return {};
        const qint64 whole = qint64(std::llround(ms));
        const QDate d = QDate::fromJulianDay(whole / 86400000 + kDayZero);
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(whole % 86400000));
        if (!d.isValid())
            return {};
        return QDateTime(d, t);
    }
    case tCurrency:
    case tNumber: {
        const double d = flippedDouble(p);
        return std::isfinite(d) ? QVariant(d) : QVariant();
    }
    case tLogical:
        return bool(p[0] ^ 0x80);
    case tBcd: {
        // A sign bit and the places in the first byte, then 32 digits of four bits; the digits of a
        // negative value are inverted.
        const bool negative = !(p[0] & 0x80);
        double value = 0;
        for (int i = 2; i < 34; ++i) {
            int digit = (i % 2 ? p[i / 2] : p[i / 2] >> 4) & 0x0F;
            if (negative)
                digit = 0x0F - digit;
            if (digit > 9)
                return {};
            value = value * 10 + digit;
        }
        value /= std::pow(10.0, f.decimals);
        return negative ? -value : value;
    }
    case tBytes:
        return QByteArray(reinterpret_cast<const char*>(p), f.size);
    case tMemo:
    case tBlob:
    case tFmtMemo:
    case tOle:
    case tGraphic:
        return blob(p, f, field, row);
    }
    return {};
}

ParadoxFile::ParadoxFile(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
ParadoxFile::ParadoxFile(ParadoxFile&&) noexcept = default;
ParadoxFile& ParadoxFile::operator=(ParadoxFile&&) noexcept = default;
ParadoxFile::~ParadoxFile() = default;

bool ParadoxFile::looksLikeTable(const char* header, qsizetype size) {
    if (size < kFixedHeader)
        return false;
    const View v{reinterpret_cast<const uchar*>(header), size};
    const int type = v.u8(kFileType);
    const int version = v.u8(kFileVersion);
    return (type == 0 || type == 2) && version >= 3 && version <= 12 && v.u16(kHeaderSize) >= kFixedHeader &&
           v.u16(kRecordSize) > 0;
}

bool ParadoxFile::isTableFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(kFixedHeader);
    return looksLikeTable(head.constData(), head.size());
}

ParadoxFile ParadoxFile::fromBytes(Bytes bytes, int defaultCodePage) {
    auto d = std::make_unique<Impl>();
    d->name = bytes.name;
    const QString base = QFileInfo(bytes.name).completeBaseName();
    d->pxName = base + QStringLiteral(".PX");
    d->mbName = base + QStringLiteral(".MB");
    d->db = Source::ofBytes(std::move(bytes.db));
    if (bytes.mb)
        d->mb = Source::ofBytes(std::move(*bytes.mb));
    std::optional<Source> px;
    if (bytes.px)
        px = Source::ofBytes(std::move(*bytes.px));
    d->readHeader(defaultCodePage);
    d->readBlocks();
    d->checkIndex(px);
    d->checkMemoFile();
    for (const auto& [n, b] : bytes.secondary)
        d->readSecondary(n, View{reinterpret_cast<const uchar*>(b.constData()), b.size()});
    return ParadoxFile(std::move(d));
}

ParadoxFile ParadoxFile::open(const QString& path, int defaultCodePage) {
    const QFileInfo fi(path);
    auto d = std::make_unique<Impl>();
    d->name = fi.fileName();
    const QDir dir = fi.absoluteDir();
    // Two tables of one name in two cases would share their companions: refuse to guess.
    for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden))
        if (e != fi.fileName() && e.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            throw EngineError(QStringLiteral("Paradox-tabel '%1': in de map staat ook '%2', met een naam die alleen in "
                                             "hoofdletters verschilt; hun index- en memobestanden zijn niet uit elkaar te houden")
                                  .arg(fi.fileName(), e));
    QString error;
    std::optional<Source> db = Source::ofFile(path, &error);
    if (!db)
        throw EngineError(QStringLiteral("Paradox-tabel '%1' kan niet worden gelezen: %2").arg(fi.fileName(), error));
    d->db = std::move(*db);
    const QString px = companionFile(path, QStringLiteral("PX"));
    const QString mb = companionFile(path, QStringLiteral("MB"));
    d->pxName = px.isEmpty() ? fi.completeBaseName() + QStringLiteral(".PX") : QFileInfo(px).fileName();
    d->mbName = mb.isEmpty() ? fi.completeBaseName() + QStringLiteral(".MB") : QFileInfo(mb).fileName();
    d->readHeader(defaultCodePage);
    d->readBlocks();
    std::optional<Source> pxSource;
    if (!px.isEmpty()) {
        pxSource = Source::ofFile(px, &error);
        if (!pxSource)
            throw EngineError(QStringLiteral("Primaire index '%1' van Paradox-tabel '%2' kan niet worden gelezen: %3")
                                  .arg(d->pxName, d->name, error));
    }
    d->checkIndex(pxSource);
    if (!mb.isEmpty()) {
        d->mb = Source::ofFile(mb, &error);
        if (!d->mb)
            throw EngineError(QStringLiteral("Memobestand '%1' van Paradox-tabel '%2' kan niet worden gelezen: %3")
                                  .arg(d->mbName, d->name, error));
    }
    d->checkMemoFile();
    static const QRegularExpression secondary(QStringLiteral("^X([0-9A-F]{2}|G[0-9A-F])$"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
        const QFileInfo ei(dir.filePath(e));
        if (ei.completeBaseName().compare(fi.completeBaseName(), Qt::CaseInsensitive) != 0 ||
            !secondary.match(ei.suffix()).hasMatch())
            continue;
        QFile f(ei.filePath());
        if (!f.open(QIODevice::ReadOnly)) {
            d->notices << QStringLiteral("Index %1 van %2 kan niet worden gelezen.").arg(e, d->name);
            continue;
        }
        const QByteArray head = f.read(64 * 1024);
        d->readSecondary(e, View{reinterpret_cast<const uchar*>(head.constData()), head.size()});
    }
    return ParadoxFile(std::move(d));
}

const TableDef& ParadoxFile::definition() const { return d_->def; }
int ParadoxFile::codePage() const { return d_->codePage; }
QStringList ParadoxFile::notices() const { return d_->notices; }
qint64 ParadoxFile::rowCount() const { return d_->rows; }

QVariant ParadoxFile::value(qint64 row, int field) const {
    if (row < 0 || row >= d_->rows || field < 0 || field >= int(d_->fields.size()))
        return {};
    return d_->value(d_->record(row), row, field);
}

QList<QVariant> ParadoxFile::row(qint64 row) const {
    const int n = int(d_->fields.size());
    QList<QVariant> out(n);
    if (row < 0 || row >= d_->rows)
        return out;
    const uchar* record = d_->record(row);
    QVariant* o = out.data();
    for (int f = 0; f < n; ++f)
        o[f] = d_->value(record, row, f);
    return out;
}

bool ParadoxFile::blocksInKeyOrder() const { return d_->keyBytesRise; }

bool ParadoxFile::sortsByBytes(int field) const {
    if (field < 0 || field >= int(d_->fields.size()))
        return false;
    return bytesSortAsValues(d_->fields[size_t(field)].type);
}

void ParadoxFile::appendBytes(qint64 row, int field, QByteArray& out) const {
    if (row < 0 || row >= d_->rows || field < 0 || field >= int(d_->fields.size()))
        return;
    const Field& f = d_->fields[size_t(field)];
    out.append(reinterpret_cast<const char*>(d_->record(row) + f.offset), f.size);
}

} // namespace pel::db
