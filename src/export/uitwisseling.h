#pragma once
// The exchange files and command lines for the drivers: what every record family shares (framing,
// leading codes, separators, the encodings of numbers and texts) and the VAT and unit codes per
// make. The writers of each record kind build their fields with these.
//
// A text never breaks its record: CR and LF are taken out of every text, and per family the
// character that would end a field or line there (0x1F for the newer DIGI driver, '"' in quoted
// MX100 fields and ',' in plain ones, ',' in TEC lines, 0x1B in Weda records).
#include "platform/text/format.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>


// A row of the table of makes (kassamerken.h): its codes and framing character are the ones of
// its records.
struct KassaMerk;

// A string of `aantal` spaces; empty for 0 or less.
QString Spaties(int aantal);
// The first `aantal` characters of the text (all of it when shorter; nothing for 0 or less).
QString LinkerDeel(const QString& tekst, int aantal);
// The text left-justified in a field of `breedte`: filled with spaces, a longer text cut.
QString VasteTekst(const QString& tekst, int breedte);

// A whole number with a zero pattern ("0000"): rounded half away from zero on the decimal value,
// left-padded with zeros to the pattern's width, a minus sign before the padded digits, and
// written in full when it has more digits than the pattern. "0" gives no padding.
QString NulPatroon(const QString& patroon, const pel::text::Decimal& waarde);
QString NulPatroon(const QString& patroon, double waarde);
QString NulPatroon(QLatin1StringView patroon, const pel::text::Decimal& waarde);
QString NulPatroon(QLatin1StringView patroon, double waarde);
// Money in whole cents with the field's pattern: the amount times 100, exactly.
QString Centen(const QString& patroon, double bedrag);
QString Centen(QLatin1StringView patroon, double bedrag);
// The same two appended to a line being built, without a text of their own; `nullen` is the
// pattern's number of zeros.
void VoegNulPatroonToe(QString& regel, qsizetype nullen, double waarde);
// A whole number, which has nothing to round: its sign and digits, padded to `nullen` (with 0 as
// QString::number writes it).
void VoegHeelNulPatroonToe(QString& regel, qsizetype nullen, qint64 waarde);
void VoegCentenToe(QString& regel, qsizetype nullen, double bedrag);
QString Vlag(bool aan); // "1" or "0"

// The text with the characters taken out that would break a record of the make's family.
QString RecordTekst(const KassaMerk& merk, const QString& tekst);
// The same text appended to a line being built and filled with spaces up to `breedte` (a longer
// text is kept whole).
void VoegRecordTekstToe(QString& regel, const KassaMerk& merk, QStringView tekst, qsizetype breedte = 0);
// The same text cut or filled with spaces to exactly `breedte` (VasteTekst of RecordTekst), appended.
void VoegVasteRecordTekstToe(QString& regel, const KassaMerk& merk, QStringView tekst, qsizetype breedte);
// The character `aantal` times, appended (nothing for 0 or less).
void VoegHerhaaldToe(QString& regel, QLatin1Char teken, qsizetype aantal);

// Codes derived from the article record. BTW: "H" high, "N" zero, anything else low. Eenheid:
// exactly "stuks" means pieces. The negative-PLU test of each make is exact: "J", or "J" and "j".
QString BtwCode(const KassaMerk& merk, const QString& btw);
QString EenheidCode(const KassaMerk& merk, const QString& eenheid, const QString& negPlu, bool preset1 = false);
bool IsNegPlu(const KassaMerk& merk, const QString& negPlu);
QString MettlerTeken(const QString& negPlu); // "-" for a negative PLU, else "+"

// Record families.
// Older DIGI driver: the keyword padded with '*' to 15, the operation and the fixed-width fields.
QString UnivDriverRecord(const QString& sleutelwoord, const QString& operatie, const QString& velden);
// Newer DIGI driver: the machine number ("00", 1 when 0), the record code, and per field its
// two-letter tag, its value and the unit separator 0x1F.
QString DigiDrvRecord(int machineNr, const QString& code, const QList<QPair<QString, QString>>& velden);
// The same record built field by field, for writers of many records.
class DigiDrvRegel {
public:
    DigiDrvRegel(int machineNr, const QString& code);
    void Veld(const QString& label, const QString& waarde);
    // A field of digits or of a code of the writer's own, which hold no framing character: `waarde`
    // appends it to the line, without a text of its own.
    template <typename Schrijf> void VeldZonderTekst(QLatin1StringView label, Schrijf&& waarde) {
        regel_ += label;
        waarde(regel_);
        regel_ += QChar(0x1F);
    }
    const QString& Tekst() const { return regel_; }

private:
    QString regel_;
};
// MX100: comma-separated fields, each in double quotes when quoted (the record number first); in
// the plain lines of the customers, clerks and LED texts a comma leaves the field.
QString Mx100Record(const QStringList& velden, bool metAanhalingstekens);
// The control file "C:\MX100\FileDef.ctl" that names the data file.
QStringList Mx100FileDef(const QString& bestandsnaam);
// The control file of a reading: per report R the line R + ".rap " + R + ".dat clear", then "csv no 1".
QStringList Mx100RapportFileDef(const QStringList& rapporten);
// Weda: "00", the record code and the fixed-width fields.
QString WedaRecord(const QString& code, const QString& velden);
// Mettler: "000", the three-digit record number and the fixed-width fields.
QString MettlerRecord(int recordNr, const QString& velden);
// A TEC data line: comma-separated fixed-width fields.
QString TecRegel(const QStringList& velden);
// The TEC driver's job: "<machine> <function> <data file> <scale, two digits>".
QString TecOpdracht(int machineNr, int functie, const QString& bestand, int schaalNr);
// The same with the last field as it stands (the readings' "01" or "eeeeeeeeeeeeee").
QString TecOpdracht(int machineNr, int functie, const QString& bestand, const QString& laatsteVeld);
// A Maxima data line: "S " and the fields separated by single spaces.
QString MaximaRegel(const QStringList& velden);
// The Maxima programs' job: "S <department> 0 <count> <data file>".
QString MaximaOpdracht(int afdeling, const QString& aantal, const QString& bestand);
// A Bizerba PLU line: "0 " and the fields separated by single spaces.
QString BizerbaRegel(const QStringList& velden);

// The label text's lines, split at CR LF, LF or CR; a text that ends with a line break has an
// empty last line; an empty text has no lines.
QStringList EtiketRegels(const QString& etiket);
// The first lines of the same split, as views of the text (at most `max`); returns how many
// lines the text has, counted up to max + 1.
int EtiketRegels(QStringView etiket, QStringView* regels, int max);

// An exchange file being written: Windows-1252, every line ended by CR LF, emptied when opened.
// Control characters (0x0A, 0x1B, 0x1F) and every Windows-1252 character go out as their byte.
// The folder must exist: a missing one is an error (pel::text::TextFileError with a Dutch text).
// Lines are gathered and written in pieces of one buffer that is kept for the whole file. With a
// copy set, every piece written goes into it as well (a writer that hands the same file to
// several tills encodes it once).
class UitwisselBestand {
public:
    explicit UitwisselBestand(const QString& pad, QIODevice* kopie = nullptr); // Windows or host path
    ~UitwisselBestand();
    UitwisselBestand(UitwisselBestand&&) = delete;
    void Regel(const QString& regel);
    void Regels(const QStringList& regels);
    void Bytes(QByteArrayView bytes); // bytes as they are, line ends included
    // The first `grootte` bytes of `bron` as they are, after what was written before, read and
    // written piece by piece. False when bron cannot be read whole (what was copied of it stays
    // written).
    bool BytesVan(QFileDevice& bron, qint64 grootte);
    void Sluit();                     // flushes; throws TextFileError when the data could not be written
    bool KopieVolledig() const { return kopie_ && !kopieFout_; } // every byte went into the copy

private:
    // The buffer's size: pieces large enough for few writes, small enough to be taken from memory
    // in use (a large block would be fresh memory for every file).
    static constexpr qsizetype kBufferGrootte = 64 * 1024;
    void schrijfBuffer();
    void schrijf(QByteArrayView bytes);

    QString pad_;
    QFile file_;
    QByteArray buffer_;
    QIODevice* kopie_;
    bool fout_ = false;
    bool kopieFout_ = false;
};
