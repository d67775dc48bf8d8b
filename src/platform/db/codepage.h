#pragma once
// Code pages of the old file formats (dBase, Paradox): the Windows and DOS code pages by number and
// by the names the files give them, and the converter that reads and writes their texts.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pel::db {

// The text encoding of a file, by the name the converter knows it by.
struct Codec {
    QByteArray name = "windows-1252";

    QString decode(const QByteArray& bytes) const;
    // The text's bytes; empty with the characters that have no byte in this code page in `missing`.
    QByteArray encode(const QString& text, QStringList* missing) const;
    // The longest start of the text whose bytes fit in `width`, cut at whole characters.
    QByteArray fitted(const QString& text, int width) const;
};

// The converter of that name; Windows-1252 where this system has no converter of the name.
Codec namedCodec(const QByteArray& name);
// Whether this system has a converter of that name.
bool hasConverter(const QByteArray& name);
// A Windows or DOS code page number as the converter names it; empty when it has none.
QByteArray codePageName(int cp);
// The code page a dBase language driver (header byte 29) stands for.
int dbaseDriverCodePage(quint8 driver);
// The code page as a dBase file states it: "LDID/<n>" from the header's language driver byte, or
// the text of a .cpg file ("1252", "ANSI 1251", "OEM 866", "88591", "UTF-8").
Codec codecFor(const QString& codePage);

} // namespace pel::db
