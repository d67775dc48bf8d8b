/*
 * Stores the receipts in the newer driver's transaction lines and books the ordinary ones, in two
 * passes that each carry a DigiBonStaat from line to line. A start line resets that state and
 * decides whether the receipt is kept; a header line fills in clerk, scale, total and payments;
 * the item lines after it use those values, so lines must be taken in file order. The first pass
 * books and stores, the second stores the flagged receipts with their status and then has the
 * orders made. The key of date, time, scale and number identifies a receipt throughout and keeps a
 * processed one from being booked again.
 */
#include "import/digibonnen.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The five payments of a receipt header: method, count, amount.
const char* const kBetalingen[5][3] = {
    {"DA", "DB", "DC"}, {"DF", "DG", "DH"}, {"DK", "DL", "DM"}, {"DP", "DQ", "DR"}, {"DU", "DV", "DW"},
};

// The AF positions of the receipts that the first pass leaves out.
const int kWeggelatenPosities[] = {1, 2, 6, 11, 12, 13};

// The statuses of the second pass by AF position, in the order they are tested (a later one wins).
const std::pair<int, const QString*> kStatussen[] = {
    {1, &kBonVerwijderd},      {2, &kBonVerwijderd}, {6, &kBonGeenRegistratie},
    {11, &kBonDataIncompleet}, {12, &kBonTraining},  {13, &kBonVoorverpak},
};

// Cents to whole units: 1995 gives 19.95. The helpers below differ in divisor and in the digit
// count they pass on: eight for amounts, weights and pieces, six for counts.
double bedrag(const DigiTransactie& t, const char* tag) {
    return DigiTekenWaarde(t.waarde(tag), 8) / 100.0;
}
double gewicht(const DigiTransactie& t, const char* tag) {
    return DigiTekenWaarde(t.waarde(tag), 8) / 1000.0;
}
double stuks(const DigiTransactie& t, const char* tag) {
    return DigiTekenWaarde(t.waarde(tag), 8);
}
double telling(const DigiTransactie& t, const char* tag) {
    return DigiTekenWaarde(t.waarde(tag), 6);
}
qint64 nummer(const DigiTransactie& t, const char* tag) {
    return LeesGeheel(t.waarde(tag));
}

// Compares text, not a number: "0" matches, "000000" does not. LeesDigiTransactie has already
// turned empty values into "0".
bool isNul(const DigiTransactie& t, const char* tag) {
    return t.waarde(tag) == u"0";
}

// Whether the line starts a receipt: SM70 scales by a clerk, the others by a line without an
// item's date and time.
bool bonStart(const KassaVerwerking& v, const DigiTransactie& t) {
    // On an SM70 the start is the header itself, because a filled AD also sends the line down the
    // header branch of both passes.
    return v.Instellingen.DigiSm70 == u"JA" ? !isNul(t, "AD") : isNul(t, "az");
}

// Throws when the text is no date and time, so no key is made with an invalid one. Seconds are 00:
// receipts of the same minute differ only by scale and number.
BonSleutel sleutelVan(const QString& datumTijd, qint64 schaal, qint64 bonnr) {
    const QDateTime dt = DigiDatumTijd(datumTijd);
    return {dt.date(), dt.time(), schaal, bonnr};
}

// The stamps of a header: BJ and BK, replaced by each payment in stamps (the last one wins).
void zegels(const DigiTransactie& t, DigiBonStaat& s, const QStringList& zegelMethoden) {
    s.ZegelBedrag = bedrag(t, "BJ");
    s.ZegelAantal = telling(t, "BK");
    for (const auto& b : kBetalingen) {
        // The method is compared as text, so each spelling that should count must be in the list.
        if (zegelMethoden.contains(t.waarde(b[0]))) {
            s.ZegelBedrag = bedrag(t, b[2]);
            s.ZegelAantal = telling(t, b[1]);
        }
    }
}

// Whether a receipt of this key was processed by an earlier reading (looked up once per key).
bool alVerwerkt(KassaVerwerking& v, DigiBonStaat& s, const BonSleutel& sleutel) {
    // The lines of one receipt share a key, so the table is asked once. Keeping the answer also
    // means that storing the receipt's first item can't change the outcome for its later ones.
    if (!s.Gecontroleerd || !(*s.Gecontroleerd == sleutel)) {
        s.Gecontroleerd = sleutel;
        s.AlVerwerkt = BonVerwerkt(v, sleutel);
    }
    return s.AlVerwerkt;
}

// Adds a payment to KasDgAfr.db of the receipt's day.
void boekBetaling(KassaVerwerking& v, const QDate& datum, qint64 methode, double aantal, double bedrag) {
    pel::db::Table& t = v.KasDgAfrTable;
    if (t.locate(QStringLiteral("Datum;AfrekenWijze"), QVariantList{datum, methode})) {
        // This adds to the row instead of replacing it, so a receipt must pass alVerwerkt first;
        // otherwise a buffer delivered twice would count its payments twice.
        t.edit();
        t.fieldByName(QStringLiteral("Aantal"))
            .setAsFloat(t.fieldByName(QStringLiteral("Aantal")).asFloat() + aantal);
        t.fieldByName(QStringLiteral("Bedrag"))
            .setAsFloat(t.fieldByName(QStringLiteral("Bedrag")).asFloat() + bedrag);
    } else {
        t.insert();
        t.fieldByName(QStringLiteral("Datum")).setAsDate(datum);
        t.fieldByName(QStringLiteral("AfrekenWijze")).setAsInteger(methode);
        t.fieldByName(QStringLiteral("Bedrag")).setAsFloat(bedrag);
        t.fieldByName(QStringLiteral("Aantal")).setAsFloat(aantal);
    }
    // Completes either branch, the edit as well as the insert.
    t.post();
}

// The receipt start of the first pass.
void eersteStart(KassaVerwerking& v, DigiBonStaat& s, const DigiTransactie& t) {
    const bool sm70 = v.Instellingen.DigiSm70 == u"JA";
    // "0" means not known yet: the header's AC fills it, or the az of the first item when no
    // header did.
    s.DatumTijd = sm70 ? t.waarde("AC") : QStringLiteral("0");
    s.Weggelaten = false;
    s.KlantBon = false;
    s.RegelTeller = 0;
    s.Klant = 0;
    s.Bediende = 0;
    s.Transacties = s.ZegelBedrag = s.ZegelAantal = s.Korting = s.KortingAantal = s.Kontant = s.NietKontant =
        0;
    s.Weggelaten = isNul(t, "AB");
    // These are the same six positions as in kStatussen, so a flagged receipt is left for the
    // second pass. Change the two lists together.
    for (int p : kWeggelatenPosities)
        s.Weggelaten = s.Weggelaten || t.vlag("AF", p) == u'1';
    // A customer receipt takes its scale and total here, because BoekDigiDrvTransactie does not
    // call eersteKop for it.
    if (t.vlag("AF", 5) == u'1') {
        s.KlantBon = true;
        s.Klant = nummer(t, "AE");
        s.Bediende = 0;
        s.Schaal = nummer(t, "AB");
        s.Totaal = bedrag(t, "AJ");
    }
    // One customer's rule: its machine 2 passes on only the receipts of a customer.
    if (v.Instellingen.DigiKelmaris == u"JA" && v.MachineNummer == 2 && !(s.KlantBon && s.Klant != 0))
        s.Weggelaten = true;
}

// The header of an ordinary receipt: its store totals on the reading day, and its payments.
void eersteKop(KassaVerwerking& v, DigiBonStaat& s, const DigiTransactie& t) {
    const BonSleutel sleutel = sleutelVan(t.waarde("AC"), nummer(t, "AB"), nummer(t, "AA"));
    // Checked before any total, payment or state changes, so a receipt read earlier leaves no
    // trace; Weggelaten then makes its item lines pass as well.
    if (alVerwerkt(v, s, sleutel)) {
        s.Weggelaten = true;
        return;
    }
    // Goes with the header values to BoekBonRegel, to tell the first item of a receipt from the
    // rest.
    s.EersteRegel = true;
    s.DatumTijd = t.waarde("AC");
    s.Bediende = nummer(t, "AD");
    s.Schaal = nummer(t, "AB");
    TWinkelTotalen& w = v.WinkelTotalen;
    // The buffer can hold receipts of other days. Those still get their payments and items on
    // their own date, but stay out of the store totals of this reading.
    const bool leesDag = sleutel.Datum == v.LeesDatum;
    if (leesDag)
        w.Klanten += 1;
    s.Totaal = bedrag(t, "AJ");
    s.Transacties = LeesGetal(t.waarde("AH"));
    zegels(t, s, {QStringLiteral("07"), QStringLiteral("000007")});
    s.Korting = bedrag(t, "AL");
    // A receipt with a discount counts as one, whatever the amount: AL 250 gives 2.50 and a count
    // of 1.
    s.KortingAantal = s.Korting != 0 ? 1 : 0;
    if (leesDag) {
        w.Transacties += s.Transacties;
        w.ZegelBedrag += s.ZegelBedrag;
        w.ZegelAantal += s.ZegelAantal;
        w.KortingBedrag += s.Korting;
        w.KortingAantal += s.KortingAantal;
    }
    s.Kontant = s.NietKontant = 0;
    for (const auto& b : kBetalingen) {
        // An unused payment slot reads as 0 and is skipped; the loop goes on, as a later slot may
        // be filled.
        const qint64 methode = nummer(t, b[0]);
        if (methode == 0)
            continue;
        const double aantal = telling(t, b[1]);
        const double geld = bedrag(t, b[2]);
        boekBetaling(v, sleutel.Datum, methode, aantal, geld);
        // With 10.00 on method 98, 2.00 on 7 and 7.50 on another method, Kontant becomes 10.00 and
        // NietKontant 7.50. Method 7, the stamps, counts in neither, though all three are booked
        // in KasDgAfr.
        if (methode == 98 || methode == 99)
            s.Kontant += geld;
        else if (methode != 7)
            s.NietKontant += geld;
    }
}

// An item line of an ordinary receipt into the day tables.
void eersteItem(KassaVerwerking& v, DigiBonStaat& s, const DigiTransactie& t) {
    // Date and time come from the receipt, not from the item line, so its items all fall in the
    // same day and hour.
    const QDateTime dt = DigiDatumTijd(s.DatumTijd);
    BonKopWaarden kop;
    kop.Bediende = int(s.Bediende);
    kop.AantalTransacties = s.Transacties;
    kop.ZegelBedrag = s.ZegelBedrag;
    kop.ZegelAantal = s.ZegelAantal;
    kop.Korting = s.Korting;
    kop.KortingAantal = s.KortingAantal;
    BonRegelWaarden regel;
    regel.Datum = dt.date();
    regel.Tijd = dt.time();
    regel.PluNr = int(nummer(t, "ab"));
    regel.Omzet = bedrag(t, "af");
    regel.Gewicht = gewicht(t, "ad");
    regel.Stuks = stuks(t, "ac");
    BoekBonRegel(v, kop, regel, s.EersteRegel, NulRegel::NietPerBediendeEnUur);
}

// The header fields both passes store.
QList<BonVeld> kopVelden(const DigiBonStaat& s, const DigiTransactie& t, bool betaald) {
    const double transacties = isNul(t, "AH") ? 0 : LeesGetal(t.waarde("AH"));
    // With betaald false the payment fields are 0 and the method is "Kontant", as the second pass
    // wants. With it true, Kontant 10.00 and NietKontant 7.50 give Betaald 17.50 and "Diversen".
    return {
        {"Bediende", s.Bediende},
        {"KlantNr", s.Klant},
        {"TotaalBedrag", s.Totaal},
        {"TotaalAantal", 0},
        {"AantalTransacties", transacties},
        {"Betaald", betaald ? s.Kontant + s.NietKontant : 0.0},
        {"BetaalWijze",
         betaald && s.NietKontant != 0 ? QStringLiteral("Diversen") : QStringLiteral("Kontant")},
        {"Korting", s.Korting},
        {"ZegelAantal", s.ZegelAantal},
        {"ZegelBedrag", s.ZegelBedrag},
        {"Kontant", betaald ? s.Kontant : 0.0},
        {"NietKontant", betaald ? s.NietKontant : 0.0},
    };
}

// The tag ac fills the last two fields. Scaling is the same as in eersteItem, so the stored line
// and the booked figures agree.
BonRegel regelWaarden(const DigiTransactie& t) {
    return {nummer(t, "ab"), bedrag(t, "af"), gewicht(t, "ad"), stuks(t, "ac"), stuks(t, "ac")};
}

qint64 regelNummer(DigiBonStaat& s, const DigiTransactie& t) {
    // Lines without a number of their own are counted 1, 2, 3 from the receipt start. Each such
    // call raises the counter, so call this once per line.
    if (isNul(t, "as"))
        return ++s.RegelTeller;
    return nummer(t, "as");
}

// One line of the second pass.
void correctieRegel(KassaVerwerking& v, DigiBonStaat& s, const DigiTransactie& t) {
    if (bonStart(v, t)) {
        s.DatumTijd = QStringLiteral("0");
        s.Weggelaten = false;
        s.Correctie = false;
        s.StatusTekst.clear();
        s.RegelTeller = 0;
        s.Klant = 0;
        s.Weggelaten = isNul(t, "AB");
        // With positions 1 and 12 both set, the status ends as kBonTraining.
        for (const auto& [positie, tekst] : kStatussen) {
            if (t.vlag("AF", positie) == u'1') {
                s.Correctie = true;
                s.StatusTekst = *tekst;
            }
        }
        if (t.vlag("AF", 5) == u'1') {
            s.Klant = nummer(t, "AE");
            s.Bediende = 0;
            s.Schaal = nummer(t, "AB");
            s.Totaal = bedrag(t, "AJ");
        }
    }
    // Correctie changes only at a receipt start, so a receipt without a status is skipped to its
    // last line.
    if (s.Weggelaten || !s.Correctie)
        return;
    // A header only fills the state; the receipt is stored by its item lines.
    if (!isNul(t, "AD")) {
        s.DatumTijd = t.waarde("AC");
        s.Bediende = nummer(t, "AD");
        s.Schaal = nummer(t, "AB");
        s.Totaal = bedrag(t, "AJ");
        zegels(t, s, {QStringLiteral("07")});
        s.Korting = bedrag(t, "AL");
        return;
    }
    if (s.DatumTijd == u"0")
        s.DatumTijd = t.waarde("az");
    const BonSleutel sleutel = sleutelVan(s.DatumTijd, s.Schaal, nummer(t, "AA"));
    // Stored again with its status whatever an earlier reading left: it books nothing and makes no order.
    BonOpslaan(v, sleutel, kopVelden(s, t, false), s.StatusTekst, BonHerlezing::Heropenen);
    // The line takes the receipt's status unless its own flags say otherwise; with positions 3 and
    // 5 of ag both set, the prepacked one wins.
    QString status = s.StatusTekst;
    if (t.vlag("ag", 3) == u'1')
        status = kRegelCorrectie;
    if (t.vlag("ag", 5) == u'1')
        status = kBonVoorverpak;
    BonRegelOpslaan(v, sleutel, regelNummer(s, t), regelWaarden(t), status, status);
}

} // namespace

QString DigiTransactie::waarde(const char* tag) const {
    return DigiWaarde(velden, QString::fromLatin1(tag));
}

QChar DigiTransactie::vlag(const char* tag, int positie) const {
    const QString w = waarde(tag);
    // For "00100" position 3 gives '1' and position 9 gives '0', so a short flag text reads as
    // flags not set.
    return positie >= 1 && positie <= w.size() ? w[positie - 1] : QChar(u'0');
}

std::optional<DigiTransactie> LeesDigiTransactie(const QString& regel, int machineNummer) {
    DigiTransactie t;
    if (!DigiVelden(regel, machineNummer, QStringLiteral("0490"), t.velden) &&
        !DigiVelden(regel, machineNummer, QStringLiteral("0491"), t.velden))
        return std::nullopt;
    // Done once for all tags, so that isNul and the number readers meet "0" and not an empty text.
    for (auto it = t.velden.begin(); it != t.velden.end(); ++it)
        if (it.value().isEmpty())
            it.value() = QStringLiteral("0"); // an empty value counts as absent
    return t;
}

QDateTime DigiDatumTijd(const QString& tekst) {
    // The lines of a receipt carry its date and time: the last one read is asked for again.
    thread_local QString vorigeTekst;
    thread_local QDateTime vorige;
    // Qt holds a null and an empty string equal. Without the isNull test an empty text on the
    // first call would match and return an invalid date instead of throwing.
    if (!vorigeTekst.isNull() && tekst == vorigeTekst)
        return vorige;
    // toInt alone would also accept a sign or leading spaces, so each character is tested.
    const bool twaalfCijfers = tekst.size() == 12 && std::all_of(tekst.cbegin(), tekst.cend(), [](QChar c) {
                                   return c >= u'0' && c <= u'9';
                               });
    if (twaalfCijfers) {
        // Day, month and year take 2, 2 and 4 digits, then hour and minute: a text ending in 1345
        // gives 13:45.
        const QDate d(tekst.mid(4, 4).toInt(), tekst.mid(2, 2).toInt(), tekst.left(2).toInt());
        const QTime tijd(tekst.mid(8, 2).toInt(), tekst.mid(10, 2).toInt());
        // Twelve digits can still hold month 13 or hour 24. The text is remembered only once it
        // proves valid, so a bad one throws each time.
        if (d.isValid() && tijd.isValid()) {
            vorige = QDateTime(d, tijd);
            vorigeTekst = tekst;
            return vorige;
        }
    }
    throw KassaRegelFout(QStringLiteral("'%1' is geen geldige datum en tijd (ddmmjjjjuumm)").arg(tekst));
}

bool BoekDigiDrvTransactie(KassaVerwerking& v, DigiBonStaat& s, const QString& regel) {
    const std::optional<DigiTransactie> gelezen = LeesDigiTransactie(regel, v.MachineNummer);
    if (!gelezen)
        return false;
    const DigiTransactie& t = *gelezen;
    v.Status(QStringLiteral("Bezig met bonnummer: ") + t.waarde("AA"));
    // Must come before the Weggelaten test: only a start clears that flag, so otherwise one
    // receipt left out would take the rest of the file with it.
    if (bonStart(v, t))
        eersteStart(v, s, t);
    if (s.Weggelaten)
        return true;
    if (!isNul(t, "AD")) {
        if (!s.KlantBon)
            eersteKop(v, s, t);
        return true;
    }
    if (s.DatumTijd == u"0")
        s.DatumTijd = t.waarde("az");
    const BonSleutel sleutel = sleutelVan(s.DatumTijd, s.Schaal, nummer(t, "AA"));
    // For a customer receipt this is the first check, as it skipped eersteKop; for an ordinary one
    // the remembered answer serves.
    if (alVerwerkt(v, s, sleutel)) {
        s.Weggelaten = true; // read before: the whole receipt stays as it was booked
        return true;
    }
    // An item flagged at position 3 of ag is stored with kRegelCorrectie but not booked; one
    // flagged at position 5 is neither booked nor stored in this pass.
    if (!s.KlantBon && t.vlag("ag", 3) == u'0' && t.vlag("ag", 5) == u'0')
        eersteItem(v, s, t);
    if (t.vlag("ag", 5) == u'0') {
        BonOpslaan(v, sleutel, kopVelden(s, t, true), QString(), BonHerlezing::Bewaren);
        BonRegelOpslaan(v, sleutel, regelNummer(s, t), regelWaarden(t),
                        t.vlag("ag", 3) == u'1' ? kRegelCorrectie : QString());
    }
    return true;
}

void DigiDrvCorrectiePassage(KassaVerwerking& v, KassaBestandLezer& lezer) {
    v.KasBnHfdTable.open();
    v.KasBnRglTable.open();
    // The first pass has read to the end of the file. The state below is new too, so nothing of
    // its last receipt carries over.
    lezer.Herstart();
    DigiBonStaat s;
    QString regel;
    while (lezer.VolgendeRegel(regel)) {
        const std::optional<DigiTransactie> t = LeesDigiTransactie(regel, v.MachineNummer);
        if (!t)
            continue;
        v.Status(QStringLiteral("Bezig met correctiesverwerken en bonnummer: ") + t->waarde("AA"));
        correctieRegel(v, s, *t);
    }
    // Comes last, when the flagged receipts have their status and are told apart from those that
    // may become orders.
    KassaOrdersMaken(v, BonMerk::DigiNieuw); // reopens the receipt tables on the open receipts
}
