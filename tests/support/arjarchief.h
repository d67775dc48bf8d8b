#pragma once
// Hand-made ARJ archives for the tests of the archiver and its callers: entries stored, not
// packed, with any name, file type and extended header, and the faults a damaged archive has (a
// wrong header check sum, a volume flag). Header only.
#include <QByteArray>
#include <QList>

#include <array>

namespace pel::test {

namespace arjdetail {

inline quint32 crc32(const QByteArray& data) {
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
    for (char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline void put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
inline void put32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace arjdetail

// An entry of a hand-made ARJ archive (stored, not packed).
struct ArjEntry {
    QByteArray name;
    QByteArray data;
    int type = 0;                // 0 file, 3 folder, 4 volume label
    QByteArray extended;         // one extended header, when given (its first byte is its kind)
    int flags = 0x10;            // names with "/"
};

namespace arjdetail {

inline QByteArray header(int type, int flags, const QByteArray& name, quint32 packed, quint32 crc) {
    QByteArray b;
    b.append(char(30)).append(char(11)).append(char(1)).append(char(2)); // size, version, min, UNIX
    b.append(char(flags)).append(char(0)).append(char(type)).append(char(0));
    put32(b, 0x50210000u); // 01-01-2020
    put32(b, packed);
    put32(b, packed);
    put32(b, crc);
    put16(b, 0);
    put16(b, 0x1A4);
    b.append(char(0)).append(char(0));
    b.append(name).append('\0').append('\0');
    return b;
}

} // namespace arjdetail

// The archive of the entries; spoilCrc gives every entry header a wrong check sum, mainFlags 0x14
// marks it as one volume of several.
inline QByteArray arjArchive(const QList<ArjEntry>& entries, bool spoilCrc = false, int mainFlags = 0x10) {
    using namespace arjdetail;
    QByteArray a;
    const auto block = [&](const QByteArray& basic, const QByteArray& extended, bool spoil) {
        a.append(char(0x60)).append(char(0xEA));
        put16(a, int(basic.size()));
        a.append(basic);
        put32(a, crc32(basic) ^ (spoil ? 1u : 0u));
        if (!extended.isEmpty()) {
            put16(a, int(extended.size()));
            a.append(extended);
            put32(a, crc32(extended));
        }
        put16(a, 0);
    };
    block(header(2, mainFlags, "test.arj", 0, 0), {}, false);
    for (const ArjEntry& e : entries) {
        block(header(e.type, e.flags, e.name, quint32(e.data.size()), crc32(e.data)), e.extended, spoilCrc);
        a.append(e.data);
    }
    a.append(char(0x60)).append(char(0xEA));
    put16(a, 0);
    return a;
}

} // namespace pel::test
