#include "import/lezingsmerk.h"

#include "core/bedrijven.h"
#include "core/tabeldefinities.h"
#include "export/driveraanroep.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/kassabestand.h"
#include "import/kassamerklezingen.h"
#include "import/stapbestanden.h"
#include "platform/db/table.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dateedit.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>

#include <utility>

namespace {

void openMerken(pel::db::Table& t, pel::db::Session& sessie, const QString& bedrijfsMap) {
    t.setSession(&sessie);
    t.setDatabaseName(bedrijfsMap);
    t.setTableName(kLezingsMerkTabel);
}

LezingsMerk leesMerk(pel::db::Table& t) {
    auto veld = [&t](const char* naam) -> pel::db::Field& { return t.fieldByName(QString::fromLatin1(naam)); };
    LezingsMerk m;
    m.Nummer = veld("Nummer").asInteger();
    m.Kassa = int(veld("Kassa").asInteger());
    m.Merk = veld("Merk").asString();
    m.MachineNr = veld("MachineNr").asString();
    m.Datum = veld("Datum").asDate();
    const QString modus = veld("Modus").asString();
    m.Modus = modus.isEmpty() ? QChar() : modus.at(0);
    m.RealTime = veld("RealTime").asString();
    m.Map = veld("Map").asString();
    m.Antwoord = veld("Antwoord").asString();
    m.Bestanden = veld("Bestanden").asString().split(u'\n', Qt::SkipEmptyParts);
    m.Werkplek = veld("Werkplek").asString();
    m.Gestart = veld("Gestart").asDateTime();
    return m;
}

QString modusNaam(QChar modus) {
    return modus == u'D'   ? QStringLiteral("dagafsluiting")
           : modus == u'W' ? QStringLiteral("winkeltotaal")
                           : QStringLiteral("tussenrapport");
}

// "de dagafsluiting van kassa 6 van 13-12-2025"
QString lezingNaam(const LezingsMerk& m) {
    return QStringLiteral("de %1 van kassa %2 van %3")
        .arg(modusNaam(m.Modus))
        .arg(m.Kassa)
        .arg(pel::text::dateToStr(m.Datum));
}

QString bestandsNaam(const QString& pad) {
    return QString(pad).replace(u'/', u'\\').section(u'\\', -1);
}

} // namespace

QString DezeWerkplek() {
    return QSysInfo::machineHostName();
}

QList<LezingsMerk> LezingsMerkenOp(pel::db::Session& sessie, const QString& bedrijfsMap, const QString& map) {
    pel::db::Table t;
    openMerken(t, sessie, bedrijfsMap);
    if (!t.exists())
        return {};
    t.open();
    QList<LezingsMerk> merken;
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName(QStringLiteral("Map")).asString().compare(map, Qt::CaseInsensitive) == 0)
            merken << leesMerk(t);
    return merken;
}

void ZetLezingsMerk(pel::db::Session& sessie, const QString& bedrijfsMap, LezingsMerk& m) {
    pel::db::Table t;
    openMerken(t, sessie, bedrijfsMap);
    if (!t.exists()) {
        // A company made before the readings kept their marks.
        t.fieldDefsForCreate() = *ZoekTabelDefinitie(kLezingsMerkTabel);
        t.createTable();
    }
    t.open();
    t.append();
    auto veld = [&t](const char* naam) -> pel::db::Field& { return t.fieldByName(QString::fromLatin1(naam)); };
    veld("Kassa").setAsInteger(m.Kassa);
    veld("Merk").setAsString(m.Merk);
    veld("MachineNr").setAsString(m.MachineNr);
    veld("Datum").setAsDate(m.Datum);
    veld("Modus").setAsString(QString(m.Modus));
    veld("RealTime").setAsString(m.RealTime);
    veld("Map").setAsString(m.Map);
    veld("Antwoord").setAsString(m.Antwoord);
    veld("Bestanden").setAsString(m.Bestanden.join(u'\n'));
    veld("Werkplek").setAsString(m.Werkplek);
    veld("Gestart").setAsDateTime(m.Gestart);
    t.post();
    m.Nummer = veld("Nummer").asInteger();
}

bool LezingsMerkBestaat(pel::db::Session& sessie, const QString& bedrijfsMap, qint64 nummer) {
    pel::db::Table t;
    openMerken(t, sessie, bedrijfsMap);
    if (!t.exists())
        return false;
    t.open();
    return t.locate(QStringLiteral("Nummer"), nummer);
}

void WisLezingsMerk(pel::db::Session& sessie, const QString& bedrijfsMap, qint64 nummer) {
    pel::db::Table t;
    openMerken(t, sessie, bedrijfsMap);
    t.open();
    if (t.locate(QStringLiteral("Nummer"), nummer))
        t.deleteRecord();
}

// --- the steps

NulLezing::NulLezing(TImporterenOmzetgegevenskassaForm& f, QString map, QStringList titels)
    : f_(f), map_(std::move(map)), titels_(std::move(titels)) {}

bool NulLezing::driverBezig() const {
    for (const QString& titel : titels_) {
        QList<pel::sys::WindowInfo> vensters;
        if (VensterLijst(titel, true, &vensters) > 0)
            return true;
    }
    return false;
}

bool NulLezing::wachtOpDriver() {
    // One window of a make's programs follows another: the driver is done once none has been up
    // for a second.
    while (driverBezig()) {
        for (const QString& titel : titels_)
            if (!f_.Communicatie->WachtOpVensters(titel, titel + QStringLiteral(" is nog bezig!")))
                return false;
        f_.Vertraging(1000);
    }
    return true;
}

bool NulLezing::HerstelOnderbroken() {
    KassaVerwerking& v = f_.Verwerking;
    for (const LezingsMerk& m : LezingsMerkenOp(v.Sessie, v.BedrijfsMap, map_)) {
        if (m.Werkplek != DezeWerkplek()) {
            bewaarOnzeker(m);
            continue;
        }
        f_.LogRegel(QStringLiteral("Onderbroken lezing gevonden: %1, gestart om %2")
                        .arg(lezingNaam(m), m.Gestart.toString(QStringLiteral("hh:mm:ss"))));
        if (!wachtOpDriver())
            return false;
        if (StapBestandBestaat(m.Antwoord)) {
            boek(m);
            f_.LogRegel(QStringLiteral("De achtergebleven antwoorden van kassa %1 zijn ingelezen").arg(m.Kassa));
        } else {
            WisLezingsMerk(v.Sessie, v.BedrijfsMap, m.Nummer);
            f_.LogRegel(QStringLiteral("Er zijn geen antwoorden van kassa %1 achtergebleven").arg(m.Kassa));
        }
    }
    return true;
}

void NulLezing::Merk(const QString& antwoord, const QStringList& bestanden) {
    KassaVerwerking& v = f_.Verwerking;
    LezingsMerk m;
    m.Kassa = int(f_.KassaTable.fieldByName(QStringLiteral("KassaNummer")).asInteger());
    m.Merk = f_.KassaTable.fieldByName(QStringLiteral("Type")).asString();
    m.MachineNr = f_.KassaTable.fieldByName(QStringLiteral("MachineNr")).asString();
    m.Datum = f_.DateTimePicker1->date();
    m.Modus = v.DagafsluitingModus ? u'D' : v.WinkeltotaalModus ? u'W' : u'T';
    if (const QString* realtime = RealtimeInstelling(v.Instellingen, m.Merk))
        m.RealTime = *realtime;
    m.Map = map_;
    m.Antwoord = antwoord;
    m.Bestanden = bestanden;
    m.Werkplek = DezeWerkplek();
    m.Gestart = pel::ui::now();
    ZetLezingsMerk(v.Sessie, v.BedrijfsMap, m);
    merk_ = m;
}

void NulLezing::Boek(const QString& antwoord) {
    if (!merk_) {
        f_.VerwerkKassaBestand(antwoord);
        return;
    }
    const LezingsMerk m = *std::exchange(merk_, std::nullopt);
    boek(m);
}

void NulLezing::GeenAntwoord() {
    if (!merk_)
        return;
    if (driverBezig()) {
        f_.LogRegel(QStringLiteral("De driver is nog bezig: wat hij nog schrijft, wordt bij de volgende lezing eerst "
                                   "ingelezen"));
        return;
    }
    KassaVerwerking& v = f_.Verwerking;
    WisLezingsMerk(v.Sessie, v.BedrijfsMap, std::exchange(merk_, std::nullopt)->Nummer);
}

void NulLezing::boek(const LezingsMerk& m) {
    // The booking as the marked reading had it: its till, date and mode.
    KassaVerwerking& v = f_.Verwerking;
    QString* realtime = RealtimeInstelling(v.Instellingen, m.Merk);
    const QString merk = v.Merk, machineNr = v.MachineNr, realtimeWas = realtime ? *realtime : QString();
    const QDate datum = v.LeesDatum;
    const bool dag = v.DagafsluitingModus, winkel = v.WinkeltotaalModus;
    const auto terug = qScopeGuard([&] {
        v.Merk = merk;
        v.MachineNr = machineNr;
        v.LeesDatum = datum;
        v.DagafsluitingModus = dag;
        v.WinkeltotaalModus = winkel;
        if (realtime)
            *realtime = realtimeWas;
        v.LezingsMerk = 0;
    });
    v.Merk = m.Merk;
    v.MachineNr = m.MachineNr;
    v.LeesDatum = m.Datum;
    v.BedrijfNummer = HuidigBedrijfNummer;
    v.DagafsluitingModus = m.Modus == u'D';
    v.WinkeltotaalModus = m.Modus == u'W';
    if (realtime)
        *realtime = m.RealTime;
    v.LezingsMerk = m.Nummer;
    try {
        VerwerkKassaBestand(v, m.Antwoord);
    } catch (const KassaBestandFout& e) {
        if (!LezingsMerkBestaat(v.Sessie, v.BedrijfsMap, m.Nummer))
            throw; // booked or kept by another reading: nothing of this one is left to keep
        // Nothing of the answers is booked, and the till is zeroed: they go where no clean-up
        // deletes them.
        QStringList kopieen;
        if (!bewaar(m, kopieen))
            throw KassaBestandFout(
                e.melding() +
                QStringLiteral("\nDe kassa is bij het uitlezen nulgesteld; de bestanden konden niet in %1 worden "
                               "bewaard en blijven staan tot ze zijn ingelezen.")
                    .arg(historieMap()));
        WisLezingsMerk(v.Sessie, v.BedrijfsMap, m.Nummer);
        throw KassaBestandFout(e.melding() +
                               QStringLiteral("\nDe kassa is bij het uitlezen nulgesteld; de ingelezen bestanden zijn "
                                              "bewaard als:\n") +
                               kopieen.join(u'\n'));
    }
}

void NulLezing::bewaarOnzeker(const LezingsMerk& m) {
    const QString kop = QStringLiteral("Op werkplek %1 is %2 niet afgemaakt (gestart %3).")
                            .arg(m.Werkplek, lezingNaam(m), m.Gestart.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")));
    QStringList kopieen;
    if (!bewaar(m, kopieen))
        throw KassaBestandFout(kop + QStringLiteral(" De antwoorden in %1 konden niet in %2 worden bewaard; ze "
                                                    "blijven staan en deze kassa's worden niet uitgelezen.")
                                         .arg(map_, historieMap()));
    const QString tekst =
        kopieen.isEmpty()
            ? kop + QStringLiteral(" Start daar een lezing om de achtergebleven antwoorden in te lezen.")
            : kop + QStringLiteral(" Of de antwoorden in %1 van die lezing zijn, is hier niet na te gaan: ze zijn niet "
                                   "ingelezen en bewaard als:\n")
                        .arg(map_) +
                  kopieen.join(u'\n');
    f_.LogRegel(QString(tekst).replace(u'\n', u' '));
    pel::ui::dialogs().warning(tekst);
}

QString NulLezing::historieMap() const {
    return map_ + QStringLiteral("\\Historie");
}

bool NulLezing::bewaar(const LezingsMerk& m, QStringList& kopieen) const {
    const QString stempel = HistorieStempel();
    try {
        QDir().mkpath(pel::sys::hostPath(historieMap()));
    } catch (const pel::sys::PathError&) {
        return false;
    }
    for (const QString& bestand : m.Bestanden) {
        if (!StapBestandBestaat(bestand))
            continue;
        const QString naam = bestandsNaam(bestand);
        const int punt = naam.lastIndexOf(u'.');
        const QString doel = historieMap() + u'\\' + (punt < 0 ? naam + stempel : naam.left(punt) + stempel + naam.mid(punt));
        if (!KopieerNaarHistorie(bestand, doel))
            return false;
        kopieen << doel;
    }
    return true;
}
