/*
 * Turns fixed-column scale answers into shop totals and receipts. A line is parsed into a plain
 * struct, and a column its kind needs that does not convert stops the reading with KassaRegelFout.
 * Mettler transactions first go through a scratch table that puts them in receipt order; the
 * sorter leaves that table behind for the reader, so it must run first, and the reader deletes it
 * before booking. CAS lines skip the table. Both makes feed the same line-by-line pass, which
 * keeps one receipt in hand at a time, and booking follows the last line.
 */
#include "import/mettlerbestanden.h"

#include "core/programmainstellingen.h"
#include "core/tabeldefinities.h"
#include "export/uitwisseling.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/text/format.h"

#include <QCoreApplication>
#include <QHash>
#include <QScopeGuard>

namespace {

// A column read as a whole number or a number, from column van to column tot; the error names them.
qint64 geheel(const QString& regel, int van, int tot) {
    // Column tot is included, hence the + 1: columns 17 to 19 make a field of 3 characters.
    return VastGeheel(regel, van, tot - van + 1, Plaats::Kolom);
}
double getal(const QString& regel, int van, int tot) {
    return VastGetal(regel, van, tot - van + 1, Plaats::Kolom);
}

// Rebuilds ddmmyy as dd-mm-20yy before converting, so "050324" becomes "05-03-2024". The century
// is fixed at 20.
QDate datum(const QString& regel) {
    const QString tekst = VastVeld(regel, 24, 2) + u'-' + VastVeld(regel, 26, 2) + QStringLiteral("-20") +
                          VastVeld(regel, 28, 2);
    // A field that is too short and a date that does not exist both fall through to the throw
    // below, so the caller gets one kind of error, with the columns in it.
    try {
        if (VastVeld(regel, 24, 6).size() == 6)
            return pel::text::strToDate(tekst);
    } catch (const pel::text::ConversionError&) {
    }
    throw KassaRegelFout(
        PlaatsFout(Plaats::Kolom, 24, 29, QStringLiteral("'%1' is geen geldige datum").arg(VastVeld(regel, 24, 6))));
}

// Works as datum does: "0935" becomes "09:35:00", and a short or impossible time ends at the throw
// after the try. Seconds are not in the line and are set to zero.
QTime tijd(const QString& regel) {
    const QString tekst = VastVeld(regel, 30, 4);
    try {
        if (tekst.size() == 4)
            return pel::text::strToTime(tekst.left(2) + u':' + tekst.mid(2) + QStringLiteral(":00"));
    } catch (const pel::text::ConversionError&) {
    }
    throw KassaRegelFout(PlaatsFout(Plaats::Kolom, 30, 33, QStringLiteral("'%1' is geen geldige tijd").arg(tekst)));
}

// DestroyTables where its error is of no matter: the table is not there, or the next run's
// PrepareTables replaces it.
void verwijderWerkTabel(MettlerWerkTabel& w) {
    try {
        // A reading that failed halfway can leave the table open, so it is closed before it is
        // deleted.
        if (w.TempTable.active())
            w.TempTable.close();
        w.DestroyTables();
    } catch (const pel::db::EngineError&) {
    }
}

} // namespace

// --- the line layout

std::optional<MettlerWinkelRegel> LeesMettlerWinkelRegel(const QString& regel) {
    // The kind is tested before any number is read, so lines of another kind are passed over
    // without their columns having to convert.
    if (VastVeld(regel, 17, 3) != u"005")
        return std::nullopt;
    MettlerWinkelRegel r;
    // The columns hold whole cents and grams: 12345 becomes 123.45 in money, and 2500 grams
    // becomes 2.5 kilograms. Pieces and customers are taken as they stand.
    r.Omzet = getal(regel, 20, 30) / 100.0;
    r.Gewicht = getal(regel, 31, 41) / 1000.0;
    r.Stuks = getal(regel, 42, 52);
    r.Klanten = getal(regel, 64, 74);
    return r;
}

bool IsMettlerTransactie(const QString& regel) {
    return regel.startsWith(QLatin1String("300512"));
}

MettlerAntwoord LeesMettlerAntwoord(const QString& regel, bool kolom42OpRecord3) {
    MettlerAntwoord a;
    a.Recsrt = geheel(regel, 17, 19);
    a.Bonnr = geheel(regel, 20, 23);
    a.Datum = datum(regel);
    a.Tijd = tijd(regel);
    a.SchaalNr = geheel(regel, 38, 39);
    a.VV = VastVeld(regel, 40, 2) == u"VV";
    if (a.Recsrt == 0 || a.Recsrt == 1 || (a.Recsrt == 3 && kolom42OpRecord3)) {
        const QString geldig = VastVeld(regel, 42, 1);
        // Without this test a line cut off before column 42 would pass as a voided one, since an
        // empty field is not "0" either.
        if (geldig.isEmpty())
            throw KassaRegelFout(QStringLiteral("kolom 42: de regel houdt eerder op"));
        a.Geldig = geldig == u"0";
    }
    if (a.Recsrt == 0 || a.Recsrt == 1) {
        // A 0 in column 43 means weighed, which makes Hoeveelheid grams; any other digit means
        // pieces.
        a.Gewogen = geheel(regel, 43, 43) == 0;
        a.PluNr = geheel(regel, 45, 50);
        a.Hoeveelheid = getal(regel, 51, 61);
        a.Bedrag = getal(regel, 62, 72) / 100.0;
    } else if (a.Recsrt == 3) {
        // Columns 40-41 hold either the clerk or the mark "VV". Reading them as a number on a "VV"
        // line would throw, so Bediende stays 0 there.
        if (!a.VV)
            a.Bediende = geheel(regel, 40, 41);
        a.BonAantal = getal(regel, 44, 54);
        a.BonBedrag = getal(regel, 66, 76) / 100.0;
    }
    return a;
}

QString MettlerVerwijderRecord(const QString& regel) {
    if (!IsMettlerTransactie(regel))
        throw KassaRegelFout(QStringLiteral("geen transactieregel (kolom 1-6 is niet \"300512\")"));
    // The result is dropped on purpose: the call is here to throw on a line with an unreadable
    // column before a record is made from it.
    LeesMettlerAntwoord(regel);
    // The fields are copied as text, which keeps their leading zeros. Receipt 0042 of 050324 at
    // 0935 gives "0008130001000000", "0042", "050324", "0935" and "000" joined together.
    return MettlerRecord(813, QStringLiteral("0001000000") + VastVeld(regel, 20, 4) + VastVeld(regel, 24, 6) +
                                  VastVeld(regel, 30, 4) + QStringLiteral("000"));
}

void LeesMettlerBestand(MettlerBestand soort, const QString& naam, const QByteArray& inhoud) {
    const QStringList regels = QString::fromLatin1(inhoud).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < regels.size(); ++i) {
        QString regel = regels[i];
        if (regel.endsWith(u'\r'))
            regel.chop(1);
        // Blank lines are skipped but still counted, so the line number in an error matches the
        // file as an editor shows it.
        if (regel.trimmed().isEmpty())
            continue;
        try {
            switch (soort) {
            case MettlerBestand::Winkeltotaal:
                LeesMettlerWinkelRegel(regel);
                break;
            case MettlerBestand::Transacties:
                if (IsMettlerTransactie(regel))
                    LeesMettlerAntwoord(regel);
                break;
            case MettlerBestand::CasBonnen:
                LeesMettlerAntwoord(regel, CasRegels().record3Verwijderd);
                break;
            case MettlerBestand::Verwijderen:
                // Kind 255 is passed over here as MettlerVerwijderRecords passes it over, so such
                // a line cannot be refused for its other columns.
                if (IsMettlerTransactie(regel) && VastVeld(regel, 17, 3) != u"255")
                    MettlerVerwijderRecord(regel);
                break;
            }
        } catch (const KassaRegelFout& e) {
            throw KassaBestandFout(KassaBestandFoutMelding(naam, int(i + 1), e.wat()));
        }
    }
}

// --- the work table

MettlerWerkTabel::MettlerWerkTabel(KassaVerwerking& v) : v_(v) {
    TempTable.setSession(&v.Sessie);
    TempTable.setDatabaseName(v.BedrijfsMap);
    TempTable.setTableName(QStringLiteral("TempMett.db"));
    // The handler captures this, so the object has to stay at the same address for as long as its
    // table can post.
    TempTable.onPostError = [this](pel::db::DataSet& ds, const pel::db::EngineError& fout,
                                   pel::db::DataAction& actie) { TempTablePostError(ds, fout, actie); };
}

// The function is shared by every work table in the process and stays set until it is assigned
// again; an empty one changes nothing.
std::function<void(pel::db::TableDef&)>& MettlerWerkTabel::DefinitieAanpassing() {
    static std::function<void(pel::db::TableDef&)> aanpassing;
    return aanpassing;
}

void MettlerWerkTabel::PrepareTables() {
    // The definition is copied into the table, so an adjustment changes this table's copy and not
    // the shared definition. A definition under the name TempMett.db has to exist.
    TempTable.fieldDefsForCreate() = *ZoekTabelDefinitie(TempTable.tableName());
    if (DefinitieAanpassing())
        DefinitieAanpassing()(TempTable.fieldDefsForCreate());
    TempTable.createTable();
}

void MettlerWerkTabel::DestroyTables() {
    TempTable.deleteTable();
}

void MettlerWerkTabel::TempTablePostError(pel::db::DataSet& ds, const pel::db::EngineError& fout,
                                          pel::db::DataAction& actie) {
    if (dynamic_cast<const pel::db::KeyViolation*>(&fout)) {
        // Each retry tries the next number until one is free. With 0 and 1 taken and the counter
        // at 0, the row is refused with 0 and with 1 and goes in with 2.
        ds.fieldByName(QStringLiteral("VolgNr")).setAsInteger(VolgNrTeller);
        ++VolgNrTeller;
        actie = pel::db::DataAction::Retry;
        return;
    }
    if (v_.ToonFout)
        v_.ToonFout(fout.message() + QLatin1Char('\r') + QStringLiteral("Procedure wordt afgebroken!!"));
    // The abort surfaces as Aborted from post(), which SorteerMettlerTransacties catches to stop
    // the reading.
    actie = pel::db::DataAction::Abort;
}

// --- pass 1: sorting

void SorteerMettlerTransacties(KassaVerwerking& v, KassaBestandLezer& bestand) {
    MettlerWerkTabel w(v);
    verwijderWerkTabel(w);
    w.PrepareTables();
    // Covers every exception from here on: a half-filled table must not be left for the receipts
    // pass to read.
    auto opruimen = qScopeGuard([&w] { verwijderWerkTabel(w); });
    pel::db::Table& t = w.TempTable;
    t.open();
    {
        // The table is scratch: its rows go in as one transaction of their own.
        pel::db::Transaction vullen(v.Sessie, {t.filePath()});
        // The lines of each key so far: in the fresh table the n-th line of a key ends with VolgNr n
        // (the post-error handler gives it the first free one), so it is posted with it at once.
        QHash<QString, int> gezien;
        QString regel;
        while (bestand.VolgendeRegel(regel)) {
            if (!IsMettlerTransactie(regel))
                continue;
            // Parsed before the append, so an unreadable line throws while no new row is pending.
            const MettlerAntwoord a = LeesMettlerAntwoord(regel);
            // The separators keep neighbouring numbers apart: receipt 1 on scale 12 gives "1|12"
            // and receipt 11 on scale 2 gives "11|2", which would otherwise both read "112".
            const QString sleutel = a.Datum.toString(Qt::ISODate) + a.Tijd.toString(u"hhmm") + u'|' +
                                    QString::number(a.Bonnr) + u'|' + QString::number(a.SchaalNr) + u'|' +
                                    QString::number(a.Recsrt);
            // A key not seen before starts at 0, so its first line is posted with VolgNr 0 and the
            // second with 1. This keeps lines with equal keys in file order.
            int& volgNr = gezien[sleutel];
            t.append();
            ZetVeld(t, "Datum", a.Datum);
            ZetVeld(t, "Tijd", a.Tijd);
            ZetVeld(t, "Bonnr", a.Bonnr);
            ZetVeld(t, "SchaalNr", a.SchaalNr);
            ZetVeld(t, "Recsrt", a.Recsrt);
            ZetVeld(t, "VolgNr", volgNr++);
            // The last column the parser reads is 76, so 100 characters keep everything the
            // receipts pass needs when it parses the line again.
            ZetVeld(t, "Regel", regel.left(100));
            w.VolgNrTeller = 0;
            try {
                t.post();
            } catch (const pel::db::Aborted&) {
                // Drops the row that was refused, which is still pending after the abort.
                t.cancel();
                if (v.ToonBericht)
                    v.ToonBericht(kMettlerTabelFout);
                // The reading of the file stops here, and nothing of it is booked.
                throw KassaRegelFout(kMettlerTabelFout, true);
            }
        }
        vullen.commit();
    }
    t.close();
    // From here the filled table belongs to LeesMettlerTransacties, which opens and deletes it.
    opruimen.dismiss();
}

// --- passes 2 to 4: receipts, booking, orders

const MettlerBonRegels& MettlerRegels() {
    // Static because MettlerBonnen keeps only a reference to its rules.
    static const MettlerBonRegels regels{BonMerk::Mettler, false, true};
    return regels;
}

const MettlerBonRegels& CasRegels() {
    static const MettlerBonRegels regels{BonMerk::Cas, true, false};
    return regels;
}

MettlerBonnen::MettlerBonnen(KassaVerwerking& v, const MettlerBonRegels& regels)
    : v_(v), r_(regels), uitwisseling_(BonnenUitwisseling == QLatin1String("JA")) {
    OpenTabel(v.KasBnHfdTable);
    OpenTabel(v.KasBnRglTable);
    // A filter or master link still set from other use could hide rows from the lookups and writes
    // of this pass.
    v.KasBnHfdTable.setFiltered(false);
    v.KasBnRglTable.clearMasterSource();
}

void MettlerBonnen::Regel(const QString& regel) {
    const MettlerAntwoord a = LeesMettlerAntwoord(regel, r_.record3Verwijderd);
    const bool weggelaten = a.VV && !uitwisseling_; // "VV" rows count only with the receipts exchange
    pel::db::Table& hfd = v_.KasBnHfdTable;

    // Opening: an article row when no receipt is open, or of another receipt number or scale
    // than the open one (a receipt closed by record 1 alone does not take the next one's lines).
    const bool ander = sleutel_ && (sleutel_->Bonnr != a.Bonnr || sleutel_->SchaalNr != a.SchaalNr);
    if (a.Recsrt < 2 && (regelTeller_ == 0 || ander) && !weggelaten) {
        sleutel_ = a.Sleutel();
        regelTeller_ = 0;
        v_.Status(QStringLiteral("Bezig met bonnummer: ") + VastVeld(regel, 20, 4));
        QCoreApplication::processEvents();
        // A receipt booked by an earlier reading stays as it was, with its lines.
        overslaan_ = !BonOpslaan(v_, *sleutel_,
                                 {{"Bediende", 0},
                                  {"KlantNr", 0},
                                  {"TotaalBedrag", 0},
                                  {"TotaalAantal", 0},
                                  {"AantalTransacties", 0},
                                  {"Betaald", 0},
                                  {"Korting", 0},
                                  {"ZegelAantal", 0},
                                  {"ZegelBedrag", 0},
                                  {"BetaalWijze", QString()}},
                                 QString(), BonHerlezing::Bewaren);
    }

    // Line: a valid article row; a voided one takes no line number.
    if (a.Recsrt < 2 && a.Geldig && !weggelaten && sleutel_) {
        // Counted for a skipped receipt as well: at 0 the receipt would seem closed, and its next
        // article row would open it again.
        ++regelTeller_;
        if (!overslaan_) {
            // A weighed line counts as one piece: 1250 grams gives Gewicht 1.25 and Stuks 1. A
            // counted line of 3 gives Gewicht 0 and Stuks 3.
            BonRegel r;
            r.PluNr = a.PluNr;
            r.Omzet = a.Bedrag;
            r.Gewicht = a.Gewogen ? a.Hoeveelheid / 1000.0 : 0;
            r.Stuks = a.Gewogen ? 1 : a.Hoeveelheid;
            r.AantalTransacties = r.Stuks;
            BonRegelOpslaan(v_, *sleutel_, regelTeller_, r);
        }
    }

    // Puts the header table on the receipt in hand. False when there is none, when it was booked
    // earlier or when its row is not found; the closing steps then write no totals.
    const auto kop = [&]() -> bool {
        return sleutel_ && !overslaan_ &&
               hfd.locate(QStringLiteral("Datum;Tijd;SchaalNr;Bonnr"),
                          {sleutel_->Datum, sleutel_->Tijd, sleutel_->SchaalNr, sleutel_->Bonnr});
    };
    // Record 1 closes a receipt of one line with its totals.
    if (a.Recsrt == 1 && (uitwisseling_ || r_.record1SluitAltijd)) {
        if (kop()) {
            hfd.edit();
            ZetVeld(hfd, "Bediende", 0);
            // For a weighed article the total quantity is in kilograms while the transactions stay
            // at 1, so 1250 grams gives 1.25 and 1.
            ZetVeld(hfd, "TotaalAantal", a.Gewogen ? a.Hoeveelheid / 1000.0 : a.Hoeveelheid);
            ZetVeld(hfd, "AantalTransacties", a.Gewogen ? 1.0 : a.Hoeveelheid);
            ZetVeld(hfd, "TotaalBedrag", a.Bedrag);
            hfd.post();
        }
        // Back at 0, the next article row opens a receipt even if it has the same number and
        // scale.
        regelTeller_ = 0;
    }
    // Record 3 closes the receipt with its clerk and totals; one marked "VV" only ends it.
    if (a.Recsrt == 3) {
        if (!a.VV && kop()) {
            hfd.edit();
            // The receipt is only flagged; its lines stay, and the clerk and totals are still
            // written below.
            if (r_.record3Verwijderd && !a.Geldig)
                ZetVeld(hfd, "StatusVlaggen", kBonMettlerVerwijderd);
            ZetVeld(hfd, "Bediende", a.Bediende);
            ZetVeld(hfd, "TotaalAantal", a.BonAantal);
            ZetVeld(hfd, "TotaalBedrag", a.BonBedrag);
            // Record 3 is read for one quantity only, which serves both as the total and as the
            // number of transactions.
            ZetVeld(hfd, "AantalTransacties", a.BonAantal);
            hfd.post();
        }
        regelTeller_ = 0;
    }
}

// To be called after the last Regel, because a receipt has zero totals until its closing record is
// read. Booking comes before the orders.
void MettlerBonnen::Boek() {
    OpenBonnenBoeken(v_, r_.merk);
    KassaOrdersMaken(v_, r_.merk);
}

// --- the readers

void LeesMettlerWinkeltotaal(KassaVerwerking& v, KassaBestandLezer& bestand) {
    // A line of another kind yields totals of zero rather than an error, so extra lines in the
    // answer do no harm.
    TelWinkelTotalen(v, bestand, [](const QString& regel) {
        const std::optional<MettlerWinkelRegel> r = LeesMettlerWinkelRegel(regel);
        if (!r)
            return TWinkelTotalen{};
        // The answer has no column of its own for the transactions.
        return TWinkelTotalen{.Klanten = r->Klanten,
                              .Transacties = r->Stuks,
                              .Omzet = r->Omzet,
                              .Stuks = r->Stuks,
                              .Gewicht = r->Gewicht};
    });
}

// The file argument is unused: the rows come from the table SorteerMettlerTransacties left in the
// same company folder, so that pass must have finished first.
void LeesMettlerTransacties(KassaVerwerking& v, KassaBestandLezer&) {
    // The rows that pass 1 sorted, in the order of the work table's index.
    MettlerWerkTabel w(v);
    auto opruimen = qScopeGuard([&w] { verwijderWerkTabel(w); });
    pel::db::Table& t = w.TempTable;
    t.open();
    v.HuidigeRegel = 0; // the rows are no longer in the file's order
    MettlerBonnen bonnen(v, MettlerRegels());
    for (t.first(); !t.eof(); t.next())
        bonnen.Regel(t.fieldByName(QStringLiteral("Regel")).asString());
    // The table is deleted here and not by the guard, so it is already gone when booking starts
    // and an error in Boek leaves none behind.
    opruimen.dismiss();
    verwijderWerkTabel(w);
    bonnen.Boek();
}

void LeesCasBonnen(KassaVerwerking& v, KassaBestandLezer& bestand) {
    MettlerBonnen bonnen(v, CasRegels());
    QString regel;
    // No IsMettlerTransactie test here: each line must parse, and the first that does not ends the
    // reading before Boek.
    while (bestand.VolgendeRegel(regel))
        bonnen.Regel(regel);
    bonnen.Boek();
}


