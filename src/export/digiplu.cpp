/*
 * Turns changed articles into files for two drivers: records with fixed places for the older one,
 * and lines of tagged fields, each closed by the byte 1F, for the newer one. The record builders
 * are templates over their target and share the barcode and label text helpers. DigiPluBestanden
 * can keep the bytes of the last file per driver with a key of the settings used, so that a next
 * till with the same key gets a copy without a new pass over the mutations. The newer driver's
 * copy may get another machine number on the way. The free functions do a single export and keep
 * nothing.
 */
#include "export/digiplu.h"

#include "core/hulpfuncties.h"
#include "export/kassamerken.h"
#include "export/uitwisseling.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QTemporaryFile>

#include <cmath>
#include <cstring>

namespace {

using pluveld::centen;
using pluveld::nul;

// The barcode's kind and number: the make's default unless Barcode is filled; a Barcode that is
// no whole number keeps the default number, while the kind still comes from BarcodeSoort.
struct Barcode {
    qint64 soort;
    std::optional<qint64> nummer; // none: the default

    // Appends the number: its own in the zero pattern, or the default, which is `voor`, the PLU
    // in four digits and `na`.
    template <typename Regel>
    void VoegToe(Regel& regel, const char* patroon, const PluArtikel& a, QLatin1StringView voor,
                 QLatin1StringView na) const {
        // For PLU 42 without a number of its own the older driver gets "28" + "0042" + "0000000",
        // which is 13 digits, just as wide as its pattern; the newer one gets 15 in the same way.
        if (nummer) {
            nul(regel, patroon, *nummer);
            return;
        }
        regel += voor;
        nul(regel, "0000", a.Kode);
        regel += na;
    }
};

Barcode barcodeVan(const PluArtikel& a, qint64 soort) {
    Barcode b{soort, std::nullopt};
    const QString tekst = a.Barcode.trimmed();
    if (tekst.isEmpty())
        return b;
    b.soort = a.BarcodeSoort;
    bool goed = false;
    const qint64 getal = tekst.toLongLong(&goed);
    // toLongLong would read "+8712" as 8712; a text with a plus sign is not taken as a number
    // here, so the default number stays.
    if (goed && !tekst.startsWith(QLatin1Char('+')))
        b.nummer = getal;
    return b;
}

// No value and 0 count alike. Callers may dereference the value once this has returned false.
bool leeg(const std::optional<double>& w) {
    return !w || *w == 0;
}

// The lines of the label text that the records take (both drivers at most twelve), as views of it.
struct Etiket {
    static constexpr int kMax = 12;
    QStringView regels[kMax];
    int aantal; // the text's lines, counted up to kMax + 1

    // The lines point into `tekst`, which must therefore outlive this object unchanged; a
    // temporary string would leave them dangling.
    explicit Etiket(const QString& tekst) : aantal(EtiketRegels(tekst, regels, kMax)) {}
    // aantal can be 13 while there are only 12 views, hence the limit. A line that is not there
    // reads as empty.
    QStringView value(int i) const { return i < qMin(aantal, kMax) ? regels[i] : QStringView(); }
};

// A whole number as QString::number writes it.
template <typename Regel> void getal(Regel& regel, int waarde) {
    VoegHeelNulPatroonToe(regel, 0, waarde);
}

// Older driver: "+00" for none, "+" and the number when positive, the number with its sign when
// negative.
template <typename Regel> void retourTekstOud(Regel& v, const PluArtikel& a) {
    if (leeg(a.RetourPrijs)) {
        v += QLatin1StringView("+00");
        return;
    }
    if (*a.RetourPrijs > 0)
        v += QLatin1Char('+');
    nul(v, "00", *a.RetourPrijs);
}

// Lines 1 to 11 each followed by "^", line 12 as it is, further lines left out; fewer than 11
// lines are made up to eleven "^".
template <typename Regel> void etiketOud(Regel& v, const Etiket& etiket) {
    // The result holds eleven "^" whatever the number of lines: three lines give three and the
    // second loop adds eight, while a twelfth line gets none behind it. When aantal is 13, this
    // loop still stops at the twelfth view.
    for (int i = 0; i < qMin(etiket.aantal, 12); ++i) {
        VoegRecordTekstToe(v, kassamerk::DigiOud(), etiket.regels[i]);
        if (i < 11)
            v += QLatin1Char('^');
    }
    for (int i = etiket.aantal; i < 11; ++i)
        v += QLatin1Char('^');
}

// The ART record of the older driver, into a text or straight into the file's bytes.
template <typename Regel>
void artRecord(Regel& v, const PluArtikel& a, const DigiKassa& kassa, const DigiPluInstellingen& inst) {
    const Etiket etiket(a.Etiket);
    const bool stuks = a.Stuks();
    // Without a filled Barcode, an article with Stuks() gets kind 3 and a number starting with 25,
    // any other kind 2 and 28.
    const Barcode bc = barcodeVan(a, stuks ? 3 : 2);
    // The fields follow each other without separators, so the order and width of each one count: a
    // field added, dropped or resized shifts all that come after it.
    v += QLatin1StringView("ART************WRI01");
    nul(v, "00", kassa.Afdeling);
    nul(v, "0000", a.Kode);
    v += EenheidCode(kassamerk::DigiOud(), a.Eenheid, a.NegPlu);
    VoegVasteRecordTekstToe(v, kassamerk::DigiOud(), a.Omschrijving, 30);
    // The three places of 30 characters are filled in either case, with label lines or with
    // spaces, so that the article group behind them keeps its place.
    for (int i = 0; i < 3; ++i) {
        if (inst.MetExtraOmschrijving())
            VoegVasteRecordTekstToe(v, kassamerk::DigiOud(), etiket.value(i), 30);
        else
            VoegHerhaaldToe(v, QLatin1Char(' '), 30);
    }
    nul(v, "0000", a.ArtikelgroepKassa);
    v += QLatin1StringView("0001");
    v += BtwCode(kassamerk::DigiOud(), a.Btw);
    nul(v, "0000", a.Tarra);
    nul(v, "00", bc.soort);
    bc.VoegToe(v, "0000000000000", a, stuks ? QLatin1StringView("25") : QLatin1StringView("28"),
               QLatin1StringView("0000000"));
    centen(v, "00000000", a.Verkoopprijs);
    v += QLatin1StringView("00000000");
    v += QLatin1StringView("00000000");
    nul(v, "00000000", a.KantelAantal1);
    centen(v, "00000000", a.KantelPrijs1);
    nul(v, "00000000", a.KantelAantal2);
    centen(v, "00000000", a.KantelPrijs2);
    retourTekstOud(v, a);
    nul(v, "000", a.DagenHoudbaar);
    v += QLatin1Char('1');
    v += QLatin1Char(IsNegPlu(kassamerk::DigiOud(), a.NegPlu) ? '1' : '0');
    v += QLatin1StringView("000000");
    v += QLatin1StringView("000");
    VoegVasteRecordTekstToe(v, kassamerk::DigiOud(), a.Omschrijving, 30);
    v += QLatin1StringView("0000000000000000000000000000000000000000"); // 40
    // The label text varies in length and so comes last, where it cannot shift another field.
    etiketOud(v, etiket);
}

// The newer driver's "0101" line, into a text or straight into the file's bytes.
template <typename Regel>
void pluRegel(Regel& r, const PluArtikel& a, const DigiKassa& kassa, const DigiPluInstellingen& inst) {
    const Etiket etiket(a.Etiket);
    const QString eenheid = EenheidCode(kassamerk::DigiNieuw(), a.Eenheid, a.NegPlu);
    const Barcode bc = barcodeVan(a, 5);
    // A missing code and one above 1 both become 1; 0 stays 0.
    const qint64 uurloon = !a.UurloonKode || *a.UurloonKode > 1 ? 1 : *a.UurloonKode;
    // Decides the fields PF to PJ together: either all five carry the quantity prices or all five
    // are zeros.
    const bool staffels = a.HeeftStaffels();

    // The machine number, the record code and the separator after it too.
    const int machine = int(kassa.MachineNr);
    // Machine 0 is written as 01. These first two characters are the ones that schrijfKopie
    // overwrites when a kept file is used for another machine.
    nul(r, "00", double(machine == 0 ? 1 : machine));
    r += QLatin1StringView("0101\x1F");
    // Each field: its tag, its value and the separator. Digits and codes go in as they are
    // written; texts are cleaned of the framing characters.
    const auto veld = [&](const char* label, auto&& waarde) {
        // Exactly two characters of the label are taken, so each tag passed in must be two long.
        r += QLatin1StringView(label, 2);
        waarde();
        r += QLatin1Char('\x1F');
    };
    const auto vast = [&](const char* label, const char* waarde) {
        veld(label, [&] { r += QLatin1StringView(waarde); });
    };
    const auto nulVeld = [&](const char* label, const char* patroon, auto waarde) {
        veld(label, [&] { nul(r, patroon, waarde); });
    };
    const auto centenVeld = [&](const char* label, const char* patroon, double bedrag) {
        veld(label, [&] { centen(r, patroon, bedrag); });
    };
    const auto tekst = [&](QStringView t) { VoegRecordTekstToe(r, kassamerk::DigiNieuw(), t); };
    nulVeld("AA", "000000", a.Kode);
    nulVeld("AB", "0000", kassa.Afdeling);
    veld("AD", [&] {
        r += eenheid;
        r += QLatin1Char(IsNegPlu(kassamerk::DigiNieuw(), a.NegPlu) ? '1' : '0');
        r += QLatin1StringView("01000010100000");
    });
    veld("AE", [&] {
        r += QLatin1Char('0');
        nul(r, "0", uurloon);
        r += QLatin1StringView("00000000000000");
    });
    vast("AF", "1111000000000110");
    nulVeld("BD", "00", bc.soort);
    veld("BG", [&] {
        bc.VoegToe(r, "000000000000000", a, QLatin1StringView("21"), QLatin1StringView("000000000"));
    });
    // The one field that can be missing. Since fields are found by their tag, leaving it out
    // shifts nothing.
    if (a.THTEtiket == QLatin1String("J"))
        nulVeld("CB", "000", a.DagenHoudbaar);
    // The field normally holds the days, but with Sm70 on "JA" it holds the return price: none
    // gives "000", 5 gives "005" and -5 gives "-05". The minus takes the place of one digit, hence
    // the shorter pattern.
    veld("CC", [&] {
        if (inst.Sm70 != QLatin1String("JA"))
            nul(r, "000", a.DagenHoudbaar);
        else if (leeg(a.RetourPrijs))
            r += QLatin1StringView("000");
        else if (*a.RetourPrijs > 0)
            nul(r, "000", *a.RetourPrijs);
        else {
            r += QLatin1Char('-');
            nul(r, "00", std::fabs(*a.RetourPrijs));
        }
    });
    nulVeld("DA", "0000", a.ArtikelgroepKassa);
    veld("DB", [&] { r += BtwCode(kassamerk::DigiNieuw(), a.Btw); });
    veld("EA", [&] {
        if (leeg(a.RetourPrijs)) {
            r += QLatin1StringView("+0000");
            return;
        }
        // The sign is written apart and the number without it, so 5 becomes "+0005" and -5 becomes
        // "-0005".
        r += *a.RetourPrijs > 0 ? QLatin1Char('+') : QLatin1Char('-');
        nul(r, "0000", std::fabs(*a.RetourPrijs));
    });
    nulVeld("GA", "00000000", a.Tarra);
    centenVeld("PB", "00000000", a.Verkoopprijs);
    centenVeld("PC", "00000000", a.TweedePrijs);
    vast("PF", staffels ? "021" : "000");
    vast("PG", staffels ? "1111111" : "0000000");
    vast("PH", staffels ? "0101201131122099" : "0000000000000000");
    vast("PI", staffels ? "00002359" : "00000000");
    veld("PJ", [&] {
        // With a unit code of one character both forms are 50 long: two times 6 + 6 + 11 + 1, and
        // the closing two zeros. A change to one form needs the same width in the other.
        if (!staffels) {
            r += QLatin1StringView("00000000000000000000000000000000000000000000000000"); // 50
            return;
        }
        nul(r, "000000", a.KantelAantal1);
        centen(r, "000000", a.KantelPrijs1);
        r += QLatin1StringView("00000000000");
        r += eenheid;
        nul(r, "000000", a.KantelAantal2);
        centen(r, "000000", a.KantelPrijs2);
        r += QLatin1StringView("00000000000");
        r += eenheid;
        r += QLatin1StringView("00");
    });
    // An article without a label format gets format 1, written as "0001".
    nulVeld("VH", "0000", a.EtiketFormaat.value_or(1));
    // The description with the extra lines, and the ingredient lines; the framing characters are
    // cleaned from the texts they hold.
    veld("TB", [&] {
        // Each further line starts with "~0", its font and six fixed digits. With fonts 3 and 2,
        // "Kaas" and an extra line "Jong" give "03000000Kaas~02010000Jong". Only the texts go
        // through the cleaning; the marks are added directly.
        r += QLatin1Char('0');
        getal(r, inst.OmschrijvingLettertype);
        r += QLatin1StringView("000000");
        tekst(a.Omschrijving);
        if (inst.MetExtraOmschrijving())
            for (int i = 0; i < 3; ++i)
                if (!etiket.value(i).isEmpty()) {
                    r += QLatin1StringView("~0");
                    getal(r, inst.ExtraOmschrijvingLettertype);
                    r += QLatin1StringView("010000");
                    tekst(etiket.value(i));
                }
    });
    // Takes at most the first six label lines. The first one is written even when empty, so the
    // field always has its opening; later empty lines are skipped with their "~0" and font. With
    // extra descriptions on, the first three lines appear both here and in TB.
    veld("WA", [&] {
        const auto kop = [&] {
            getal(r, inst.IngredientLettertype);
            r += QLatin1StringView("010000");
        };
        r += QLatin1Char('0');
        kop();
        tekst(etiket.value(0));
        for (int i = 1; i < 6; ++i)
            if (!etiket.value(i).isEmpty()) {
                r += QLatin1StringView("~0");
                kop();
                tekst(etiket.value(i));
            }
    });
}

} // namespace

QStringList DigiOudKopRecords(const DigiKassa& kassa, const QList<DigiHoofdgroep>& groepen) {
    const QString afd = nul("00", kassa.Afdeling);
    QStringList r{
        UnivDriverRecord(QStringLiteral("AFDELING"), QStringLiteral("WRI01"),
                         afd + VasteTekst(QStringLiteral("WINKEL"), 30)),
        UnivDriverRecord(QStringLiteral("BTW"), QStringLiteral("WRI011"), afd + QStringLiteral("0600")),
        UnivDriverRecord(QStringLiteral("BTW"), QStringLiteral("WRI012"), afd + QStringLiteral("1900")),
        UnivDriverRecord(QStringLiteral("BTW"), QStringLiteral("WRI013"), afd + QStringLiteral("0000")),
    };
    // The name is cleaned before it is brought to 30 characters; cleaning afterwards could make
    // the record shorter again.
    for (const DigiHoofdgroep& g : groepen)
        r << UnivDriverRecord(QStringLiteral("HOOFDGROEP"), QStringLiteral("WRI01"),
                              nul("000", g.Kode) + afd + QStringLiteral("1") +
                                  VasteTekst(RecordTekst(kassamerk::DigiOud(), g.Omschrijving), 30));
    return r;
}

QString DigiOudArtRecord(const PluArtikel& a, const DigiKassa& kassa, const DigiPluInstellingen& inst) {
    QString v;
    // Only spares the string from growing step by step; a longer record still fits.
    v.reserve(640);
    artRecord(v, a, kassa, inst);
    return v;
}

QString DigiNieuwPluRegel(const PluArtikel& a, const DigiKassa& kassa, const DigiPluInstellingen& inst) {
    QString r;
    r.reserve(512);
    pluRegel(r, a, kassa, inst);
    return r;
}

namespace {

// Joins the settings that shape the records, such as "2|JA|NEE|3|4|5" for department 2 and fonts
// 3, 4 and 5. A setting newly used in a record must be added here, or a kept file would be reused
// for a till that needs another one. The machine number is left out because SchrijfNieuw compares
// it itself.
QString instellingenSleutel(const DigiKassa& kassa, const DigiPluInstellingen& inst) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(kassa.Afdeling)
        .arg(inst.ExtraOmschrijving, inst.Sm70)
        .arg(inst.OmschrijvingLettertype)
        .arg(inst.ExtraOmschrijvingLettertype)
        .arg(inst.IngredientLettertype);
}

QString machineTekst(const DigiKassa& kassa) {
    return DigiDrvRegel(int(kassa.MachineNr), QString()).Tekst();
}

// A temporary file for the bytes of one export's file, or none when it cannot be made.
std::unique_ptr<QTemporaryFile> nieuweKopie() {
    auto kopie = std::make_unique<QTemporaryFile>();
    // Without a temporary file the export still goes on; the callers then pass a null pointer for
    // the copy.
    if (!kopie->open())
        return nullptr;
    return kopie;
}

// Writes the kept bytes into `uit` piece by piece; with `machine` (two characters) in place of the
// first two bytes of every line (every line ends in CR LF and holds neither byte inside: texts
// lose them). False when the copy cannot be read whole.
bool schrijfKopie(QTemporaryFile& kopie, UitwisselBestand& uit, const QString& machine = QString()) {
    // Without a machine number the bytes go over unchanged, with no search for line ends.
    if (machine.isEmpty())
        return uit.BytesVan(kopie, kopie.size());
    if (!kopie.seek(0))
        return false;
    const QByteArray nr = machine.toLatin1();
    // Lives outside the block loop because a line's start can be split: if a block ends after the
    // first of the two bytes, the count stays at 1 and the next block begins with the second.
    int vervangen = nr.isEmpty() ? 0 : 2; // bytes of the line's start still to replace
    QByteArray stuk(64 * 1024, Qt::Uninitialized);
    const qint64 grootte = kopie.size();
    for (qint64 gelezen = 0; gelezen < grootte;) {
        const qint64 n = kopie.read(stuk.data(), stuk.size());
        // The copy stopped before its stated size. Part of it may already be in `uit`, so on false
        // the callers write the file anew from the mutations.
        if (n <= 0)
            return false;
        gelezen += n;
        char* d = stuk.data();
        for (qsizetype i = 0; i < n && !nr.isEmpty();) {
            // With 2 still to go this takes nr[0], with 1 nr[1].
            while (vervangen > 0 && i < n)
                d[i++] = nr[2 - vervangen--];
            // Without a line end in the rest of the block the line runs on into the next one, and
            // nothing more needs replacing here. At the end of the block the search length is 0
            // and gives null as well.
            const char* eind = static_cast<const char*>(memchr(d + i, '\n', size_t(n - i)));
            if (!eind)
                break;
            i = eind - d + 1;
            vervangen = 2;
        }
        uit.Bytes(QByteArrayView(d, n));
    }
    return true;
}

} // namespace

DigiPluBestanden::DigiPluBestanden(bool onthouden) : onthouden_(onthouden) {}

// Destroying the kept copies needs the complete type QTemporaryFile, which is known here.
DigiPluBestanden::~DigiPluBestanden() = default;

bool DigiPluBestanden::SchrijfOud(const QString& bestand, pel::db::DataSet& mutaties, const DigiKassa& kassa,
                                  const QList<DigiHoofdgroep>& groepen, const DigiPluInstellingen& inst) {
    QString sleutel = instellingenSleutel(kassa, inst);
    // The main groups stand in the header records, so a changed code or name must lead to a new
    // file.
    for (const DigiHoofdgroep& g : groepen)
        sleutel += QLatin1Char('|') + QString::number(g.Kode) + QLatin1Char('=') + g.Omschrijving;
    // The key says nothing about the mutations themselves: an object that keeps files must be used
    // for one unchanged set of them. A copy that cannot be read falls through to a full run.
    if (oud_ && oud_->sleutel == sleutel) {
        UitwisselBestand uit(bestand);
        if (schrijfKopie(*oud_->bytes, uit)) {
            uit.Sluit();
            return oud_->gevonden;
        }
    }
    // The old copy goes first, so that a run that fails halfway leaves nothing behind to reuse.
    oud_.reset();
    Inhoud inhoud{sleutel, QString(), onthouden_ ? nieuweKopie() : nullptr, false};
    UitwisselBestand uit(bestand, inhoud.bytes.get());
    bool kop = false;
    inhoud.gevonden = LoopPluMutaties(mutaties, [&](const PluArtikel& a) {
        // The header waits for the first article, so a run without articles writes no header
        // records either.
        if (!kop) {
            uit.Regels(DigiOudKopRecords(kassa, groepen));
            kop = true;
        }
        uit.Regel(DigiOudArtRecord(a, kassa, inst));
    });
    uit.Sluit();
    // Read before the move below, after which inhoud must no longer be relied on.
    const bool gevonden = inhoud.gevonden;
    if (uit.KopieVolledig())
        oud_ = std::move(inhoud);
    return gevonden;
}

bool DigiPluBestanden::SchrijfNieuw(const QString& driverPad, pel::db::DataSet& mutaties,
                                    const DigiKassa& kassa, const DigiPluInstellingen& inst) {
    const QString sleutel = instellingenSleutel(kassa, inst);
    const QString machine = machineTekst(kassa);
    const QString send = KortPad(driverPad + QStringLiteral("\\in\\Send.dat"));
    bool gevonden = false;
    bool geschreven = false;
    // Numbers are overwritten in place, so a copy for another machine needs two characters on both
    // sides: 07 can become 12, but 123 needs a new run. The same number is fine at any length.
    if (nieuw_ && nieuw_->sleutel == sleutel &&
        (nieuw_->machine == machine || (nieuw_->machine.size() == 2 && machine.size() == 2))) {
        UitwisselBestand uit(send);
        if (schrijfKopie(*nieuw_->bytes, uit, nieuw_->machine == machine ? QString() : machine)) {
            uit.Sluit();
            gevonden = nieuw_->gevonden;
            geschreven = true;
        }
    }
    if (!geschreven) {
        nieuw_.reset();
        Inhoud inhoud{sleutel, machine, onthouden_ ? nieuweKopie() : nullptr, false};
        UitwisselBestand uit(send, inhoud.bytes.get());
        inhoud.gevonden = LoopPluMutaties(mutaties, [&](const PluArtikel& a) {
            uit.Regel(DigiNieuwPluRegel(a, kassa, inst));
        });
        uit.Sluit();
        gevonden = inhoud.gevonden;
        if (uit.KopieVolledig())
            nieuw_ = std::move(inhoud);
    }
    // Made empty, and only after Send.dat has been closed, whether that was copied or newly
    // written; it is also made when there were no mutations.
    UitwisselBestand(KortPad(driverPad + QStringLiteral("\\in\\start.dat"))).Sluit();
    return gevonden;
}

bool SchrijfDigiOudPlu(const QString& bestand, pel::db::DataSet& mutaties, const DigiKassa& kassa,
                       const QList<DigiHoofdgroep>& groepen, const DigiPluInstellingen& inst) {
    return DigiPluBestanden(false).SchrijfOud(bestand, mutaties, kassa, groepen, inst);
}

bool SchrijfDigiNieuwPlu(const QString& driverPad, pel::db::DataSet& mutaties, const DigiKassa& kassa,
                         const DigiPluInstellingen& inst) {
    return DigiPluBestanden(false).SchrijfNieuw(driverPad, mutaties, kassa, inst);
}

// Walks the whole table and leaves it at its end, so a caller that needs its current record must
// restore that. An empty Kode becomes 0, and the groups keep the table's order.
QList<DigiHoofdgroep> LeesDigiHoofdgroepen(pel::db::DataSet& artGpnK) {
    QList<DigiHoofdgroep> groepen;
    for (artGpnK.first(); !artGpnK.eof(); artGpnK.next()) {
        const pel::db::Field& kode = artGpnK.fieldByName(QStringLiteral("Kode"));
        groepen.append({kode.isNull() ? 0 : kode.asInteger(),
                        artGpnK.fieldByName(QStringLiteral("Omschrijving")).asString()});
    }
    return groepen;
}
