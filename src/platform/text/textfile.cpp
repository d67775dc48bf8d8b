#include "platform/text/textfile.h"
#include "platform/text/systemerrors.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace pel::text {

namespace {

// Text with a character outside ASCII and Latin-1's 0xA0..0xFF, through the converter.
QByteArray throughConverter(QStringView text) {
    QStringEncoder encoder("windows-1252");
    QByteArray out = encoder(text);
    if (!encoder.hasError())
        return out;
    // The converter's own substitute is a control byte; encode code point by code point so
    // that only the characters that have no byte become '?'.
    out.clear();
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype len = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            len = 2;
        QStringEncoder one("windows-1252");
        const QByteArray b = one(text.mid(i, len));
        out += one.hasError() || b.size() != 1 ? QByteArray("?") : b;
        i += len - 1;
    }
    return out;
}

} // namespace

void appendCp1252(QByteArray& out, QStringView text) {
    // Most text is ASCII or Latin-1 outside 0x80..0x9F, where the code page is Latin-1 itself.
    const bool sameAsLatin1 = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF);
    });
    out += sameAsLatin1 ? text.toLatin1() : throughConverter(text);
}

QByteArray toCp1252(const QString& text) {
    QByteArray out;
    appendCp1252(out, text);
    return out;
}

QString fromCp1252(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    return decoder(bytes);
}

ByteOrderMark byteOrderMark(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return ByteOrderMark::Utf8;
    if (bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4)) || bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return ByteOrderMark::Utf32;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return ByteOrderMark::Utf16;
    return ByteOrderMark::None;
}

ByteOrderMark textEncoding(const QByteArray& bytes) {
    const ByteOrderMark mark = byteOrderMark(bytes);
    if (mark != ByteOrderMark::None)
        return mark;
    // The first characters, in units of 4 bytes: in UTF-32 three of every four bytes of a Latin
    // letter are zero, in UTF-16 one of every two; a stray zero byte in a text shows neither.
    const qsizetype n = std::min<qsizetype>(bytes.size(), 256) / 4 * 4;
    if (n < 4)
        return ByteOrderMark::None;
    qsizetype zeros[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < n; ++i)
        if (bytes.at(i) == '\0')
            ++zeros[i % 4];
    const qsizetype units = n / 4;
    const auto most = [&](qsizetype count) { return count * 4 >= units * 3; };
    const auto few = [&](qsizetype count) { return count * 4 <= units; };
    if ((most(zeros[1]) && most(zeros[2]) && most(zeros[3]) && few(zeros[0])) ||
        (most(zeros[0]) && most(zeros[1]) && most(zeros[2]) && few(zeros[3])))
        return ByteOrderMark::Utf32;
    if ((most(zeros[1]) && most(zeros[3]) && few(zeros[0]) && few(zeros[2])) ||
        (most(zeros[0]) && most(zeros[2]) && few(zeros[1]) && few(zeros[3])))
        return ByteOrderMark::Utf16;
    return ByteOrderMark::None;
}

QString unreadableEncodingReason(ByteOrderMark mark) {
    return QStringLiteral("het bestand is opgeslagen als %1 (Unicode) en kan zo niet worden gelezen; sla het "
                          "op als ANSI of UTF-8")
        .arg(mark == ByteOrderMark::Utf32 ? QStringLiteral("UTF-32") : QStringLiteral("UTF-16"));
}

QStringList splitTextLines(const QByteArray& bytes) {
    QStringList lines;
    const ByteOrderMark mark = textEncoding(bytes);
    if (mark == ByteOrderMark::Utf16 || mark == ByteOrderMark::Utf32) {
        const QString reason = unreadableEncodingReason(mark);
        throw TextEncodingError(reason, reason);
    }
    // A file saved with the UTF-8 mark is UTF-8: its first line is read without the mark.
    const QString text = mark == ByteOrderMark::Utf8 ? QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3)
                                                     : fromCp1252(bytes);
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QStringList readTextLines(const QString& hostPath) {
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        throw TextFileError(
            QStringLiteral("Bestand '%1' kan niet worden gelezen: %2").arg(shownPath(hostPath), fileErrorText(file)));
    try {
        return splitTextLines(file.readAll());
    } catch (const TextEncodingError& e) {
        throw TextEncodingError(QStringLiteral("Bestand '%1' kan niet worden gelezen: %2").arg(shownPath(hostPath), e.reason()),
                                e.reason());
    }
}

QString csvField(const QString& text) {
    QString field = text;
    field.remove(QLatin1Char(';'));
    field.remove(QLatin1Char('\r'));
    field.remove(QLatin1Char('\n'));
    return field;
}

void writeTextLines(const QString& hostPath, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += toCp1252(line) + "\r\n";
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw TextFileError(
            QStringLiteral("Bestand '%1' kan niet worden geschreven: %2").arg(shownPath(hostPath), fileErrorText(file)));
}

TextFileWriter::TextFileWriter(const QString& hostPath)
    : path_(hostPath), file_(std::make_unique<QSaveFile>(hostPath)) {
    // The new file replaces the old one by a rename, which only asks the folder's permission: an
    // existing file that this process may not write (one made read-only) is refused here instead,
    // as writing it in place would be. Opened for appending, so nothing of it changes.
    if (QFile existing(hostPath);
        existing.exists() && !existing.open(QIODevice::WriteOnly | QIODevice::Append))
        throw TextFileError(QStringLiteral("Bestand '%1' kan niet worden geschreven: %2")
                                .arg(shownPath(hostPath), fileErrorText(existing)));
    if (!file_->open(QIODevice::WriteOnly))
        fail();
}

TextFileWriter::~TextFileWriter() {
    if (file_ && file_->isOpen())
        file_->cancelWriting();
}

void TextFileWriter::writeLine(const QString& line) {
    if (!file_->isOpen())
        fail();
    buffer_ += toCp1252(line);
    buffer_ += "\r\n";
    if (buffer_.size() >= 1 << 16)
        flush();
}

void TextFileWriter::flush() {
    if (!buffer_.isEmpty() && file_->write(buffer_) != buffer_.size())
        fail();
    buffer_.clear();
}

void TextFileWriter::commit() {
    flush();
    if (!file_->commit())
        fail();
}

void TextFileWriter::fail() {
    const QString reason = fileErrorText(*file_);
    if (file_->isOpen())
        file_->cancelWriting();
    throw TextFileError(QStringLiteral("Bestand '%1' kan niet worden geschreven: %2").arg(shownPath(path_), reason));
}

} // namespace pel::text
