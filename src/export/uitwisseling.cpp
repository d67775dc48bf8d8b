/*
 * Turns values into the text fields, records and files that the tills exchange. Numbers pass
 * through Decimal, are rounded to a whole number and padded with zeros, while text loses its line
 * breaks and the character that frames a field in the record at hand. The per-make functions join
 * such fields into one record string, and UitwisselBestand encodes the records as Windows-1252
 * lines and gathers them in a buffer before they reach the disk. Write errors are remembered along
 * the way and thrown by Sluit, so a writer has to end with that call to know that its file is
 * complete.
 */
#include "export/uitwisseling.h"

#include "export/kassamerken.h"

#include "platform/system/paths.h"
#include "platform/system/shortform.h"
#include "platform/text/systemerrors.h"
#include "platform/text/textfile.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

using pel::text::Decimal;

// Gives 1 for n of zero or below; n may be at most 18, the largest power of ten a qint64 holds.
qint64 macht10(int n) {
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

} // namespace

QString Spaties(int aantal) {
    return aantal > 0 ? QString(aantal, QLatin1Char(' ')) : QString();
}

// The test is needed because QString::left returns the whole string for a negative count.
QString LinkerDeel(const QString& tekst, int aantal) {
    return aantal > 0 ? tekst.left(aantal) : QString();
}

// The result has exactly `breedte` characters: at width 5, "abc" gets two spaces and "abcdef"
// becomes "abcde".
QString VasteTekst(const QString& tekst, int breedte) {
    if (breedte <= 0)
        return QString();
    if (tekst.size() >= breedte)
        return tekst.left(breedte);
    QString uit;
    uit.reserve(breedte);
    uit.append(tekst);
    uit.append(QString(breedte - tekst.size(), QLatin1Char(' ')));
    return uit;
}

namespace {

// Room for `n` more characters at the end of the line, to be written through the pointer.
char16_t* erbij(QString& regel, qsizetype n) {
    // The added characters are uninitialised, so the caller must fill all `n`, and the pointer
    // holds only until the string changes again.
    const qsizetype oud = regel.size();
    regel.resize(oud + n);
    return reinterpret_cast<char16_t*>(regel.data()) + oud;
}

// The digits of a whole number and the zeros that pad them to a width.
struct NulCijfers {
    bool negatief;
    qsizetype nullen;
    int aantal;
    char cijfers[24];

    NulCijfers(qsizetype breedte, qint64 getal) {
        // Negating in unsigned arithmetic also gives the right size for the lowest qint64, whose
        // positive value does not fit in a qint64.
        const quint64 grootte = getal < 0 ? 0 - quint64(getal) : quint64(getal);
        negatief = getal < 0;
        aantal = int(std::to_chars(cijfers, cijfers + sizeof cijfers, grootte).ptr - cijfers);
        // The minus sign does not count towards the width and a longer number is not cut: at width
        // 3, -5 becomes "-005" and 1234 stays "1234".
        nullen = qMax<qsizetype>(0, breedte - aantal);
    }
};

qint64 afgerond(const Decimal& waarde) {
    const Decimal heel = waarde.rounded(0);
    // Dividing by the scale that is left gives the whole number even when the rounded value still
    // carries decimals, such as 1200 at scale 2 for 12.
    return heel.units() / macht10(heel.scale());
}

// The digits of a whole number, zero-padded to `breedte`, appended in one piece.
void voegNulCijfersToe(QString& uit, qsizetype breedte, qint64 getal) {
    const NulCijfers c(breedte, getal);
    char16_t* p = erbij(uit, (c.negatief ? 1 : 0) + c.nullen + c.aantal);
    if (c.negatief)
        *p++ = u'-';
    p = std::fill_n(p, c.nullen, u'0');
    std::copy(c.cijfers, c.cijfers + c.aantal, p);
}

QString nulCijfers(qsizetype breedte, const Decimal& waarde) {
    QString uit;
    voegNulCijfersToe(uit, breedte, afgerond(waarde));
    return uit;
}

// Moves the decimal point instead of multiplying the double, so no binary error creeps in. An
// amount held as 25 at scale 1 (2.5) becomes 25 * 10 = 250, and 1995 at scale 3 (1.995) becomes
// 199.5, which is rounded only later by afgerond.
Decimal inCenten(double bedrag) {
    const Decimal d = Decimal::fromDouble(bedrag);
    return d.scale() >= 2 ? Decimal::fromUnits(d.units(), d.scale() - 2)
                          : Decimal::fromUnits(d.units() * macht10(2 - d.scale()), 0);
}

} // namespace

// Only the number of zeros in the pattern matters; other characters in it are not written, so
// "00.00" gives four digits without a point.
QString NulPatroon(const QString& patroon, const Decimal& waarde) {
    return nulCijfers(patroon.count(QLatin1Char('0')), waarde);
}

QString NulPatroon(const QString& patroon, double waarde) {
    return NulPatroon(patroon, Decimal::fromDouble(waarde));
}

QString NulPatroon(QLatin1StringView patroon, const Decimal& waarde) {
    return nulCijfers(patroon.count(QLatin1Char('0')), waarde);
}

QString NulPatroon(QLatin1StringView patroon, double waarde) {
    return NulPatroon(patroon, Decimal::fromDouble(waarde));
}

QString Centen(const QString& patroon, double bedrag) {
    return NulPatroon(patroon, inCenten(bedrag));
}

QString Centen(QLatin1StringView patroon, double bedrag) {
    return NulPatroon(patroon, inCenten(bedrag));
}

// Gives the same digits as NulPatroon with a pattern of `nullen` zeros, but writes them straight
// onto the line without a temporary string.
void VoegNulPatroonToe(QString& regel, qsizetype nullen, double waarde) {
    voegNulCijfersToe(regel, nullen, afgerond(Decimal::fromDouble(waarde)));
}

void VoegHeelNulPatroonToe(QString& regel, qsizetype nullen, qint64 waarde) {
    voegNulCijfersToe(regel, nullen, waarde);
}

void VoegCentenToe(QString& regel, qsizetype nullen, double bedrag) {
    voegNulCijfersToe(regel, nullen, afgerond(inCenten(bedrag)));
}

QString Vlag(bool aan) {
    return aan ? QStringLiteral("1") : QStringLiteral("0");
}

namespace {

// Appends the text without CR, LF and `framing` (a null character: none besides them).
void voegSchoonToe(QString& uit, QStringView tekst, QChar framing) {
    const auto weg = [framing](QChar c) {
        return c == u'\r' || c == u'\n' || (!framing.isNull() && c == framing);
    };
    qsizetype begin = 0;
    const qsizetype n = tekst.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!weg(tekst[i]))
            continue;
        // Copies the run of kept characters up to the one being dropped, so clean text is appended
        // in a single piece.
        uit.append(tekst.mid(begin, i - begin));
        begin = i + 1;
    }
    uit.append(tekst.mid(begin));
}

// Must test for the same characters that voegSchoonToe drops, since RecordTekst returns the text
// untouched on the strength of this answer.
bool isSchoon(QStringView tekst, QChar framing) {
    for (QChar c : tekst)
        if (c == u'\r' || c == u'\n' || (!framing.isNull() && c == framing))
            return false;
    return true;
}

// The fields joined by the separator, each cleaned of CR, LF and `framing` and put between
// `haakje` when that is not null.
QString verbind(const QStringList& velden, QChar scheiding, QChar framing, QChar haakje = QChar()) {
    // Written straight into room for the longest result, then cut to what was written.
    qsizetype lengte = 0;
    // Three extra per field covers a separator and two quotes; cleaning can only shorten a value,
    // so the writes below stay within this room.
    for (const QString& v : velden)
        lengte += v.size() + 3;
    QString uit(lengte, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(uit.data());
    // Without a framing character `weg` repeats the carriage return, which is dropped anyway, so
    // the inner loop needs no test for null.
    const char16_t sep = scheiding.unicode(), weg = framing.isNull() ? u'\r' : framing.unicode(),
                   haak = haakje.unicode();
    bool eerste = true;
    for (const QString& v : velden) {
        if (!eerste)
            *p++ = sep;
        eerste = false;
        if (haak)
            *p++ = haak;
        const char16_t* c = reinterpret_cast<const char16_t*>(v.constData());
        for (const char16_t* e = c + v.size(); c != e; ++c)
            if (*c != u'\r' && *c != u'\n' && *c != weg)
                *p++ = *c;
        if (haak)
            *p++ = haak;
    }
    uit.truncate(p - reinterpret_cast<const char16_t*>(uit.constData()));
    return uit;
}

} // namespace

QString RecordTekst(const KassaMerk& merk, const QString& tekst) {
    const QChar framing = merk.Codes.framing;
    if (isSchoon(tekst, framing))
        return tekst; // most texts: as they are, without a copy
    QString uit;
    uit.reserve(tekst.size());
    voegSchoonToe(uit, tekst, framing);
    return uit;
}

// Pads to `breedte` but never cuts: a cleaned text that is longer stays whole and pushes the rest
// of the line along. VoegVasteRecordTekstToe is the variant that cuts.
void VoegRecordTekstToe(QString& regel, const KassaMerk& merk, QStringView tekst, qsizetype breedte) {
    const qsizetype begin = regel.size();
    voegSchoonToe(regel, tekst, merk.Codes.framing);
    const qsizetype lengte = regel.size() - begin;
    VoegHerhaaldToe(regel, QLatin1Char(' '), breedte - lengte);
}

// The width is measured after cleaning, so dropped characters take no column: "ab", CR, LF, "cd"
// at width 5 gives "abcd" and one space.
void VoegVasteRecordTekstToe(QString& regel, const KassaMerk& merk, QStringView tekst, qsizetype breedte) {
    if (breedte <= 0)
        return;
    const qsizetype begin = regel.size();
    voegSchoonToe(regel, tekst, merk.Codes.framing);
    if (regel.size() - begin > breedte)
        regel.truncate(begin + breedte);
    else
        VoegHerhaaldToe(regel, QLatin1Char(' '), breedte - (regel.size() - begin));
}

void VoegHerhaaldToe(QString& regel, QLatin1Char teken, qsizetype aantal) {
    // Going through uchar keeps characters above 127 from being sign-extended into a wrong UTF-16
    // value.
    if (aantal > 0)
        std::fill_n(erbij(regel, aantal), aantal, char16_t(uchar(teken.toLatin1())));
}

QString BtwCode(const KassaMerk& merk, const QString& btw) {
    const MerkCodes& c = merk.Codes;
    if (btw == QLatin1String("H"))
        return QString::fromLatin1(c.hoog);
    if (btw == QLatin1String("N"))
        return QString::fromLatin1(c.nul);
    // Every value other than "H" and "N", the empty one included, gets the low code.
    return QString::fromLatin1(c.laag);
}

bool IsNegPlu(const KassaMerk& merk, const QString& negPlu) {
    return negPlu == QLatin1String("J") || (merk.Codes.kleineJ && negPlu == QLatin1String("j"));
}

// A negative PLU goes first, provided the make has a code for it, and then unit and preset no
// longer count. Makes with `eenheidMetPreset` add 1 for pieces and 2 for the preset, so pieces
// with the preset give "0003"; for the other makes `preset1` has no effect.
QString EenheidCode(const KassaMerk& merk, const QString& eenheid, const QString& negPlu, bool preset1) {
    const MerkCodes& c = merk.Codes;
    if (c.negatief && IsNegPlu(merk, negPlu))
        return QString::fromLatin1(c.negatief);
    const bool stuks = eenheid == QLatin1String("stuks");
    if (c.eenheidMetPreset)
        return NulPatroon(QStringLiteral("0000"), double((stuks ? 1 : 0) + (preset1 ? 2 : 0)));
    return QString::fromLatin1(stuks ? c.stuks : c.gewicht);
}

QString MettlerTeken(const QString& negPlu) {
    return IsNegPlu(kassamerk::Mettler(), negPlu) ? QStringLiteral("-") : QStringLiteral("+");
}

// Fills the keyword with asterisks to 15 characters, so "PLU" is followed by twelve of them; a
// longer keyword is not cut and shifts what follows.
QString UnivDriverRecord(const QString& sleutelwoord, const QString& operatie, const QString& velden) {
    return sleutelwoord.leftJustified(15, QLatin1Char('*')) + operatie + velden;
}

DigiDrvRegel::DigiDrvRegel(int machineNr, const QString& code) {
    regel_.reserve(512);
    // Machine number 0 is written as 01.
    regel_ += NulPatroon(QLatin1StringView("00"), double(machineNr == 0 ? 1 : machineNr));
    regel_ += code;
}

// The character 0x1F ends each field, so it is removed from the value, where it would end the
// field early. The label is written as it is given.
void DigiDrvRegel::Veld(const QString& label, const QString& waarde) {
    regel_ += label;
    voegSchoonToe(regel_, waarde, QChar(0x1F));
    regel_ += QChar(0x1F);
}

QString DigiDrvRecord(int machineNr, const QString& code, const QList<QPair<QString, QString>>& velden) {
    DigiDrvRegel regel(machineNr, code);
    for (const auto& [label, waarde] : velden)
        regel.Veld(label, waarde);
    return regel.Tekst();
}

QString Mx100Record(const QStringList& velden, bool metAanhalingstekens) {
    // Between quotes a comma may stay in the value and only the quote is dropped; without quotes
    // the comma itself has to go. The value a,b"c thus becomes "a,bc" in the first form and ab"c
    // in the second.
    return metAanhalingstekens ? verbind(velden, QLatin1Char(','), QLatin1Char('"'), QLatin1Char('"'))
                               : verbind(velden, QLatin1Char(','), QLatin1Char(','));
}

QStringList Mx100FileDef(const QString& bestandsnaam) {
    return {bestandsnaam, QStringLiteral("csv no 1")};
}

// Each report gives two lines: for X these are "X.rap X.dat clear" and "csv no 1".
QStringList Mx100RapportFileDef(const QStringList& rapporten) {
    QStringList regels;
    for (const QString& r : rapporten)
        regels << Mx100FileDef(r + QStringLiteral(".rap ") + r + QStringLiteral(".dat clear"));
    return regels;
}

QString WedaRecord(const QString& code, const QString& velden) {
    return QStringLiteral("00") + code + velden;
}

// The record number takes three digits after three fixed zeros, so record 207 starts with
// "000207".
QString MettlerRecord(int recordNr, const QString& velden) {
    return QStringLiteral("000") + NulPatroon(QStringLiteral("000"), double(recordNr)) + velden;
}

// Commas inside a value are dropped, because the fields are written without quotes and an extra
// comma would shift the ones after it.
QString TecRegel(const QStringList& velden) {
    return verbind(velden, QLatin1Char(','), QLatin1Char(','));
}

QString TecOpdracht(int machineNr, int functie, const QString& bestand, int schaalNr) {
    return TecOpdracht(machineNr, functie, bestand, NulPatroon(QStringLiteral("00"), double(schaalNr)));
}

QString TecOpdracht(int machineNr, int functie, const QString& bestand, const QString& laatsteVeld) {
    return QString::number(machineNr) + QLatin1Char(' ') + QString::number(functie) + QLatin1Char(' ') +
           bestand + QLatin1Char(' ') + laatsteVeld;
}

// Unlike verbind, this joins the fields unchanged, so cleaning and padding must be done before the
// call. An empty field still leaves its separating space.
QString MaximaRegel(const QStringList& velden) {
    return QStringLiteral("S ") + velden.join(QLatin1Char(' '));
}

QString MaximaOpdracht(int afdeling, const QString& aantal, const QString& bestand) {
    return QStringLiteral("S ") + QString::number(afdeling) + QStringLiteral(" 0 ") + aantal +
           QLatin1Char(' ') + bestand;
}

QString BizerbaRegel(const QStringList& velden) {
    return QStringLiteral("0 ") + velden.join(QLatin1Char(' '));
}

namespace {

// Hands each line of a label text to `regel` (its begin and length) until that returns false.
template <typename Regel> void splitsEtiket(QStringView etiket, Regel&& regel) {
    // An empty label has no lines at all, rather than one empty line.
    if (etiket.isEmpty())
        return;
    const QChar* d = etiket.constData();
    const qsizetype n = etiket.size();
    qsizetype begin = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] != u'\r' && d[i] != u'\n')
            continue;
        if (!regel(begin, i - begin))
            return;
        // CR followed by LF counts as one line break; otherwise each Windows line end would add an
        // empty line.
        if (d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n')
            ++i;
        begin = i + 1;
    }
    // What follows the last break is handed over too, so a text that ends in a break has an empty
    // last line.
    regel(begin, n - begin);
}

} // namespace

QStringList EtiketRegels(const QString& etiket) {
    QStringList regels;
    splitsEtiket(etiket, [&](qsizetype begin, qsizetype lengte) {
        // A label of one line shares the original string instead of copying it.
        regels << (begin == 0 && lengte == etiket.size() ? etiket : etiket.mid(begin, lengte));
        return true;
    });
    return regels;
}

// Stores at most `max` lines, as views that hold only while the label text exists. A result of max
// + 1 means that there were more: with max 2 and four lines, the first two are stored, the third
// stops the walk and 3 is returned.
int EtiketRegels(QStringView etiket, QStringView* regels, int max) {
    int aantal = 0;
    splitsEtiket(etiket, [&](qsizetype begin, qsizetype lengte) {
        if (aantal < max)
            regels[aantal] = etiket.mid(begin, lengte);
        return ++aantal <= max;
    });
    return aantal;
}

// Empties an existing file at once. A path that cannot be translated and a file that cannot be
// opened both give a TextFileError, so callers meet one kind of exception. `kopie` may be null; it
// is not deleted here and must outlive this object, as the destructor can still write to it.
UitwisselBestand::UitwisselBestand(const QString& pad, QIODevice* kopie) : pad_(pad), kopie_(kopie) {
    QString host;
    try {
        host = pel::sys::hostPath(pad);
    } catch (const pel::sys::PathError& e) {
        throw pel::text::TextFileError(
            QStringLiteral("Bestand '%1' kan niet worden geschreven: %2").arg(pad, e.message()));
    }
    file_.setFileName(host);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw pel::text::TextFileError(QStringLiteral("Bestand '%1' kan niet worden geschreven: %2%3")
                                           .arg(pel::text::shownPath(pad), pel::text::fileErrorText(file_),
                                                pel::sys::shortFormHint(pad)));
    // Regel checks the size only after appending, so the buffer can pass its limit by a line; the
    // extra half usually spares a reallocation.
    buffer_.reserve(kBufferGrootte + kBufferGrootte / 2);
}

UitwisselBestand::~UitwisselBestand() {
    if (file_.isOpen())
        schrijfBuffer(); // a writer that was not closed still leaves what it wrote
}

// Does not throw on a short write but sets a flag, which Sluit reads for the file itself. A
// failing copy gets a flag of its own: it receives nothing more, while the real file carries on.
void UitwisselBestand::schrijf(QByteArrayView bytes) {
    if (file_.write(bytes.data(), bytes.size()) != bytes.size())
        fout_ = true;
    if (kopie_ && !kopieFout_ && kopie_->write(bytes.data(), bytes.size()) != bytes.size())
        kopieFout_ = true;
}

void UitwisselBestand::schrijfBuffer() {
    if (buffer_.isEmpty())
        return;
    schrijf(buffer_);
    buffer_.resize(0); // keeps its room
}

void UitwisselBestand::Regel(const QString& regel) {
    pel::text::appendCp1252(buffer_, regel);
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= kBufferGrootte)
        schrijfBuffer();
}

void UitwisselBestand::Regels(const QStringList& regels) {
    for (const QString& r : regels)
        Regel(r);
}

void UitwisselBestand::Bytes(QByteArrayView bytes) {
    if (buffer_.size() + bytes.size() < kBufferGrootte) {
        buffer_.append(bytes);
        return;
    }
    // What is waiting in the buffer must go first to keep the bytes in order; the large block then
    // skips the buffer.
    schrijfBuffer();
    schrijf(bytes);
}

// Copies the first `grootte` bytes of the source, from its start whatever its current position.
// False means that the source could not be rewound or ended too soon, and what was copied by then
// stays in the file. Failed writes to this file do not show in the result but in Sluit.
bool UitwisselBestand::BytesVan(QFileDevice& bron, qint64 grootte) {
    schrijfBuffer();
    qint64 gekopieerd = 0;
    if (!bron.seek(0))
        return false;
    QByteArray stuk(kBufferGrootte, Qt::Uninitialized);
    while (gekopieerd < grootte) {
        // Reads no further than `grootte`, even when the source holds more.
        const qint64 n = bron.read(stuk.data(), qMin<qint64>(stuk.size(), grootte - gekopieerd));
        if (n <= 0)
            return false;
        gekopieerd += n;
        schrijf(QByteArrayView(stuk.constData(), n));
    }
    return true;
}

void UitwisselBestand::Sluit() {
    schrijfBuffer();
    const bool goed = !fout_ && file_.flush() && file_.error() == QFileDevice::NoError;
    // The error text is taken before closing, because closing can reset the file's error state.
    const QString fout = pel::text::fileErrorText(file_);
    file_.close();
    // Only a copy that is itself a file is flushed here. Its failure is kept in `kopieFout_` and
    // does not cause the exception below, which concerns the main file alone.
    if (kopie_ && !kopieFout_ && qobject_cast<QFileDevice*>(kopie_) &&
        !static_cast<QFileDevice*>(kopie_)->flush())
        kopieFout_ = true;
    if (!goed)
        throw pel::text::TextFileError(
            QStringLiteral("Bestand '%1' kan niet worden geschreven: %2").arg(pad_, fout));
}
