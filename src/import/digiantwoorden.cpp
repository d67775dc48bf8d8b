/*
 * Turns the answer files of the two DIGI drivers into rows of the day tables and into running
 * store totals. For the older driver one character of a line picks the booking function; for the
 * newer one a four-character code does, and the tags are parsed only after that. The rows per key
 * go through VervangTotaalRij, while store figures add up in v.WinkelTotalen until the whole file
 * is read. In the newer driver's first pass a line that is no total goes on to the transaction
 * booking, and the second pass must follow it because it restarts the same reader.
 */
#include "import/digiantwoorden.h"

#include "import/digibonnen.h"


namespace {

// --- older driver

// The columns of one answer line.
struct UnivRegel {
    QString teken;     // 38
    QString bedrag;    // 39-49, cents
    QString gewicht;   // 50-61, grams
    QString stuks;     // 62-73
    // Its unit depends on the kind of line: univPlu divides it by 100, the clerk, hour and
    // department lines take it as it stands.
    QString vierde;    // 74-85
};

// The order in the braces must follow the fields of UnivRegel. They are all QString, so two
// swapped columns would still compile.
UnivRegel univKolommen(const QString& regel) {
    return {VastVeld(regel, 38, 1), VastVeld(regel, 39, 11), VastVeld(regel, 50, 12), VastVeld(regel, 62, 12),
            VastVeld(regel, 74, 12)};
}

// Columns that lie wholly beyond the line's end read as 0; a figure cut by the line's end is read
// as far as it reaches.
double getal(const QString& tekst) {
    return tekst.isEmpty() ? 0 : LeesGetal(tekst);
}

// PLU, clerk and hour lines: "-" makes the amount negative, anything else leaves it positive.
double univBedrag(const UnivRegel& r) {
    // The sign has a column of its own: 00000001250 with "-" becomes -1250 / 100 = -12.50, with
    // any other character 12.50.
    const double centen = getal(r.bedrag);
    return (r.teken == u"-" ? -centen : centen) / 100.0;
}

// Nothing is caught here: a KassaRegelFout on the PLU number leaves the function before a row is
// touched.
void univPlu(KassaVerwerking& v, const QString& regel) {
    const qint64 plu = LeesGeheel(VastVeld(regel, 4, 4));
    const UnivRegel r = univKolommen(regel);
    const double bedrag = univBedrag(r);
    // From grams to thousands of grams: 000000001250 becomes 1.25.
    const double gewicht = getal(r.gewicht) / 1000.0;
    const double stuks = getal(r.stuks);
    const double klanten = getal(r.vierde) / 100.0;
    VervangTotaalRij(v.KasDgOmzTable, v.LeesDatum, QStringLiteral("ArtNr"), plu,
                     {{"Omzet", bedrag}, {"Gewicht", gewicht}, {"Stuks", stuks}, {"OmzetKlanten", klanten}},
                     NulToets::Beide);
}

void univBediende(KassaVerwerking& v, const QString& regel) {
    qint64 bediende = 0;
    try {
        // Only the clerk number is guarded. The figures are read after the try block, so an error
        // in one of them still reaches the caller.
        bediende = LeesGeheel(VastVeld(regel, 4, 4));
    } catch (const KassaRegelFout&) {
        return; // a clerk line without a clerk number is passed over entirely
    }
    const UnivRegel r = univKolommen(regel);
    const double bedrag = univBedrag(r);
    const double gewicht = getal(r.gewicht) / 1000.0;
    // On a clerk line this column counts transactions; it is stored in the field "Stuks" all the
    // same.
    const double transacties = getal(r.stuks);
    const double klanten = getal(r.vierde);
    VervangTotaalRij(v.KasDgBedTable, v.LeesDatum, QStringLiteral("BedNr"), bediende,
                     {{"Omzet", bedrag}, {"Gewicht", gewicht}, {"Stuks", transacties}, {"OmzetKlanten", klanten}},
                     NulToets::Beide);
    // An ordinary reading takes the store's customers from the clerk lines; univAfdeling adds them
    // only when WinkeltotaalModus is set. Dropping that condition would count them from two
    // sources.
    v.WinkelTotalen.Klanten += klanten;
    v.WinkelTotalen.Transacties += transacties;
}

// Hour lines leave WinkelTotalen alone: turnover, pieces and weight come from the department
// lines, customers and transactions from the clerk lines.
void univUur(KassaVerwerking& v, const QString& regel) {
    const qint64 uur = LeesGeheel(VastVeld(regel, 4, 4)); // as the driver gives it, not shifted
    const UnivRegel r = univKolommen(regel);
    const double bedrag = univBedrag(r);
    const double gewicht = getal(r.gewicht) / 1000.0;
    const double stuks = getal(r.stuks);
    const double klanten = getal(r.vierde);
    VervangTotaalRij(v.KasDgUurTable, v.LeesDatum, QStringLiteral("Uur"), uur,
                     {{"Omzet", bedrag}, {"Gewicht", gewicht}, {"Stuks", stuks}, {"OmzetKlanten", klanten}},
                     NulToets::Beide);
}

// Department lines carry the store totals: "+" makes the amount positive, anything else negative.
void univAfdeling(KassaVerwerking& v, const QString& regel) {
    const UnivRegel r = univKolommen(regel);
    TWinkelTotalen& w = v.WinkelTotalen;
    // A column of only zeros is skipped unparsed. The amount is eleven wide and the others twelve,
    // so the literals differ in length. A column cut short by the line's end does not match and
    // goes through getal.
    if (r.bedrag != u"00000000000") {
        const double bedrag = getal(r.bedrag) / 100.0;
        w.Omzet += r.teken == u"+" ? bedrag : -bedrag;
    }
    if (r.stuks != u"000000000000")
        w.Stuks += getal(r.stuks);
    if (r.gewicht != u"000000000000")
        w.Gewicht += getal(r.gewicht) / 1000.0;
    if (v.WinkeltotaalModus && r.vierde != u"000000000000")
        w.Klanten += getal(r.vierde);
}

// --- newer driver

double teken(const QHash<QString, QString>& velden, const char* tag, int cijfers) {
    // The result is still in the tag's own unit; the caller divides.
    return DigiTekenWaarde(DigiWaarde(velden, QString::fromLatin1(tag)), cijfers);
}

double waarde(const QHash<QString, QString>& velden, const char* tag) {
    return LeesGetal(DigiWaarde(velden, QString::fromLatin1(tag)));
}

qint64 sleutel(const QHash<QString, QString>& velden, const char* tag) {
    return LeesGeheel(DigiWaarde(velden, QString::fromLatin1(tag)));
}

// A signed store total: its tag, its digits, the divisor of its unit and the total it adds to;
// the customers only in a store-total reading.
struct TekenVeld {
    // The last part of an entry is a pointer to member, so one loop in winkeltotalen can add to a
    // different total for each tag.
    const char* tag;
    int cijfers;
    double deler;
    double TWinkelTotalen::*totaal;
    bool alleenWinkeltotaal = false;
};

constexpr TekenVeld k0400[] = {
    {"AM", 6, 1, &TWinkelTotalen::ZegelAantal},   {"AL", 6, 100, &TWinkelTotalen::ZegelBedrag},
    {"AI", 6, 1, &TWinkelTotalen::KortingAantal}, {"AH", 6, 100, &TWinkelTotalen::KortingBedrag},
    {"AA", 8, 100, &TWinkelTotalen::Omzet},       {"AC", 6, 1, &TWinkelTotalen::Stuks},
    {"AB", 8, 1000, &TWinkelTotalen::Gewicht},    {"AD", 6, 1, &TWinkelTotalen::Klanten, true},
};
// The tags do not mean the same as in k0400: AD is the turnover here but the customers there, and
// AB and AC are likewise different figures. The two tables can't be merged.
constexpr TekenVeld k0401[] = {
    {"AD", 8, 100, &TWinkelTotalen::Omzet},
    {"AB", 6, 1, &TWinkelTotalen::Stuks},
    {"AC", 8, 1000, &TWinkelTotalen::Gewicht},
    {"AE", 6, 1, &TWinkelTotalen::Klanten, true},
};

template <size_t N>
void winkeltotalen(KassaVerwerking& v, const QHash<QString, QString>& f, const TekenVeld (&velden)[N]) {
    for (const TekenVeld& t : velden) {
        // A value of 12500 with divisor 1000 adds 12.5; a refund with a negative value lowers the
        // total.
        const double waarde = teken(f, t.tag, t.cijfers) / t.deler;
        if (!t.alleenWinkeltotaal || v.WinkeltotaalModus)
            v.WinkelTotalen.*t.totaal += waarde;
    }
}

// This wrapper and winkel0401 give the template the plain signature that the function pointer in
// BoekDigiDrvTotaal needs.
void winkel0400(KassaVerwerking& v, const QHash<QString, QString>& f) {
    winkeltotalen(v, f, k0400);
}

void winkel0401(KassaVerwerking& v, const QHash<QString, QString>& f) {
    winkeltotalen(v, f, k0401);
}

// No customer figure is read from this answer, so OmzetKlanten is written as a fixed 0.
void plu0404(KassaVerwerking& v, const QHash<QString, QString>& f) {
    const qint64 plu = sleutel(f, "AB");
    const double bedrag = waarde(f, "AF") / 100.0;
    const double stuks = waarde(f, "AG");
    const double gewicht = waarde(f, "AH") / 1000.0;
    VervangTotaalRij(v.KasDgOmzTable, v.LeesDatum, QStringLiteral("ArtNr"), plu,
                     {{"Omzet", bedrag}, {"Gewicht", gewicht}, {"Stuks", stuks}, {"OmzetKlanten", 0}},
                     NulToets::Beide);
}

void bediende0407(KassaVerwerking& v, const QHash<QString, QString>& f) {
    const qint64 bediende = sleutel(f, "AA");
    const double bedrag = waarde(f, "AB") / 100.0;
    const double gewicht = waarde(f, "AC") / 1000.0;
    const double stuks = waarde(f, "AD");
    const double klanten = waarde(f, "AE");
    VervangTotaalRij(v.KasDgBedTable, v.LeesDatum, QStringLiteral("BedNr"), bediende,
                     {{"Omzet", bedrag}, {"Gewicht", gewicht}, {"Stuks", stuks}, {"OmzetKlanten", klanten}},
                     NulToets::Beide);
    v.WinkelTotalen.Klanten += klanten; // in every mode, also when no row was written
    v.WinkelTotalen.Transacties += stuks;
}

void uur0406(KassaVerwerking& v, const QHash<QString, QString>& f) {
    // The newer driver's hour is converted by UurSleutel before it becomes the key, unlike the
    // hour in univUur.
    const qint64 uur = UurSleutel(int(sleutel(f, "AA")));
    const double bedrag = waarde(f, "AE") / 100.0;
    const double stuks = waarde(f, "AB");
    const double klanten = waarde(f, "AG");
    // The weight counts in the zero test only as the 0 it is written as.
    VervangTotaalRij(v.KasDgUurTable, v.LeesDatum, QStringLiteral("Uur"), uur,
                     {{"Omzet", bedrag}, {"Gewicht", 0}, {"Stuks", stuks}, {"OmzetKlanten", klanten}},
                     NulToets::Beide);
}

} // namespace

void LeesUnivDriverAntwoord(KassaVerwerking& v, KassaBestandLezer& lezer) {
    QString regel;
    while (lezer.VolgendeRegel(regel)) {
        // A kind other than 1 to 4 is passed over without an error.
        const QString soort = VastVeld(regel, 3, 1);
        if (soort == u"1")
            univPlu(v, regel);
        else if (soort == u"2")
            univAfdeling(v, regel);
        else if (soort == u"3")
            univBediende(v, regel);
        else if (soort == u"4")
            univUur(v, regel);
    }
    // Only after the loop, since department and clerk lines may add to the totals up to the last
    // line.
    SchrijfWinkelTotalen(v, false);
}

bool BoekDigiDrvTotaal(KassaVerwerking& v, const QString& regel) {
    // The code takes indexes 3 to 6, so a line needs at least seven characters.
    if (regel.size() < 7)
        return false;
    const QString code = regel.mid(3, 4);
    // The function is chosen first and the tags parsed afterwards, so a receipt line costs no
    // parsing here.
    void (*boek)(KassaVerwerking&, const QHash<QString, QString>&) = nullptr;
    if (code == u"0400")
        boek = winkel0400;
    else if (code == u"0401")
        boek = winkel0401;
    else if (code == u"0404")
        boek = plu0404;
    else if (code == u"0407")
        boek = bediende0407;
    else if (code == u"0406")
        boek = uur0406;
    else
        return false;
    QHash<QString, QString> velden;
    if (!DigiVelden(regel, v.MachineNummer, code, velden))
        return false; // another machine
    boek(v, velden);
    return true;
}

void DigiDrvEerstePassage(KassaVerwerking& v, KassaBestandLezer& lezer) {
    QString regel;
    // Lives across the lines, because an item line depends on the start and header before it. It
    // begins as left out, so items ahead of the first receipt start are not booked.
    DigiBonStaat bon;
    while (lezer.VolgendeRegel(regel)) {
        if (BoekDigiDrvTotaal(v, regel))
            continue;
        BoekDigiDrvTransactie(v, bon, regel);
    }
    // With the buffer each receipt is booked under its own day by the transaction route, so the
    // sums gathered here are not written as a row.
    if (v.Instellingen.DigiRealTimeBuffer != u"JA")
        SchrijfWinkelTotalen(v, true);
}

void LeesDigiDrvAntwoorden(KassaVerwerking& v, KassaBestandLezer& lezer) {
    for (pel::db::Table* t : {&v.KasBnHfdTable, &v.KasBnRglTable, &v.KasDgAfrTable})
        t->open();
    DigiDrvEerstePassage(v, lezer);
    // Closed before the second pass, which opens the two receipt tables itself; payments are
    // booked in the first pass only.
    for (pel::db::Table* t : {&v.KasDgAfrTable, &v.KasBnRglTable, &v.KasBnHfdTable})
        t->close();
    // The second pass over the file from its start: the flagged receipts, then the orders.
    DigiDrvCorrectiePassage(v, lezer);
}
