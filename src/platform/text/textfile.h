#pragma once
// Windows-1252 text and text files with the old line rules.
//
// Encoding rule: every character of Windows-1252 maps to its byte; any other character (also one
// outside the Basic Multilingual Plane) becomes one '?'. Decoding never fails: the five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the control characters
// U+0081 .. U+009D of the same value, so such bytes survive a read and write unchanged.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QSaveFile;

namespace pel::text {

// A text file that cannot be read or written; message() is a clear Dutch text naming the file.
class TextFileError : public std::runtime_error {
public:
    explicit TextFileError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A text file in an encoding that the old line rules do not read (UTF-16 or UTF-32, told by the
// byte-order mark at its start). reason() says so without the file's name, for a caller that
// names the file itself.
class TextEncodingError : public TextFileError {
public:
    TextEncodingError(const QString& message, const QString& reason) : TextFileError(message), reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

QByteArray toCp1252(const QString& text);
// The same bytes appended to `out` (a line added to a buffer of many).
void appendCp1252(QByteArray& out, QStringView text);
QString fromCp1252(const QByteArray& bytes);

// The byte-order mark a text starts with, as some Windows editors save files.
enum class ByteOrderMark { None, Utf8, Utf16, Utf32 };
ByteOrderMark byteOrderMark(const QByteArray& bytes);
// The same, and for a text without a mark the wide encoding its first characters show: UTF-16 or
// UTF-32 text of Latin letters has zero bytes between them, which no Windows-1252 text has.
ByteOrderMark textEncoding(const QByteArray& bytes);
// The reason given for a text in UTF-16 or UTF-32 (TextEncodingError::reason).
QString unreadableEncodingReason(ByteOrderMark mark);

// Splits Windows-1252 bytes into lines: CR LF, LF or a lone CR ends a line; a final line break
// adds no empty line; an empty input gives no lines. Bytes that start with the UTF-8 byte-order
// mark are read as UTF-8 without it; text in UTF-16 or UTF-32, with its mark or without
// (textEncoding), is refused (TextEncodingError, whose message is its reason).
QStringList splitTextLines(const QByteArray& bytes);

// Reads a Windows-1252 text file by the rules of splitTextLines; throws TextFileError when the
// file does not exist or cannot be read, TextEncodingError naming it when it is in UTF-16 or UTF-32.
QStringList readTextLines(const QString& hostPath);

// A text as a field of one of the system's CSV files (separator ';', one record per line): every
// ';', CR and LF is removed, so that the field keeps its place and its line. Every CSV writer
// passes its texts through it; numbers need not.
QString csvField(const QString& text);

// Writes the lines in Windows-1252, each ended by CR LF (also the last); replaces the file.
// Throws TextFileError when the file cannot be written.
void writeTextLines(const QString& hostPath, const QStringList& lines);

// A text file written line by line (Windows-1252, each line ended by CR LF) under a temporary name
// beside it, which takes the file's name only at commit(). Until then, and when the writer goes
// uncommitted (an error part-way), a file of that name stays as it was and the temporary file is
// removed. Throws TextFileError when the file cannot be made, written or renamed.
class TextFileWriter {
public:
    explicit TextFileWriter(const QString& hostPath);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    void writeLine(const QString& line);
    void commit();

private:
    void flush();
    [[noreturn]] void fail();

    QString path_;
    std::unique_ptr<QSaveFile> file_;
    QByteArray buffer_;
};

} // namespace pel::text
