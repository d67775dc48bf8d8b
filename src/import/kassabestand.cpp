#include "import/kassabestand.h"

#include "import/kassamerklezingen.h"
#include "import/lezingsmerk.h"

#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

KassaInstellingen KassaInstellingen::Lees(const QString& iniBestand) {
    KassaInstellingen k;
    const pel::sys::IniFile ini(iniBestand);
    auto lees = [&ini](const char* sectie, const char* sleutel, QString& waarde) {
        waarde = ini.readString(QString::fromLatin1(sectie), QString::fromLatin1(sleutel), waarde);
    };
    lees("BEDRIJF", "BEDRIJFSNAAM", k.BedrijfsNaam);
    k.BedrijfsNaam = k.BedrijfsNaam.trimmed();
    lees("DIGI", "NIEUWEDRIVER", k.DigiNieuweDriver);
    lees("DIGI", "DRIVERPAD", k.DigiDriverPad);
    lees("DIGI", "REALTIMEBUFFER", k.DigiRealTimeBuffer);
    lees("DIGI", "SM70", k.DigiSm70);
    lees("DIGI", "CONTROLESM70", k.DigiControleSm70);
    lees("DIGI", "BEDIENDESM70", k.DigiBediendeSm70);
    lees("DIGI", "NULSTELBEVESTIGING", k.DigiNulstelBevestiging);
    lees("DIGI", "KELMARIS", k.DigiKelmaris);
    lees("METTLER", "DRIVERPAD", k.MettlerDriverPad);
    lees("BERKEL", "REALTIMEBUFFER", k.BerkelRealTimeBuffer);
    lees("TEC", "REALTIMEBUFFER", k.TecRealTimeBuffer);
    lees("MAXIMA", "REALTIMEBUFFER", k.MaximaRealTimeBuffer);
    lees("MAXIMA", "AANTALPLUS", k.MaximaAantalPlus);
    lees("MAXIMA", "AANTALBED", k.MaximaAantalBed);
    lees("BIZERBA", "STOP", k.BizerbaStop);
    lees("WEDA", "TORVALE", k.WedaTorvale);
    QString punten = QStringLiteral("0");
    lees("DEFAULTS", "PUNTEN", punten);
    try {
        const qint64 n = pel::text::strToInt(punten.trimmed());
        if (n < INT_MIN || n > INT_MAX)
            throw pel::text::ConversionError(QString());
        k.Punten = int(n);
    } catch (const pel::text::ConversionError&) {
        throw std::runtime_error(QStringLiteral("Ongeldige waarde '%1' voor [DEFAULTS] PUNTEN in %2; "
                                                "verwacht wordt een geheel getal.")
                                     .arg(punten, iniBestand)
                                     .toStdString());
    }
    return k;
}

// --- reading a file

KassaBestandLezer::KassaBestandLezer(KassaVerwerking& verwerking, const QString& bestand)
    : v_(verwerking), bestand_(v_.HuidigBestand) {
    v_.HuidigBestand = bestand;
    v_.HuidigeRegel = 0;
    QString pad;
    try {
        pad = pel::sys::hostPath(bestand);
        regels_ = pel::text::readTextLines(pad);
    } catch (const pel::sys::PathError& e) {
        throw KassaRegelFout(QString::fromUtf8(e.what()));
    } catch (const pel::text::TextEncodingError& e) {
        throw KassaRegelFout(e.reason());
    } catch (const pel::text::TextFileError&) {
        throw KassaRegelFout(QStringLiteral("het bestand kan niet worden geopend of gelezen"));
    }
}

KassaBestandLezer::~KassaBestandLezer() {
    // A further file of the reader is done: an error after it is of the file that opened it.
    if (!bestand_.isEmpty() && std::uncaught_exceptions() == 0) {
        v_.HuidigBestand = bestand_;
        v_.HuidigeRegel = 0;
    }
}

bool KassaBestandLezer::VolgendeRegel(QString& regel) {
    while (volgende_ < regels_.size()) {
        const QString& r = regels_.at(volgende_++);
        v_.HuidigeRegel = volgende_;
        if (r.trimmed().isEmpty())
            continue; // a blank line is no record of any kind
        regel = r;
        return true;
    }
    return false;
}

void KassaBestandLezer::Herstart() {
    volgende_ = 0;
    v_.HuidigeRegel = 0;
}

void LeesBestandRegels(const QString& naam, const QByteArray& inhoud,
                       const std::function<void(const QString&)>& lees) {
    QStringList regels;
    try {
        regels = pel::text::splitTextLines(inhoud);
    } catch (const pel::text::TextEncodingError& e) {
        throw KassaBestandFout(KassaBestandFoutMelding(naam, 1, e.reason()));
    }
    for (qsizetype i = 0; i < regels.size(); ++i) {
        if (regels[i].trimmed().isEmpty())
            continue;
        try {
            lees(regels[i]);
        } catch (const KassaRegelFout& e) {
            throw KassaBestandFout(KassaBestandFoutMelding(naam, int(i + 1), e.wat()));
        }
    }
}

// --- dispatch

// --- the context

KassaVerwerking::KassaVerwerking(pel::db::Session& sessie, const QString& bedrijfsMap,
                                 const QString& bedrijvenMap)
    : Sessie(sessie), BedrijfsMap(bedrijfsMap), BedrijvenMap(bedrijvenMap) {
    const std::pair<pel::db::Table*, const char*> tabellen[] = {
        {&KasDgOmzTable, "KasDgOmz.db"}, {&KasDgDivTable, "KasDgDiv.db"}, {&KasDgBedTable, "KasDgBed.db"},
        {&KasDgUurTable, "KasDgUur.db"}, {&KasDgAfrTable, "KasDgAfr.db"}, {&KasBnHfdTable, "KasBnHfd.db"},
        {&KasBnRglTable, "KasBnRgl.db"}, {&KasOrdHfTable, "KasOrdHf.db"}, {&KasOrdRgTable, "KasOrdRg.db"},
        {&ZoekArtTable, "art.DB"},
    };
    for (auto [tabel, naam] : tabellen) {
        tabel->setSession(&sessie);
        tabel->setDatabaseName(bedrijfsMap);
        tabel->setTableName(QString::fromLatin1(naam));
    }
    // The lines in the order of their key, whose leading fields "Datum;Tijd;SchaalNr;BonNr" are
    // the receipt's: a line is found by its whole key through the index.
    BedrijvenTable.setSession(&sessie);
    BedrijvenTable.setDatabaseName(bedrijvenMap);
    BedrijvenTable.setTableName(QStringLiteral("bdrksn.DB"));
}

QStringList KassaVerwerking::BoekingsBestanden() const {
    QStringList bestanden;
    for (const char* naam : {"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db", "KasDgAfr.db",
                             "KasBnHfd.db", "KasBnRgl.db", "KasOrdHf.db", "KasOrdRg.db"})
        bestanden << pel::db::resolveTablePath(
            BedrijfsMap, LezingsMerk != 0 && qstrcmp(naam, "KasDgAfr.db") == 0 ? kLezingsMerkTabel : QString::fromLatin1(naam));
    bestanden << pel::db::resolveTablePath(BedrijvenMap, QStringLiteral("bdrksn.DB"));
    return bestanden;
}

// --- the processor

namespace {

void annuleer(KassaVerwerking& v) {
    for (pel::db::Table* t :
         {&v.KasDgOmzTable, &v.KasDgDivTable, &v.KasDgBedTable, &v.KasDgUurTable, &v.KasDgAfrTable,
          &v.KasBnHfdTable, &v.KasBnRglTable, &v.KasOrdHfTable, &v.KasOrdRgTable, v.BedrijfsTabel})
        if (t && (t->state() == pel::db::DataSetState::Edit || t->state() == pel::db::DataSetState::Insert))
            t->cancel();
    // A receipt table left filtered on the open receipts would hide the processed ones from the next file.
    v.KasBnHfdTable.setFiltered(false);
    v.KasBnRglTable.clearMasterSource();
    if (v.KasBnRglTable.hasRange())
        v.KasBnRglTable.cancelRange(); // the order making's range of one receipt's lines
}

} // namespace

// Part of the booking (declared with the marks in lezingsmerk.h), here so that the readers and
// their booking stand without the reading steps.
void WisLezingsMerkInBoeking(KassaVerwerking& v) {
    pel::db::Table t;
    t.setSession(&v.Sessie);
    t.setDatabaseName(v.BedrijfsMap);
    t.setTableName(kLezingsMerkTabel);
    t.open();
    if (!t.locate(QStringLiteral("Nummer"), v.LezingsMerk))
        throw KassaRegelFout(QStringLiteral("deze antwoorden zijn al ingelezen of bewaard (het merk van de lezing "
                                            "is weg)"));
    t.deleteRecord();
}

void VerwerkKassaBestand(KassaVerwerking& v, const QString& bestand) {
    v.WinkelTotalen = TWinkelTotalen{};
    v.HuidigBestand.clear();
    v.HuidigeRegel = 0;
    try {
        KassaBestandLezer lezer(v, bestand);
        const KassaMerkLezing* lezing = LezingVan(v.Instellingen, v.Merk);
        const KassaLezerKeuze* keuze = KiesKassaLezer(v, v.Merk);
        if (keuze && keuze->Voorbereiding) {
            keuze->Voorbereiding(v, lezer);
            lezer.Herstart();
        }
        if (v.LezingsMerk != 0 && lezing && lezing->SchrijftAfrekening)
            throw std::logic_error("a DIGI booking writes KasDgAfr.db and cannot clear a reading's mark");
        pel::db::Transaction boeking(v.Sessie, v.BoekingsBestanden());
        if (v.LezingsMerk != 0)
            WisLezingsMerkInBoeking(v);
        if (lezing && lezing->Vooraf.Lezer)
            lezing->Vooraf.Lezer(v, lezer);
        v.MachineNummer = 1;
        if (!v.MachineNr.trimmed().isEmpty()) {
            const int n = pel::text::strToIntDef(v.MachineNr.trimmed(), 0);
            if (n != 0)
                v.MachineNummer = n;
        }
        if (keuze && keuze->Lezer) {
            lezer.Herstart();
            keuze->Lezer(v, lezer);
        }
        boeking.commit();
    } catch (const std::exception& e) {
        annuleer(v);
        const QString wat = KassaFoutTekst(e);
        const auto* r = dynamic_cast<const KassaRegelFout*>(&e);
        const bool gemeld = r && r->gemeld();
        throw KassaBestandFout(KassaBestandFoutMelding(v.HuidigBestand.isEmpty() ? bestand : v.HuidigBestand,
                                                       v.HuidigeRegel, wat),
                               gemeld);
    }
}

QString KassaFoutTekst(const std::exception& e) {
    if (auto* k = dynamic_cast<const KassaBestandFout*>(&e))
        return k->melding();
    if (auto* r = dynamic_cast<const KassaRegelFout*>(&e))
        return r->wat();
    if (auto* d = dynamic_cast<const pel::db::EngineError*>(&e))
        return d->message();
    if (auto* c = dynamic_cast<const pel::text::ConversionError*>(&e))
        return c->message();
    return QString::fromUtf8(e.what());
}

QString KassaBestandFoutMelding(const QString& bestand, int regel, const QString& wat) {
    const QString waar = regel > 0 ? QStringLiteral("regel %1: ").arg(regel) : QString();
    return QStringLiteral(
               "Het bestand %1 kan niet worden ingelezen: %2%3\nEr is niets van dit bestand geboekt.")
        .arg(bestand, waar, wat);
}

// --- line layouts

QString VastVeld(const QString& regel, int positie, int lengte) {
    if (positie < 1 || lengte <= 0 || positie > regel.size())
        return QString();
    return regel.mid(positie - 1, lengte);
}

QStringList ScheidingsVelden(const QString& regel, QChar scheiding) {
    QStringList velden = regel.split(scheiding);
    velden.removeLast(); // the text after the last separator is no field
    return velden;
}

bool DigiVelden(const QString& regel, int machineNummer, const QString& code,
                QHash<QString, QString>& velden) {
    velden.clear();
    // The machine number as the prefix spells it, made once per number (every line is tested).
    thread_local int vorigNummer = 0;
    thread_local QString nummerTekst;
    if (nummerTekst.isNull() || vorigNummer != machineNummer) {
        nummerTekst = QStringLiteral("%1").arg(machineNummer, 3, 10, QLatin1Char('0'));
        vorigNummer = machineNummer;
    }
    const QStringView kop = QStringView(regel).left(7);
    if (kop.size() != nummerTekst.size() + code.size() || !kop.startsWith(nummerTekst) ||
        kop.sliced(nummerTekst.size()) != code)
        return false;
    // The fields between the separators; the text before the first is the prefix.
    const QChar scheiding(31);
    qsizetype begin = regel.indexOf(scheiding);
    if (begin < 0)
        return true;
    for (++begin;;) {
        const qsizetype eind = regel.indexOf(scheiding, begin);
        if (eind < 0)
            break;
        const QStringView deel = QStringView(regel).sliced(begin, eind - begin);
        velden.insert(deel.first(std::min<qsizetype>(2, deel.size())).toString(),
                      deel.size() > 2 ? deel.sliced(2).toString() : QString());
        begin = eind + 1;
    }
    return true;
}

QString DigiWaarde(const QHash<QString, QString>& velden, const QString& tag) {
    return velden.value(tag, QStringLiteral("0"));
}

double DigiTekenWaarde(const QString& waarde, int cijfers) {
    if (waarde == u"0")
        return 0;
    const double n = LeesGetal(waarde.mid(1, cijfers));
    return waarde.startsWith(u'+') ? n : -n;
}

// --- number rules

namespace {

// The day and receipt tables keep their figures in Float and Currency fields, which hold a number
// as a double: exactly, and read back as written, to 15 digits. A number of more digits (leading
// zeros and zeros after the last decimal not counted), or as large, would be booked as another
// value, so it is refused as a number that cannot be read.
constexpr int kExacteCijfers = std::numeric_limits<double>::digits10;

int cijfersVan(const QString& tekst) {
    int cijfers = 0, nullen = 0;
    bool begonnen = false, decimalen = false;
    for (const QChar c : tekst) {
        if (c == u',' || c == u'.') {
            decimalen = true;
            begonnen = true;
            continue;
        }
        if (c == u'e' || c == u'E')
            break; // the size of an exponent's value is tested below
        if (!c.isDigit())
            continue;
        if (c == u'0' && !begonnen)
            continue; // a leading zero
        begonnen = true;
        if (c == u'0' && decimalen) {
            ++nullen; // counts only when a digit follows
            continue;
        }
        cijfers += nullen + 1;
        nullen = 0;
    }
    // Zeros of the whole part count (they were added as the digits after them came); trailing
    // decimal zeros do not.
    return cijfers;
}

// Raises the refusal for a number the day tables cannot hold; nothing for one they can. `waarde`:
// the number read, or none when it could not be.
void toetsCijfers(const QString& tekst, std::optional<double> waarde) {
    if (cijfersVan(tekst) > kExacteCijfers || (waarde && std::fabs(*waarde) >= 1e15))
        throw KassaRegelFout(QStringLiteral("'%1' heeft meer cijfers dan een getal in de dagtabellen exact kan "
                                            "bevatten (ten hoogste %2)")
                                 .arg(tekst.trimmed())
                                 .arg(kExacteCijfers));
}

} // namespace

double LeesGetal(const QString& tekst) {
    double waarde;
    try {
        waarde = pel::text::strToFloat(tekst.trimmed());
    } catch (const pel::text::ConversionError&) {
        toetsCijfers(tekst, std::nullopt);
        throw KassaRegelFout(QStringLiteral("'%1' is geen geldig getal").arg(tekst));
    }
    toetsCijfers(tekst, waarde);
    return waarde;
}

qint64 LeesGeheel(const QString& tekst) {
    qint64 waarde;
    try {
        waarde = pel::text::strToInt(tekst.trimmed());
    } catch (const pel::text::ConversionError&) {
        toetsCijfers(tekst, std::nullopt);
        throw KassaRegelFout(QStringLiteral("'%1' is geen geldig geheel getal").arg(tekst));
    }
    toetsCijfers(tekst, double(waarde));
    return waarde;
}

QString PlaatsFout(Plaats plaats, int van, int tot, const QString& wat) {
    return (plaats == Plaats::Kolom ? QStringLiteral("kolom %1-%2: %3") : QStringLiteral("positie %1-%2: %3"))
        .arg(van)
        .arg(tot)
        .arg(wat);
}

namespace {

template <typename Lees>
auto vastVeld(const QString& regel, int positie, int lengte, Plaats plaats, Lees lees) {
    try {
        return lees(VastVeld(regel, positie, lengte));
    } catch (const KassaRegelFout& e) {
        throw KassaRegelFout(PlaatsFout(plaats, positie, positie + lengte - 1, e.wat()));
    }
}

} // namespace

double VastGetal(const QString& regel, int positie, int lengte, Plaats plaats) {
    return vastVeld(regel, positie, lengte, plaats, LeesGetal);
}

qint64 VastGeheel(const QString& regel, int positie, int lengte, Plaats plaats) {
    return vastVeld(regel, positie, lengte, plaats, LeesGeheel);
}

void OpenTabel(pel::db::Table& tabel) {
    if (!tabel.active())
        tabel.open();
}

void ZetVeld(pel::db::Table& tabel, const char* veld, const QVariant& waarde) {
    tabel.fieldByName(QString::fromLatin1(veld)).setValue(waarde);
}

// --- writing the day tables

namespace {

// A field name given as a fixed text, made into a QString once per text.
const QString& veldNaam(const char* veld) {
    thread_local QHash<const char*, QString> namen;
    auto it = namen.find(veld);
    if (it == namen.end())
        it = namen.insert(veld, QString::fromLatin1(veld));
    return *it;
}

// "Datum;" and the key field: the fields a day row is found by.
const QString& dagSleutel(const QString& sleutelVeld) {
    thread_local QList<std::pair<QString, QString>> lijsten;
    for (const auto& [veld, lijst] : std::as_const(lijsten))
        if (veld == sleutelVeld)
            return lijst;
    if (lijsten.size() >= 8)
        lijsten.clear();
    lijsten.append({sleutelVeld, QStringLiteral("Datum;") + sleutelVeld});
    return lijsten.last().second;
}

void zet(pel::db::Table& t, const char* veld, double waarde) {
    t.fieldByName(veldNaam(veld)).setAsFloat(waarde);
}
double waarde(pel::db::Table& t, const char* veld) {
    return t.fieldByName(veldNaam(veld)).asFloat();
}
void voegToe(pel::db::Table& t, const char* veld, double erbij) {
    zet(t, veld, waarde(t, veld) + erbij);
}

} // namespace

bool ZoekOfVoegInDagRij(pel::db::Table& t, const QDate& datum, const QString& sleutelVeld, qint64 sleutel) {
    const bool gevonden = sleutelVeld.isEmpty()
                              ? t.locate(QStringLiteral("Datum"), QVariant(datum))
                              : t.locate(dagSleutel(sleutelVeld), QVariantList{datum, sleutel});
    if (gevonden) {
        t.edit();
    } else {
        t.insert();
        t.fieldByName(QStringLiteral("Datum")).setAsDate(datum);
        if (!sleutelVeld.isEmpty())
            t.fieldByName(sleutelVeld).setAsInteger(sleutel);
    }
    return gevonden;
}

void VervangTotaalRij(pel::db::Table& tabel, const QDate& datum, const QString& sleutelVeld, qint64 sleutel,
                      const QList<TotaalWaarde>& waarden, NulToets toets) {
    bool nul = true;
    for (const auto& w : waarden)
        nul = nul && w.waarde == 0;
    const bool gevonden = tabel.locate(dagSleutel(sleutelVeld), QVariantList{datum, sleutel});
    if (nul && (toets == NulToets::Beide ||
                (gevonden ? toets == NulToets::BijWijzigen : toets == NulToets::BijToevoegen)))
        return;
    if (gevonden) {
        tabel.edit();
    } else {
        tabel.insert();
        tabel.fieldByName(QStringLiteral("Datum")).setAsDate(datum);
        tabel.fieldByName(sleutelVeld).setAsInteger(sleutel);
    }
    if (tabel.findField(QStringLiteral("ArtGrpNr")))
        tabel.fieldByName(QStringLiteral("ArtGrpNr")).setAsInteger(1);
    for (const auto& w : waarden)
        zet(tabel, w.veld, w.waarde);
    tabel.post();
}

void BoekTotaalRegel(KassaVerwerking& v, TotaalRij rij, qint64 sleutel, const TotaalCijfers& c, NulToets toets) {
    static const QString kArtNr = QStringLiteral("ArtNr"), kBedNr = QStringLiteral("BedNr"), kUur = QStringLiteral("Uur");
    pel::db::Table& tabel = rij == TotaalRij::Plu        ? v.KasDgOmzTable
                            : rij == TotaalRij::Bediende ? v.KasDgBedTable
                                                         : v.KasDgUurTable;
    const QString& veld = rij == TotaalRij::Plu ? kArtNr : rij == TotaalRij::Bediende ? kBedNr : kUur;
    VervangTotaalRij(tabel, v.LeesDatum, veld, sleutel,
                     {{"Omzet", c.Omzet}, {"Gewicht", c.Gewicht}, {"Stuks", c.Stuks}, {"OmzetKlanten", c.Klanten}},
                     toets);
}

void BoekBediendeRegel(KassaVerwerking& v, qint64 bediende, const TotaalCijfers& cijfers, double transacties,
                       NulToets toets) {
    BoekTotaalRegel(v, TotaalRij::Bediende, bediende, cijfers, toets);
    v.WinkelTotalen.Klanten += cijfers.Klanten;
    v.WinkelTotalen.Transacties += transacties;
    SchrijfWinkelTotalen(v, false);
}

void TelWinkelTotalen(KassaVerwerking& v, KassaBestandLezer& bestand,
                      const std::function<TWinkelTotalen(const QString&)>& lees) {
    QString regel;
    while (bestand.VolgendeRegel(regel)) {
        const TWinkelTotalen r = lees(regel);
        TWinkelTotalen& w = v.WinkelTotalen;
        for (double TWinkelTotalen::*veld :
             {&TWinkelTotalen::Klanten, &TWinkelTotalen::Transacties, &TWinkelTotalen::Omzet,
              &TWinkelTotalen::Stuks, &TWinkelTotalen::Gewicht, &TWinkelTotalen::ZegelBedrag,
              &TWinkelTotalen::ZegelAantal, &TWinkelTotalen::KortingBedrag, &TWinkelTotalen::KortingAantal})
            w.*veld += r.*veld;
    }
}

void LeesVerderBestand(KassaVerwerking& v, const QString& bestand, const std::function<void(const QString&)>& lees) {
    v.TweedeBestand = bestand;
    KassaBestandLezer lezer(v, bestand);
    QString regel;
    while (lezer.VolgendeRegel(regel))
        lees(regel);
}

void SchrijfWinkelTotalen(KassaVerwerking& v, bool alleZes) {
    const TWinkelTotalen& w = v.WinkelTotalen;
    if (!(w.Klanten > 0 || w.Transacties > 0) || v.WinkeltotaalModus)
        return;
    pel::db::Table& t = v.KasDgDivTable;
    if (!ZoekOfVoegInDagRij(t, v.LeesDatum, QString(), 0)) {
        for (const char* veld : {"ZegelBedrag", "ZegelAantal", "KortingBedrag", "KortingAantal"})
            zet(t, veld, 0);
    }
    zet(t, "Klanten", w.Klanten);
    zet(t, "Transacties", w.Transacties);
    if (alleZes) {
        zet(t, "ZegelBedrag", w.ZegelBedrag);
        zet(t, "ZegelAantal", w.ZegelAantal);
        zet(t, "KortingBedrag", w.KortingBedrag);
        zet(t, "KortingAantal", w.KortingAantal);
    }
    t.post();
}

void BoekBonRegel(KassaVerwerking& v, const BonKopWaarden& kop, const BonRegelWaarden& regel,
                  bool& eersteRegel, NulRegel nulRegel) {
    BoekBonRegel(v, kop, regel, eersteRegel, eersteRegel, nulRegel);
}

void BoekBonRegel(KassaVerwerking& v, const BonKopWaarden& kop, const BonRegelWaarden& regel,
                  bool& eersteRegel, bool& eersteWinkelRegel, NulRegel nulRegel) {
    // Per PLU: the line's values added, no customers.
    pel::db::Table& omz = v.KasDgOmzTable;
    if (!ZoekOfVoegInDagRij(omz, regel.Datum, QStringLiteral("ArtNr"), regel.PluNr)) {
        for (const char* veld : {"Omzet", "Gewicht", "Stuks"})
            zet(omz, veld, 0);
    }
    omz.fieldByName(QStringLiteral("ArtGrpNr")).setAsInteger(1);
    voegToe(omz, "Omzet", regel.Omzet);
    voegToe(omz, "Gewicht", regel.Gewicht);
    voegToe(omz, "Stuks", regel.Stuks);
    zet(omz, "OmzetKlanten", 0);
    omz.post();

    // Per clerk and per hour: the line's values, and a customer on the receipt's first line.
    auto perSleutel = [&](pel::db::Table& t, const QString& veld, qint64 sleutel) {
        if (!ZoekOfVoegInDagRij(t, regel.Datum, veld, sleutel)) {
            for (const char* v0 : {"Omzet", "Gewicht", "Stuks"})
                zet(t, v0, 0);
            zet(t, "OmzetKlanten", 1);
        } else if (eersteRegel) {
            voegToe(t, "OmzetKlanten", 1);
        }
        voegToe(t, "Omzet", regel.Omzet);
        voegToe(t, "Gewicht", regel.Gewicht);
        voegToe(t, "Stuks", regel.Stuks);
        t.post();
    };
    const bool perBediendeEnUur =
        nulRegel == NulRegel::Boeken || regel.Omzet != 0 || regel.Gewicht != 0 || regel.Stuks != 0;
    if (perBediendeEnUur) {
        perSleutel(v.KasDgBedTable, QStringLiteral("BedNr"), kop.Bediende);
        perSleutel(v.KasDgUurTable, QStringLiteral("Uur"), UurSleutel(regel.Tijd.hour()));
    }

    // Both marks may be one flag: it is cleared only after both steps.
    BoekBonWinkelTotaal(v, kop, regel.Datum, eersteWinkelRegel);
    if (perBediendeEnUur)
        eersteRegel = false;
}

void BoekBonWinkelTotaal(KassaVerwerking& v, const BonKopWaarden& kop, const QDate& datum,
                         bool& eersteRegel) {
    // The shop totals: the receipt's counts once, on its first line.
    pel::db::Table& div = v.KasDgDivTable;
    if (!ZoekOfVoegInDagRij(div, datum, QString(), 0)) {
        zet(div, "Klanten", 1);
        zet(div, "Transacties", kop.AantalTransacties);
        zet(div, "ZegelBedrag", kop.ZegelBedrag);
        zet(div, "ZegelAantal", kop.ZegelAantal);
        zet(div, "KortingBedrag", kop.Korting);
        zet(div, "KortingAantal", kop.KortingAantal);
    } else if (eersteRegel) {
        voegToe(div, "Klanten", 1);
        voegToe(div, "Transacties", kop.AantalTransacties);
        voegToe(div, "ZegelBedrag", kop.ZegelBedrag);
        voegToe(div, "ZegelAantal", kop.ZegelAantal);
        voegToe(div, "KortingBedrag", kop.Korting);
        voegToe(div, "KortingAantal", kop.KortingAantal);
    }
    div.post();
    eersteRegel = false;
}
