/*
 * Builds a table file front to back while holding one data block in memory. The constructor checks
 * the fields, works out the sizes and reserves a zeroed header; voegToe encodes each row into
 * blok_ and passes a full block to schrijfBlok, while memo texts go straight to the second file.
 * The header needs the final counts, so sluit writes it last, over the reserved space. Rows must
 * therefore be added before sluit, and a failure on the way is thrown by fout.
 */
#include "support/paradoxschrijver.h"

#include "platform/db/codepage.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>

#include <cstring>

namespace pel::test {

namespace {

// The header's places (little-endian), for a table of version 7.
constexpr int kVelden = 0x78;       // the field types and sizes, two bytes each
constexpr int kNaamLengte = 261;    // the table's name after the fields' pointers
constexpr int kMbBlok = 4096;
constexpr qint64 kDagNul = 1721425; // the Julian day before 1 January of the year 1, day 1 of a date

// Low byte first: 0x1234 becomes 34 12. This is for the headers and the memo references; field
// values go through zetGeheel and zetDouble.
void zet16(char* p, quint16 v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

void zet32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// A whole number as the records keep it: big-endian with the sign bit flipped.
void zetGeheel(char* p, qint64 v, int bytes) {
    // The flip makes negative numbers sort before positive ones as plain bytes: in two bytes 5
    // becomes 80 05 and -1 becomes 7F FF. Zero becomes 80 00, which keeps it apart from an empty
    // field. The value must fit, as higher bits are dropped.
    quint64 u = quint64(v) ^ (quint64(1) << (bytes * 8 - 1));
    for (int i = bytes - 1; i >= 0; --i) {
        p[i] = char(u & 0xFF);
        u >>= 8;
    }
}

// A double as the records keep it, so that its bytes sort as its values.
void zetDouble(char* p, double d) {
    quint64 b;
    std::memcpy(&b, &d, 8);
    // A positive number gets its sign bit set; a negative one has all bits inverted, because a
    // larger magnitude must sort lower. So 1.0 starts with BF F0 and -1.0 with 40 0F.
    b = (b >> 63) ? ~b : b | (quint64(1) << 63);
    for (int i = 7; i >= 0; --i) {
        p[i] = char(b & 0xFF);
        b >>= 8;
    }
}

// The bytes a field takes in the record. A memo's extra ten hold the offset (4), the length (4)
// and the modification number (2) that voegToe puts after the start of the text.
int breedte(const ParadoxSchrijver::Veld& v) {
    using S = ParadoxSchrijver::Soort;
    switch (v.soort) {
    case S::Alpha: return v.grootte;
    case S::Short: return 2;
    case S::Logical: return 1;
    case S::Date: case S::Long: case S::Time: case S::AutoInc: return 4;
    case S::Currency: case S::Number: case S::Timestamp: return 8;
    case S::Memo: return v.grootte + 10;
    }
    return 0;
}

} // namespace

// Always throws, so the callers rely on nothing after it being run.
void ParadoxSchrijver::fout(const QString& wat) const {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(pad_, wat).toStdString());
}

ParadoxSchrijver::ParadoxSchrijver(const QString& pad, QList<Veld> velden, int codePage, int blokKb)
    : pad_(pad), velden_(std::move(velden)), codePage_(codePage), blokGrootte_(blokKb * 1024) {
    for (const Veld& v : std::as_const(velden_)) {
        const int b = breedte(v);
        // The header keeps each width in one byte, hence the limit of 255.
        if (b < 1 || b > 255 || v.naam.isEmpty())
            fout(QStringLiteral("veld '%1' kan zo niet").arg(v.naam));
        breedtes_ << b;
        recordGrootte_ += b;
        metMemo_ = metMemo_ || v.soort == Soort::Memo;
    }
    // Six bytes of each block go to its own header: with 4096-byte blocks and records of 100
    // bytes, 40 fit. A record is not split over blocks.
    perBlok_ = (blokGrootte_ - 6) / recordGrootte_;
    if (perBlok_ < 1)
        fout(QStringLiteral("het record past niet in een blok"));
    // This sum must follow the same layout as the walk with `at` in sluit, or the names would run
    // past the header.
    int kop = kVelden + int(velden_.size()) * 2 + 4 + int(velden_.size()) * 4 + kNaamLengte;
    for (const Veld& v : std::as_const(velden_))
        kop += int(v.naam.toLatin1().size()) + 1;
    // Rounded up to a multiple of 2048: one field called "Naam" needs 396 bytes and gets 2048.
    kopGrootte_ = (kop + 0x7FF) / 0x800 * 0x800;
    db_.setFileName(pad);
    if (!db_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fout(db_.errorString());
    db_.write(QByteArray(kopGrootte_, '\0'));
    if (metMemo_) {
        QString mb = pad;
        // Swaps the last two characters of the path, so it must end in a two-letter extension such
        // as DB.
        mb.replace(mb.size() - 2, 2, QStringLiteral("MB"));
        mb_.setFileName(mb);
        if (!mb_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fout(mb_.errorString());
        mb_.write(QByteArray(kMbBlok, '\0')); // the header block: type 0
        mbEinde_ = kMbBlok;
    }
    blok_ = QByteArray(blokGrootte_, '\0');
}

ParadoxSchrijver::~ParadoxSchrijver() {
    // An exception leaving a destructor would end the process; call sluit() directly to learn of a
    // failure.
    if (!dicht_) {
        try {
            sluit();
        } catch (...) {
        }
    }
}

QByteArray ParadoxSchrijver::tekst(const QString& s) const {
    QStringList ontbreekt;
    const QByteArray b = pel::db::namedCodec(pel::db::codePageName(codePage_)).encode(s, &ontbreekt);
    if (!ontbreekt.isEmpty())
        fout(QStringLiteral("'%1' past niet in codetabel %2").arg(s).arg(codePage_));
    return b;
}

// Blocks are numbered from 1 and linked both ways, with 0 for no neighbour. The third number is
// the offset of the last record, not a count: three records of 100 bytes give 200.
void ParadoxSchrijver::schrijfBlok(bool laatste) {
    ++blokken_;
    zet16(blok_.data(), laatste ? 0 : quint16(blokken_ + 1));
    zet16(blok_.data() + 2, quint16(blokken_ - 1));
    zet16(blok_.data() + 4, quint16((inBlok_ - 1) * recordGrootte_));
    if (db_.write(blok_) != blok_.size())
        fout(db_.errorString());
    // voegToe skips empty fields and doesn't pad short texts, so the next block must start as
    // zeros.
    blok_.fill('\0');
    inBlok_ = 0;
}

void ParadoxSchrijver::voegToe(const QVariantList& rij) {
    if (rij.size() != velden_.size())
        fout(QStringLiteral("een rij van %1 waarden voor %2 velden").arg(rij.size()).arg(velden_.size()));
    // A full block waits for the next row, so that sluit still holds the last block and can end
    // the chain with 0, even when the rows fill it exactly.
    if (inBlok_ == perBlok_)
        schrijfBlok(false);
    char* r = blok_.data() + 6 + inBlok_ * recordGrootte_;
    for (qsizetype i = 0; i < velden_.size(); ++i) {
        const QVariant& w = rij[i];
        const Veld& v = velden_[i];
        const int b = breedtes_[i];
        if (!w.isValid() || w.isNull()) {
            r += b;
            continue;
        }
        switch (v.soort) {
        case Soort::Alpha: {
            const QByteArray t = tekst(w.toString());
            // The length counts encoded bytes. A text that fills the field exactly has no closing
            // zero.
            if (t.size() > b)
                fout(QStringLiteral("'%1' is langer dan veld %2").arg(w.toString(), v.naam));
            std::memcpy(r, t.constData(), size_t(t.size()));
            break;
        }
        case Soort::Short: zetGeheel(r, w.toLongLong(), 2); break;
        case Soort::Long:
        case Soort::AutoInc: zetGeheel(r, w.toLongLong(), 4); break;
        case Soort::Date: zetGeheel(r, w.toDate().toJulianDay() - kDagNul, 4); break;
        case Soort::Time: zetGeheel(r, w.toTime().msecsSinceStartOfDay(), 4); break;
        case Soort::Timestamp: {
            const QDateTime dt = w.toDateTime();
            // Milliseconds, counting days as Date does: one second past midnight on 2 January of
            // the year 1 is 2 * 86400000 + 1000 = 172801000.
            zetDouble(r, double(dt.date().toJulianDay() - kDagNul) * 86400000.0 + dt.time().msecsSinceStartOfDay());
            break;
        }
        case Soort::Currency:
        case Soort::Number: zetDouble(r, w.toDouble()); break;
        // False is 0x80 and true 0x81, so false differs from an empty field.
        case Soort::Logical: r[0] = char(0x80 | (w.toBool() ? 1 : 0)); break;
        case Soort::Memo: {
            const QByteArray t = tekst(w.toString());
            if (t.isEmpty())
                break;
            std::memcpy(r, t.constData(), size_t(std::min<qsizetype>(t.size(), v.grootte)));
            // A block of its own in the memo file: its type, its size in blocks, the length, a
            // modification number, then the text.
            const qint64 blokken = (9 + t.size() + kMbBlok - 1) / kMbBlok;
            QByteArray m(blokken * kMbBlok, '\0');
            m[0] = 2;
            zet16(m.data() + 1, quint16(blokken));
            zet32(m.data() + 3, quint32(t.size()));
            zet16(m.data() + 7, 1);
            std::memcpy(m.data() + 9, t.constData(), size_t(t.size()));
            if (mb_.write(m) != m.size())
                fout(mb_.errorString());
            // The offset is a multiple of 4096, so its low byte is free to be set to FF: the first
            // memo, at 0x1000, is stored as 0x10FF.
            zet32(r + v.grootte, quint32(mbEinde_) | 0xFF);
            zet32(r + v.grootte + 4, quint32(t.size()));
            zet16(r + v.grootte + 8, 1);
            mbEinde_ += m.size();
            break;
        }
        }
        r += b;
    }
    ++inBlok_;
    ++records_;
}

void ParadoxSchrijver::sluit() {
    if (dicht_)
        return;
    // Set before any writing, so that the destructor doesn't try again after a failure here.
    dicht_ = true;
    if (inBlok_ > 0)
        schrijfBlok(true);
    QByteArray kop(kopGrootte_, '\0');
    char* k = kop.data();
    zet16(k + 0x00, quint16(recordGrootte_));
    zet16(k + 0x02, quint16(kopGrootte_));
    k[0x04] = 2; // a table without a key
    k[0x05] = char(blokGrootte_ / 1024);
    zet32(k + 0x06, records_);
    zet16(k + 0x0A, quint16(blokken_)); // blocks in use
    zet16(k + 0x0C, quint16(blokken_)); // blocks in the file
    zet16(k + 0x0E, blokken_ ? 1 : 0);  // the first block
    zet16(k + 0x10, quint16(blokken_)); // the last block
    zet16(k + 0x21, quint16(velden_.size()));
    zet16(k + 0x23, 0); // key fields
    k[0x39] = 12;       // version 7
    zet16(k + 0x6A, quint16(codePage_));
    int at = kVelden;
    for (qsizetype i = 0; i < velden_.size(); ++i) {
        k[at++] = char(velden_[i].soort);
        k[at++] = char(breedtes_[i]);
    }
    // The pointers are left zero. With two fields the table's name then starts at 120 + 4 + 12 =
    // 136 and the field names at 397, each closed by a zero byte.
    at += 4 + int(velden_.size()) * 4;
    const QByteArray naam = QFileInfo(pad_).fileName().toLatin1().left(kNaamLengte - 1);
    std::memcpy(k + at, naam.constData(), size_t(naam.size()));
    at += kNaamLengte;
    for (const Veld& v : std::as_const(velden_)) {
        const QByteArray n = v.naam.toLatin1();
        std::memcpy(k + at, n.constData(), size_t(n.size()));
        at += int(n.size()) + 1;
    }
    if (!db_.seek(0) || db_.write(kop) != kop.size())
        fout(db_.errorString());
    db_.close();
    if (metMemo_)
        mb_.close();
}

// Calls sluit itself so that a failure at the end reaches the caller. When a row throws, the
// destructor still closes the table with the rows before it.
void ParadoxSchrijver::schrijf(const QString& pad, const QList<Veld>& velden, const QList<QVariantList>& rijen,
                               int codePage) {
    ParadoxSchrijver s(pad, velden, codePage);
    for (const QVariantList& r : rijen)
        s.voegToe(r);
    s.sluit();
}

} // namespace pel::test
