#include "platform/db/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

namespace pel::db {

QString Codec::decode(const QByteArray& bytes) const {
    QStringDecoder dec(name.constData());
    return dec(bytes);
}

QByteArray Codec::encode(const QString& text, QStringList* missing) const {
    QStringEncoder enc(name.constData());
    QByteArray out = enc(text);
    if (!enc.hasError())
        return out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, len);
        QStringEncoder single(name.constData());
        const QByteArray converted = single(one);
        if (single.hasError() && !missing->contains(one))
            missing->append(one);
        i += len - 1;
    }
    return {};
}

QByteArray Codec::fitted(const QString& text, int width) const {
    QString t = text.left(width); // every character takes at least one byte
    for (;;) {
        QStringEncoder enc(name.constData());
        const QByteArray b = enc(t);
        if (b.size() <= width)
            return b;
        t.chop(t.size() >= 2 && t.back().isLowSurrogate() ? 2 : 1);
    }
}

bool hasConverter(const QByteArray& name) {
    return !name.isEmpty() && QStringDecoder(name.constData()).isValid();
}

Codec namedCodec(const QByteArray& name) {
    if (QStringDecoder(name.constData()).isValid())
        return {name};
    return {}; // an encoding this system cannot convert: read it as Windows-1252
}

// A Windows or DOS code page number as the converter names it; empty when it has none.
QByteArray codePageName(int cp) {
    switch (cp) {
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurroman";
    case 65001:
        return "UTF-8";
    }
    if (cp >= 437 && cp <= 869)
        return "IBM" + QByteArray::number(cp);
    if (cp >= 1250 && cp <= 1258)
        return "windows-" + QByteArray::number(cp);
    return {};
}

// The dBase language drivers (header byte 29) and the code page each stands for. Drivers of code
// pages that the converter does not know (895 Kamenický, 620 Mazovia) read as Windows-1252.
int dbaseDriverCodePage(quint8 driver) {
    static const std::pair<quint8, int> drivers[] = {
        {0x01, 437},  {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},
        {0x0B, 437},  {0x0D, 437},   {0x0E, 850},   {0x0F, 437},   {0x10, 850},  {0x11, 437},  {0x12, 850},
        {0x13, 932},  {0x14, 850},   {0x15, 437},   {0x16, 850},   {0x17, 865},  {0x18, 437},  {0x19, 437},
        {0x1A, 850},  {0x1B, 437},   {0x1C, 863},   {0x1D, 850},   {0x1F, 852},  {0x22, 852},  {0x23, 852},
        {0x24, 860},  {0x25, 850},   {0x26, 866},   {0x37, 850},   {0x40, 852},  {0x4D, 936},  {0x4E, 949},
        {0x4F, 950},  {0x50, 874},   {0x57, 1252},  {0x58, 1252},  {0x59, 1252}, {0x64, 852},  {0x65, 866},
        {0x66, 865},  {0x67, 861},   {0x6A, 737},   {0x6B, 857},   {0x6C, 863},  {0x78, 950},  {0x79, 949},
        {0x7A, 936},  {0x7B, 932},   {0x7C, 874},   {0x7D, 1255},  {0x7E, 1256}, {0x86, 737},  {0x87, 852},
        {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254},
        {0xCB, 1253}, {0xCC, 1257},
    };
    for (const auto& [id, cp] : drivers)
        if (id == driver)
            return cp;
    return 1252;
}

// The code page as the file states it: "LDID/<n>" from the header's language driver byte, or the
// text of a .cpg file beside the table (which goes first, as in other programs that read them).
Codec codecFor(const QString& codePage) {
    const QString cp = codePage.trimmed().toUpper();
    if (cp.isEmpty())
        return {};
    if (cp.startsWith(QLatin1String("LDID/")))
        return namedCodec(codePageName(dbaseDriverCodePage(quint8(cp.mid(5).toInt()))));
    if (cp == QLatin1String("UTF-8") || cp == QLatin1String("UTF8"))
        return namedCodec("UTF-8");
    // "1252", "ANSI 1251", "OEM 866", "88591"
    qsizetype digits = cp.size();
    while (digits > 0 && cp[digits - 1].isDigit())
        --digits;
    const QString number = cp.mid(digits);
    if (number.startsWith(QLatin1String("8859")) && number.size() > 4)
        return namedCodec("ISO-8859-" + number.mid(4).toLatin1());
    if (!number.isEmpty()) {
        const QByteArray name = codePageName(number.toInt());
        if (!name.isEmpty())
            return namedCodec(name);
    }
    return namedCodec(cp.toLatin1());
}

} // namespace pel::db
