/*
 * Builds the PLU files of the tills, each make in its own record layout. SchrijfPluBestand is the
 * shared frame: it loads the presets, walks the eligible change records and writes the lines that
 * a make's builder returns for each article. The builders work on values alone and touch no file,
 * while the Schrijf functions bind them to the till's data and add what a make needs besides, such
 * as a definition file, ingredient lines or group records. Field order and widths are the format
 * itself, so a change to one field moves those behind it.
 */
#include "export/plubestanden.h"

#include "core/hulpfuncties.h"
#include "export/kassamerken.h"
#include "export/uitwisseling.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QHash>

#include <cmath>
#include <utility>

namespace {

using pluveld::centen;
using pluveld::nul;

// Gives an empty text past the end of the list, so a label with fewer lines than the record has
// places fills the rest with empty fields.
QString regel(const QStringList& regels, int i) {
    return i < regels.size() ? regels.at(i) : QString();
}

} // namespace

namespace {

// The presets of AanvArt.DB read once for a whole walk, by the article's Kode as text: one pass
// over the table instead of a look-up per change record.
class Presets {
public:
    // Without a table, or with one that is not open, the collection stays empty and each article
    // counts as having no preset. The pass moves the table's cursor to its end.
    explicit Presets(pel::db::DataSet* aanvArt) {
        if (!aanvArt || !aanvArt->active())
            return;
        for (aanvArt->first(); !aanvArt->eof(); aanvArt->next()) {
            // An empty Preset is treated like a missing row. When a Kode occurs more than once,
            // the last filled Preset wins, since insert replaces the earlier value.
            const pel::db::Field& preset = aanvArt->fieldByName(QStringLiteral("Preset"));
            if (!preset.isNull())
                presets_.insert(aanvArt->fieldByName(QStringLiteral("Kode")).asString(), preset.asInteger());
        }
    }
    // The key is the number's plain decimal text: 42 finds a row whose Kode reads "42", not one
    // that reads "0042".
    std::optional<qint64> van(qint64 kode) const {
        const auto it = presets_.constFind(QString::number(kode));
        return it == presets_.constEnd() ? std::nullopt : std::optional<qint64>(*it);
    }

private:
    QHash<QString, qint64> presets_;
};

} // namespace

// The presets are complete before the walk starts, since the walk looks them up per article. The
// file is opened and closed even when no record is eligible; the result tells the caller whether
// it holds articles. An exception from the walk or from a builder leaves before Sluit is called.
bool SchrijfPluBestand(const QString& bestand, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                       const PluRegelBouwer& regels) {
    const Presets presets(aanvArt);
    UitwisselBestand uit(KortPad(bestand));
    const bool gevonden =
        LoopPluMutaties(mutaties, [&](const PluArtikel& a) { uit.Regels(regels(a, presets.van(a.Kode))); });
    uit.Sluit();
    return gevonden;
}

// ---------------------------------------------------------------------------------------------
// MX100

int Mx100RetourCode(const std::optional<double>& retourPrijs) {
    // Maps the return price to a code: empty gives 0, 0 gives 13, 1 to 12 count down from 12 to 1,
    // and -1 to -17 count up from 14 to 30. So 3 gives 10 and -3 gives 16. Other values, such as
    // 13 or -18, give 0 like an empty one.
    if (!retourPrijs)
        return 0;
    const double r = *retourPrijs;
    // Fractions are turned away before the ranges are tested, because int(r) would cut 2.5 to 2
    // and give the code 11.
    if (r != std::floor(r))
        return 0;
    if (r == 0)
        return 13;
    if (r >= 1 && r <= 12)
        return 13 - int(r);
    if (r <= -1 && r >= -17)
        return 13 + int(-r);
    return 0;
}

QStringList Mx100PluVelden(const PluArtikel& a, const PluKassa& kassa, const std::optional<qint64>& preset) {
    const QStringList etiket = EtiketRegels(a.Etiket);
    // The first tier price alone decides here, unlike HeeftStaffels, which looks at the
    // quantities. With KantelPrijs1 at 0 both tier quantities are written as zeros, whatever the
    // table holds.
    const bool staffels = a.KantelPrijs1 != 0;
    const bool stuks = a.Stuks();
    // Each tier quantity has two places in the record, first the one for articles not sold by the
    // piece, then the one for pieces, and the place that does not apply gets zeros. For a "stuks"
    // article with a price and a KantelAantal1 of 3 they become "00000000" and "00000003".
    auto aantal = [&](double waarde, bool voorStuks) {
        return nul("00000000", staffels && stuks == voorStuks ? waarde : 0.0);
    };
    const QString nulTekst = QStringLiteral("0");
    // The position in this list is the field's place in the record, so empty and constant entries
    // must stay. An article without a preset, or with preset 0, gets "02" in the last field.
    return {
        QStringLiteral("01"),
        nul("00", kassa.Afdeling),
        nul("0000", a.Kode),
        a.Omschrijving,
        regel(etiket, 0),
        regel(etiket, 1),
        regel(etiket, 2),
        regel(etiket, 3),
        QString(),
        nul("00", a.EtiketFormaat.value_or(1)),
        BtwCode(kassamerk::Mx100(), a.Btw),
        nulTekst,
        nul("0000", a.ArtikelgroepKassa),
        EenheidCode(kassamerk::Mx100(), a.Eenheid, a.NegPlu),
        centen("00000000", a.Verkoopprijs),
        Vlag(staffels),
        nulTekst,
        centen("00000000", a.KantelPrijs1),
        aantal(a.KantelAantal1, false),
        aantal(a.KantelAantal1, true),
        centen("00000000", a.KantelPrijs2),
        aantal(a.KantelAantal2, false),
        aantal(a.KantelAantal2, true),
        QStringLiteral("1"),
        QString::number(Mx100RetourCode(a.RetourPrijs)),
        nulTekst,
        nul("0000", a.Tarra),
        nulTekst,
        nulTekst,
        nulTekst,
        nul("000", a.DagenHoudbaar),
        QStringLiteral("21") + nul("0000", a.Kode) + QStringLiteral("0000000"),
        nulTekst,
        QStringLiteral("1"),
        nulTekst,
        Vlag(IsNegPlu(kassamerk::Mx100(), a.NegPlu)),
        preset && *preset != 0 ? nul("00", *preset) : QStringLiteral("02"),
    };
}

bool SchrijfMx100Plu(const QString& map, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                     const PluKassa& kassa) {
    // The file names are joined straight onto map, which must therefore end in a backslash.
    const QString data = QStringLiteral("DigiU.dat");
    const bool gevonden = SchrijfPluBestand(map + data, mutaties, aanvArt, [&](const PluArtikel& a, const auto& preset) {
        return QStringList{Mx100Record(Mx100PluVelden(a, kassa, preset), true)};
    });
    // The definition file is written after the data file has been closed, also when there was no
    // eligible article. It is built from the bare file name, without the folder.
    UitwisselBestand def(KortPad(map + QStringLiteral("FileDef.ctl")));
    def.Regels(Mx100FileDef(data));
    def.Sluit();
    return gevonden;
}

// ---------------------------------------------------------------------------------------------
// TEC

namespace {

// The start of every TEC line of an article: the department and the PLU as "00" and four digits.
void tecBegin(QString& r, const PluArtikel& a, const PluKassa& kassa) {
    // Department 1 and PLU 42 give "01,000042".
    nul(r, "00", kassa.Afdeling);
    r += QLatin1StringView(",00");
    nul(r, "0000", a.Kode);
}

} // namespace

// The fields hold no comma (their texts lose it), so the line is built as it is written.
QStringList TecIngredientRegels(const PluArtikel& a, const PluKassa& kassa) {
    const QStringList etiket = EtiketRegels(a.Etiket);
    QStringList uit;
    // An article without label lines gets no ingredient lines at all, not even empty ones.
    if (etiket.isEmpty())
        return uit;
    uit.reserve(qMax<qsizetype>(etiket.size(), 5));
    auto ingredient = [&](int nr, QStringView tekst) {
        QString r;
        r.reserve(64 + tekst.size());
        tecBegin(r, a, kassa);
        r += QLatin1Char(',');
        nul(r, "00", qint64(nr));
        r += QLatin1Char(',');
        VoegRecordTekstToe(r, kassamerk::Tec(), tekst, 45);
        r += QLatin1StringView(",00");
        uit << r;
    };
    // A filled line keeps its own position as its number, and an empty line in between is skipped.
    // The second loop then adds empty lines from the label's length up to number 4. A three-line
    // label whose second line is empty thus gives the numbers 00, 02, 03 and 04.
    for (int i = 0; i < etiket.size(); ++i)
        if (!etiket.at(i).isEmpty())
            ingredient(i, etiket.at(i));
    for (int i = int(etiket.size()); i <= 4; ++i)
        ingredient(i, QStringView());
    return uit;
}

QString TecPluRegel(const PluArtikel& a, const PluKassa& kassa) {
    QString r;
    r.reserve(160);
    tecBegin(r, a, kassa);
    r += QLatin1StringView(",000001,");
    nul(r, "0000", a.ArtikelgroepKassa);
    // The PLU follows a second time in the same form as at the start of the line, "00" and four
    // digits.
    r += QLatin1StringView(",00");
    nul(r, "0000", a.Kode);
    r += QLatin1Char(',');
    VoegRecordTekstToe(r, kassamerk::Tec(), a.Omschrijving, 26);
    r += Spaties(26);
    r += QLatin1Char(',');
    nul(r, "0000", a.DagenHoudbaar);
    r += QLatin1Char(',');
    nul(r, "0000", a.DagenHoudbaar);
    r += QLatin1Char(',');
    r += BtwCode(kassamerk::Tec(), a.Btw);
    r += QLatin1Char(',');
    centen(r, "000000", a.Verkoopprijs);
    r += QLatin1Char(',');
    nul(r, "000000", a.Tarra);
    r += QLatin1StringView(",000000,");
    r += EenheidCode(kassamerk::Tec(), a.Eenheid, a.NegPlu);
    r += QLatin1StringView(",00000000000000000000000000"); // 26
    return r;
}

bool SchrijfTecPlu(const QString& pluBestand, const QString& ingredientBestand, pel::db::DataSet& mutaties,
                   const PluKassa& kassa) {
    // An empty name means that no ingredient file is made. Otherwise the file is opened before the
    // walk and closed after it, so it exists even when no article has a label.
    std::optional<UitwisselBestand> ingredienten;
    if (!ingredientBestand.isEmpty())
        ingredienten.emplace(KortPad(ingredientBestand));
    const bool gevonden = SchrijfPluBestand(pluBestand, mutaties, nullptr, [&](const PluArtikel& a, const auto&) {
        // The ingredient lines are written as a side effect, because the shared frame handles a
        // single file. Both files therefore list the articles in the same order.
        if (ingredienten)
            ingredienten->Regels(TecIngredientRegels(a, kassa));
        return QStringList{TecPluRegel(a, kassa)};
    });
    if (ingredienten)
        ingredienten->Sluit();
    return gevonden;
}

// ---------------------------------------------------------------------------------------------
// Maxima

QString MaximaPluRegel(const PluArtikel& a, const PluKassa& kassa, const std::optional<qint64>& preset) {
    // The preset comparison is made on the optional itself: a missing preset differs from 1 and
    // gives "1", as does any other number; preset 1 gives "0". Several of the literals hold more
    // than one field, so their inner spaces belong to the layout.
    return MaximaRegel({
        nul("00", kassa.Afdeling),
        nul("00000000", a.Kode),
        VasteTekst(RecordTekst(kassamerk::Maxima(), a.Omschrijving), 24),
        centen("000000", a.Verkoopprijs),
        QStringLiteral("0 000000 000000"),
        nul("000000", a.Tarra),
        QStringLiteral("000000 00 00"),
        BtwCode(kassamerk::Maxima(), a.Btw),
        EenheidCode(kassamerk::Maxima(), a.Eenheid, a.NegPlu),
        QStringLiteral("00"),
        preset == 1 ? QStringLiteral("0") : QStringLiteral("1"),
        QStringLiteral("0 00 00 000000 000000 00 00 00000000000000 00 1"),
    });
}

bool SchrijfMaximaPlu(const QString& bestand, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                      const PluKassa& kassa) {
    return SchrijfPluBestand(bestand, mutaties, aanvArt, [&](const PluArtikel& a, const auto& preset) {
        return QStringList{MaximaPluRegel(a, kassa, preset)};
    });
}

// ---------------------------------------------------------------------------------------------
// Bizerba

QString BizerbaPluRegel(const PluArtikel& a, const PluKassa& kassa, bool* etiketAfgekapt) {
    // The fields are joined by single spaces as they are.
    QString r = QStringLiteral("0 ");
    r.reserve(600);
    nul(r, "000", kassa.Afdeling);
    r += QLatin1Char(' ');
    nul(r, "0000000000000", a.Kode);
    r += QLatin1Char(' ');
    // The text field is measured from here, so its 500 characters include the "^5;" and "^2;"
    // marks and the line feeds.
    const qsizetype tekstBegin = r.size();
    r += QLatin1StringView("^5;");
    VoegRecordTekstToe(r, kassamerk::Bizerba(), a.Omschrijving);
    const qsizetype zonderEtiket = r.size() - tekstBegin;
    const QStringList etiket = EtiketRegels(a.Etiket);
    // The limit of six goes by position in the label: an empty line is not written but still uses
    // up one of the six.
    for (int i = 0; i < qMin(int(etiket.size()), 6); ++i)
        if (!etiket.at(i).isEmpty()) {
            r += QChar(0x0A);
            r += QLatin1StringView("^2;");
            VoegRecordTekstToe(r, kassamerk::Bizerba(), etiket.at(i));
        }
    const qsizetype tekst = r.size() - tekstBegin;
    // Reports a cut only when label text was added. With 480 characters of description and 40 of
    // label the text is 520 long, is cut to 500 and gives true; a description that is too long by
    // itself, without a label, gives false.
    if (etiketAfgekapt)
        *etiketAfgekapt = tekst > 500 && tekst > zonderEtiket;
    // Cut or filled up, the field ends at the same column, which keeps the fields behind it in
    // place.
    if (tekst > 500) // the text in a field of 500
        r.truncate(tekstBegin + 500);
    else
        VoegHerhaaldToe(r, QLatin1Char(' '), 500 - tekst);
    r += QLatin1Char(' ');
    nul(r, "0000", a.ArtikelgroepKassa);
    r += QLatin1Char(' ');
    r += EenheidCode(kassamerk::Bizerba(), a.Eenheid, a.NegPlu);
    r += QLatin1StringView(" 0 1 1 ");
    nul(r, "000000", a.Tarra);
    r += QLatin1Char(' ');
    centen(r, "0000000", a.Verkoopprijs);
    r += QLatin1Char(' ');
    nul(r, "000", a.DagenHoudbaar);
    r += QLatin1Char(' ');
    r += BtwCode(kassamerk::Bizerba(), a.Btw);
    return r;
}

bool SchrijfBizerbaPlu(const QString& bestand, pel::db::DataSet& mutaties, const PluKassa& kassa,
                       QList<qint64>* nietHeel) {
    return SchrijfPluBestand(bestand, mutaties, nullptr, [&](const PluArtikel& a, const auto&) {
        bool afgekapt = false;
        QStringList regel{BizerbaPluRegel(a, kassa, &afgekapt)};
        // The article is still written, with its text cut; the list only gathers the codes. It is
        // added to and not emptied first, and the caller may pass null.
        if (afgekapt && nietHeel)
            nietHeel->append(a.Kode);
        return regel;
    });
}

// ---------------------------------------------------------------------------------------------
// Weda

QStringList WedaGroepRecords(pel::db::DataSet& artGpnK) {
    QStringList uit;
    for (artGpnK.first(); !artGpnK.eof(); artGpnK.next()) {
        // A group with an empty Kode is written as group 00 and not skipped.
        const pel::db::Field& kode = artGpnK.fieldByName(QStringLiteral("Kode"));
        const QString omschrijving = artGpnK.fieldByName(QStringLiteral("Omschrijving")).asString();
        uit << WedaRecord(QStringLiteral("Z150"), nul("00", kode.isNull() ? qint64(0) : kode.asInteger()) +
                                                     VasteTekst(RecordTekst(kassamerk::Weda(), omschrijving), 20) +
                                                     QString(88, QLatin1Char('0')));
    }
    return uit;
}

QStringList WedaPluRecords(const PluArtikel& a, const std::optional<qint64>& preset) {
    // Tier quantities of piece articles are written in thousandths: 3 pieces become 3000 and fill
    // the field as "003000". Other articles keep the table's number, so 1500 stays 1500.
    const qint64 factor = a.Stuks() ? 1000 : 1;
    // Each record is "00", its code and its fixed-width fields, the PLU in six digits first.
    const auto record = [&](const char* code) {
        QString r;
        r.reserve(160);
        r += QLatin1StringView("00");
        r += QLatin1StringView(code);
        return r;
    };
    const auto kode = [&](QString& r) { nul(r, "000000", a.Kode); };
    QStringList uit;
    uit.reserve(8);
    QString r = record("L250");
    r += QLatin1Char('A');
    kode(r);
    // No preset and preset 0 both become three spaces, so the description behind them starts at
    // the same column.
    if (preset && *preset != 0)
        nul(r, "000", *preset);
    else
        VoegHerhaaldToe(r, QLatin1Char(' '), 3);
    VoegVasteRecordTekstToe(r, kassamerk::Weda(), a.Omschrijving, 24);
    VoegHerhaaldToe(r, QLatin1Char(' '), 48);
    centen(r, "00000000", a.Verkoopprijs);
    VoegHerhaaldToe(r, QLatin1Char('0'), 34);
    uit << r;

    r = record("L350");
    kode(r);
    r += EenheidCode(kassamerk::Weda(), a.Eenheid, a.NegPlu);
    nul(r, "000000", a.DagenHoudbaar);
    nul(r, "000000", a.DagenHoudbaar);
    r += QLatin1StringView("000000");
    nul(r, "00000", a.Tarra);
    r += QLatin1StringView("00");
    nul(r, "00", a.BarcodeSoort);
    r += QLatin1StringView("0000");
    nul(r, "0000", a.ArtikelgroepKassa);
    r += BtwCode(kassamerk::Weda(), a.Btw);
    VoegHerhaaldToe(r, QLatin1Char('0'), 80);
    uit << r;

    // An article without a barcode gets no AS50 record, while L250, L350 and L550 are written for
    // every article.
    if (!a.Barcode.isEmpty()) {
        r = record("AS50");
        kode(r);
        VoegVasteRecordTekstToe(r, kassamerk::Weda(), a.Barcode, 13);
        VoegHerhaaldToe(r, QLatin1Char('0'), 105);
        uit << r;
    }
    const QStringList etiket = EtiketRegels(a.Etiket);
    int nr = 0;
    // Only the first five label lines are looked at, empty ones included.
    for (int i = 0; i < qMin(int(etiket.size()), 5); ++i)
        if (!etiket.at(i).isEmpty()) {
            r = record("X450");
            kode(r);
            // The number counts the records written, not the position in the label: with the
            // second of three lines empty, the third gets 02. The TEC lines keep the position
            // instead.
            nul(r, "00", qint64(++nr));
            VoegRecordTekstToe(r, kassamerk::Weda(), etiket.at(i));
            r += QChar(0x1B);
            uit << r;
        }

    // This record is written without tiers too; its prices and quantities are then zeros.
    r = record("L550");
    kode(r);
    centen(r, "00000000", a.KantelPrijs1);
    nul(r, "000000", a.KantelAantal1 * factor);
    centen(r, "00000000", a.KantelPrijs2);
    nul(r, "000000", a.KantelAantal2 * factor);
    VoegHerhaaldToe(r, QLatin1Char('0'), 90);
    uit << r;
    return uit;
}

bool SchrijfWedaPlu(const QString& bestand, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                    pel::db::DataSet& artGpnK) {
    // Makes the groups go out once, ahead of the first eligible article. A walk without eligible
    // articles writes no groups.
    bool groepenGeschreven = false;
    return SchrijfPluBestand(bestand, mutaties, aanvArt, [&](const PluArtikel& a, const auto& preset) {
        QStringList regels;
        // exchange returns the old value and sets the flag in one step. Reading the groups moves
        // the cursor of artGpnK in the middle of the walk, so it must be another data set than
        // mutaties.
        if (!std::exchange(groepenGeschreven, true))
            regels = WedaGroepRecords(artGpnK);
        regels += WedaPluRecords(a, preset);
        return regels;
    });
}

// ---------------------------------------------------------------------------------------------
// Mettler

namespace {

// The conversion fails on an empty text, on letters and on a number too large for 64 bits, and the
// PLU then takes the barcode's place: "8710" gives "0000000008710", an empty barcode with PLU 42
// gives "0000000000042".
QString mettlerBarcode(const PluArtikel& a) {
    bool getal = false;
    const qint64 nummer = a.Barcode.trimmed().toLongLong(&getal);
    return nul("0000000000000", getal ? nummer : a.Kode);
}

// The minus sign takes the place of one digit, so the field stays five wide: 5 gives "00005" and
// -5 gives "-0005".
QString mettlerRetour(const std::optional<double>& retour) {
    if (!retour || *retour == 0)
        return QStringLiteral("00000");
    if (*retour > 0)
        return nul("00000", *retour);
    return QStringLiteral("-") + nul("0000", -*retour);
}

// Label line 1 when filled, then each later filled line after the byte 0xD2.
QString mettlerTekst(const QStringList& etiket) {
    QString tekst;
    for (int i = 0; i < etiket.size(); ++i) {
        const QString regel = RecordTekst(kassamerk::Mettler(), etiket.at(i));
        if (regel.isEmpty())
            continue;
        // The test is on the line's position and not on whether text came before it, so a label
        // with an empty first line starts with the separator.
        if (i > 0)
            tekst += QChar(0xD2);
        tekst += regel;
    }
    return tekst;
}

} // namespace

QStringList MettlerPluRecords(const PluArtikel& a, const PluKassa& kassa, const std::optional<qint64>& preset,
                              bool* etiketTeLang) {
    // The key that every record of the article carries: department 1 and PLU 42 give
    // "0000000100000042".
    QString kop = QStringLiteral("0000");
    nul(kop, "0000", kassa.Afdeling);
    kop += QLatin1StringView("00");
    nul(kop, "000000", a.Kode);
    const QString btw = BtwCode(kassamerk::Mettler(), a.Btw);
    QStringList uit;
    QString v = MettlerRecord(207, kop);
    v.reserve(256);
    v += mettlerBarcode(a);
    VoegVasteRecordTekstToe(v, kassamerk::Mettler(), a.Omschrijving, 100);
    v += MettlerTeken(a.NegPlu);
    centen(v, "0000000", a.Verkoopprijs);
    v += QLatin1StringView("00000000");
    v += btw;
    v += btw;
    v += QLatin1StringView("000000000000");
    v += QLatin1Char('+');
    centen(v, "0000000", a.KantelPrijs1);
    v += QLatin1Char('+');
    centen(v, "0000000", a.KantelPrijs2);
    nul(v, "00000000", a.KantelAantal1);
    nul(v, "00000000", a.KantelAantal2);
    nul(v, "0000", a.ArtikelgroepKassa);
    v += QLatin1StringView("00");
    // The last argument is true for preset 1 only; a missing preset compares as unequal and gives
    // false.
    v += EenheidCode(kassamerk::Mettler(), a.Eenheid, a.NegPlu, preset == 1);
    v += QLatin1StringView("000000000");
    uit << v;
    // A return price of 0 that is filled in also leads to this record, since the optional is
    // tested for having a value. It is then written as "00000", the same as an empty one.
    if (a.DagenHoudbaar != 0 || a.RetourPrijs) {
        QString r = MettlerRecord(208, kop);
        r.reserve(160);
        nul(r, "00", a.EtiketFormaat.value_or(0));
        VoegHerhaaldToe(r, QLatin1Char('0'), 36);
        r += mettlerRetour(a.RetourPrijs);
        nul(r, "000", a.DagenHoudbaar);
        nul(r, "000", a.DagenHoudbaar);
        VoegHerhaaldToe(r, QLatin1Char('0'), 59);
        uit << r;
    }
    const QString tekst = mettlerTekst(EtiketRegels(a.Etiket));
    // The label has room for 1350 characters, three parts of 450. A longer text is left out whole
    // instead of being cut, and the flag tells the caller so.
    if (etiketTeLang)
        *etiketTeLang = tekst.size() >= 1351;
    if (!tekst.isEmpty() && tekst.size() < 1351) {
        // A text of 1000 characters gives the parts 0, 1 and 2 with 450, 450 and 100 characters;
        // one of exactly 900 gives two. Only the last part is trimmed, because a space at the edge
        // of an earlier part belongs to the running text.
        for (int deel = 0; deel * 450 < tekst.size(); ++deel) {
            const bool laatste = (deel + 1) * 450 >= tekst.size();
            const QString stuk = tekst.mid(deel * 450, 450);
            uit << MettlerRecord(209, kop + QString::number(deel) + (laatste ? stuk.trimmed() : stuk));
        }
    }
    return uit;
}

bool SchrijfMettlerPlu(const QString& bestand, pel::db::DataSet& mutaties, pel::db::DataSet* aanvArt,
                       const PluKassa& kassa, QList<qint64>* nietHeel) {
    return SchrijfPluBestand(bestand, mutaties, aanvArt, [&](const PluArtikel& a, const auto& preset) {
        bool teLang = false;
        QStringList records = MettlerPluRecords(a, kassa, preset, &teLang);
        // The article's other records are still written; its code is noted for the caller because
        // the label is missing from them.
        if (teLang && nietHeel)
            nietHeel->append(a.Kode);
        return records;
    });
}

// ---------------------------------------------------------------------------------------------
// Macchi and CAS

bool HeeftPluVoorKassa(pel::db::DataSet& mutaties) {
    // Walks the whole table with a writer that does nothing, without stopping at the first
    // eligible record, so it costs a full pass.
    return LoopPluMutaties(mutaties, [](const PluArtikel&) {});
}
