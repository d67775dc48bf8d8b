#include "export/digiplu.h"

#include "core/hulpfuncties.h"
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
    QString nummer;
};

Barcode barcodeVan(const PluArtikel& a, qint64 soort, const QString& standaard, const char* patroon) {
    Barcode b{soort, standaard};
    const QString tekst = a.Barcode.trimmed();
    if (tekst.isEmpty())
        return b;
    b.soort = a.BarcodeSoort;
    bool goed = false;
    const qint64 getal = tekst.toLongLong(&goed);
    if (goed && !tekst.startsWith(QLatin1Char('+')))
        b.nummer = nul(patroon, getal);
    return b;
}

bool leeg(const std::optional<double>& w) {
    return !w || *w == 0;
}

QString regelTekst(const QString& t) {
    return RecordTekst(DriverMerk::DigiOud, t);
}

// Older driver: "+00" for none, "+" and the number when positive, the number with its sign when
// negative.
QString retourTekstOud(const PluArtikel& a) {
    if (leeg(a.RetourPrijs))
        return QStringLiteral("+00");
    if (*a.RetourPrijs > 0)
        return QStringLiteral("+") + nul("00", *a.RetourPrijs);
    return nul("00", *a.RetourPrijs);
}

// Lines 1 to 11 each followed by "^", line 12 as it is, further lines left out; fewer than 11
// lines are made up to eleven "^".
QString etiketOud(const QStringList& regels) {
    QString uit;
    for (int i = 0; i < qMin(int(regels.size()), 12); ++i) {
        uit += regelTekst(regels.at(i));
        if (i < 11)
            uit += QLatin1Char('^');
    }
    for (int i = int(regels.size()); i < 11; ++i)
        uit += QLatin1Char('^');
    return uit;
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
    for (const DigiHoofdgroep& g : groepen)
        r << UnivDriverRecord(QStringLiteral("HOOFDGROEP"), QStringLiteral("WRI01"),
                              nul("000", g.Kode) + afd + QStringLiteral("1") +
                                  VasteTekst(regelTekst(g.Omschrijving), 30));
    return r;
}

QString DigiOudArtRecord(const PluArtikel& a, const DigiKassa& kassa, const DigiPluInstellingen& inst) {
    const QStringList etiket = EtiketRegels(a.Etiket);
    const bool stuks = a.Stuks();
    const Barcode bc = barcodeVan(a, stuks ? 3 : 2,
                                  (stuks ? QStringLiteral("25") : QStringLiteral("28")) +
                                      nul("0000", a.Kode) + QStringLiteral("0000000"),
                                  "0000000000000");
    const QString omschrijving = VasteTekst(regelTekst(a.Omschrijving), 30);
    QString v;
    v.reserve(640);
    v += nul("00", kassa.Afdeling);
    v += nul("0000", a.Kode);
    v += EenheidCode(DriverMerk::DigiOud, a.Eenheid, a.NegPlu);
    v += omschrijving;
    for (int i = 0; i < 3; ++i)
        v += inst.MetExtraOmschrijving() ? VasteTekst(regelTekst(etiket.value(i)), 30) : Spaties(30);
    v += nul("0000", a.ArtikelgroepKassa);
    v += QLatin1StringView("0001");
    v += BtwCode(DriverMerk::DigiOud, a.Btw);
    v += nul("0000", a.Tarra);
    v += nul("00", bc.soort);
    v += bc.nummer;
    v += centen("00000000", a.Verkoopprijs);
    v += QLatin1StringView("00000000");
    v += QLatin1StringView("00000000");
    v += nul("00000000", a.KantelAantal1);
    v += centen("00000000", a.KantelPrijs1);
    v += nul("00000000", a.KantelAantal2);
    v += centen("00000000", a.KantelPrijs2);
    v += retourTekstOud(a);
    v += nul("000", a.DagenHoudbaar);
    v += QLatin1Char('1');
    v += Vlag(IsNegPlu(DriverMerk::DigiOud, a.NegPlu));
    v += QLatin1StringView("000000");
    v += QLatin1StringView("000");
    v += omschrijving;
    v += QString(40, QLatin1Char('0'));
    v += etiketOud(etiket);
    return UnivDriverRecord(QStringLiteral("ART"), QStringLiteral("WRI01"), v);
}

QString DigiNieuwPluRegel(const PluArtikel& a, const DigiKassa& kassa, const DigiPluInstellingen& inst) {
    const QStringList etiket = EtiketRegels(a.Etiket);
    const QString eenheid = EenheidCode(DriverMerk::DigiNieuw, a.Eenheid, a.NegPlu);
    const Barcode bc = barcodeVan(
        a, 5, QStringLiteral("21") + nul("0000", a.Kode) + QStringLiteral("000000000"), "000000000000000");
    const qint64 uurloon = !a.UurloonKode || *a.UurloonKode > 1 ? 1 : *a.UurloonKode;
    const bool staffels = a.HeeftStaffels();

    QString cc;
    if (inst.Sm70 != QLatin1String("JA"))
        cc = nul("000", a.DagenHoudbaar);
    else if (leeg(a.RetourPrijs))
        cc = QStringLiteral("000");
    else if (*a.RetourPrijs > 0)
        cc = nul("000", *a.RetourPrijs);
    else
        cc = QStringLiteral("-") + nul("00", std::fabs(*a.RetourPrijs));
    const QString ea = leeg(a.RetourPrijs)
                           ? QStringLiteral("+0000")
                           : (*a.RetourPrijs > 0 ? QStringLiteral("+") : QStringLiteral("-")) +
                                 nul("0000", std::fabs(*a.RetourPrijs));

    QString omschrijving = a.Omschrijving;
    if (inst.MetExtraOmschrijving())
        for (int i = 0; i < 3; ++i)
            if (!etiket.value(i).isEmpty())
                omschrijving += QStringLiteral("~0") + QString::number(inst.ExtraOmschrijvingLettertype) +
                                QStringLiteral("010000") + etiket.at(i);
    const QString ingredientKop = QString::number(inst.IngredientLettertype) + QStringLiteral("010000");
    QString ingredienten = QStringLiteral("0") + ingredientKop + etiket.value(0);
    for (int i = 1; i < 6; ++i)
        if (!etiket.value(i).isEmpty())
            ingredienten += QStringLiteral("~0") + ingredientKop + etiket.at(i);

    QString pj = QString(50, QLatin1Char('0'));
    if (staffels)
        pj = nul("000000", a.KantelAantal1) + centen("000000", a.KantelPrijs1) +
             QStringLiteral("00000000000") + eenheid + nul("000000", a.KantelAantal2) +
             centen("000000", a.KantelPrijs2) + QStringLiteral("00000000000") + eenheid +
             QStringLiteral("00");

    // The PLU line has the separator after its record code too.
    static const QString code = QStringLiteral("0101") + QChar(0x1F);
    DigiDrvRegel r(int(kassa.MachineNr), code);
    const auto veld = [&](const char* label, const QString& waarde) {
        r.Veld(QLatin1StringView(label, 2), waarde);
    };
    veld("AA", nul("000000", a.Kode));
    veld("AB", nul("0000", kassa.Afdeling));
    veld("AD", eenheid + Vlag(IsNegPlu(DriverMerk::DigiNieuw, a.NegPlu)) + QStringLiteral("01000010100000"));
    veld("AE", QStringLiteral("0") + nul("0", uurloon) + QStringLiteral("00000000000000"));
    veld("AF", QStringLiteral("1111000000000110"));
    veld("BD", nul("00", bc.soort));
    veld("BG", bc.nummer);
    if (a.THTEtiket == QLatin1String("J"))
        veld("CB", nul("000", a.DagenHoudbaar));
    veld("CC", cc);
    veld("DA", nul("0000", a.ArtikelgroepKassa));
    veld("DB", BtwCode(DriverMerk::DigiNieuw, a.Btw));
    veld("EA", ea);
    veld("GA", nul("00000000", a.Tarra));
    veld("PB", centen("00000000", a.Verkoopprijs));
    veld("PC", centen("00000000", a.TweedePrijs));
    veld("PF", staffels ? QStringLiteral("021") : QStringLiteral("000"));
    veld("PG", staffels ? QStringLiteral("1111111") : QStringLiteral("0000000"));
    veld("PH", staffels ? QStringLiteral("0101201131122099") : QStringLiteral("0000000000000000"));
    veld("PI", staffels ? QStringLiteral("00002359") : QStringLiteral("00000000"));
    veld("PJ", pj);
    veld("VH", nul("0000", a.EtiketFormaat.value_or(1)));
    veld("TB", QStringLiteral("0") + QString::number(inst.OmschrijvingLettertype) + QStringLiteral("000000") +
                   omschrijving);
    veld("WA", ingredienten);
    return r.Tekst();
}

namespace {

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
    if (!kopie->open())
        return nullptr;
    return kopie;
}

// Writes the kept bytes into `uit` piece by piece; with `machine` (two characters) in place of the
// first two bytes of every line (every line ends in CR LF and holds neither byte inside: texts
// lose them). False when the copy cannot be read whole.
bool schrijfKopie(QTemporaryFile& kopie, UitwisselBestand& uit, const QString& machine = QString()) {
    if (!kopie.seek(0))
        return false;
    const QByteArray nr = machine.toLatin1();
    int vervangen = nr.isEmpty() ? 0 : 2; // bytes of the line's start still to replace
    QByteArray stuk(64 * 1024, Qt::Uninitialized);
    const qint64 grootte = kopie.size();
    for (qint64 gelezen = 0; gelezen < grootte;) {
        const qint64 n = kopie.read(stuk.data(), stuk.size());
        if (n <= 0)
            return false;
        gelezen += n;
        char* d = stuk.data();
        for (qsizetype i = 0; i < n && !nr.isEmpty();) {
            while (vervangen > 0 && i < n)
                d[i++] = nr[2 - vervangen--];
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

DigiPluBestanden::~DigiPluBestanden() = default;

bool DigiPluBestanden::SchrijfOud(const QString& bestand, pel::db::DataSet& mutaties, const DigiKassa& kassa,
                                  const QList<DigiHoofdgroep>& groepen, const DigiPluInstellingen& inst) {
    QString sleutel = instellingenSleutel(kassa, inst);
    for (const DigiHoofdgroep& g : groepen)
        sleutel += QLatin1Char('|') + QString::number(g.Kode) + QLatin1Char('=') + g.Omschrijving;
    if (oud_ && oud_->sleutel == sleutel) {
        UitwisselBestand uit(bestand);
        if (schrijfKopie(*oud_->bytes, uit)) {
            uit.Sluit();
            return oud_->gevonden;
        }
    }
    oud_.reset();
    Inhoud inhoud{sleutel, QString(), onthouden_ ? nieuweKopie() : nullptr, false};
    UitwisselBestand uit(bestand, inhoud.bytes.get());
    bool kop = false;
    inhoud.gevonden = LoopPluMutaties(mutaties, [&](const PluArtikel& a) {
        if (!kop) {
            uit.Regels(DigiOudKopRecords(kassa, groepen));
            kop = true;
        }
        uit.Regel(DigiOudArtRecord(a, kassa, inst));
    });
    uit.Sluit();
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
        inhoud.gevonden = LoopPluMutaties(
            mutaties, [&](const PluArtikel& a) { uit.Regel(DigiNieuwPluRegel(a, kassa, inst)); });
        uit.Sluit();
        gevonden = inhoud.gevonden;
        if (uit.KopieVolledig())
            nieuw_ = std::move(inhoud);
    }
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

QList<DigiHoofdgroep> LeesDigiHoofdgroepen(pel::db::DataSet& artGpnK) {
    QList<DigiHoofdgroep> groepen;
    for (artGpnK.first(); !artGpnK.eof(); artGpnK.next()) {
        const pel::db::Field& kode = artGpnK.fieldByName(QStringLiteral("Kode"));
        groepen.append({kode.isNull() ? 0 : kode.asInteger(),
                        artGpnK.fieldByName(QStringLiteral("Omschrijving")).asString()});
    }
    return groepen;
}
