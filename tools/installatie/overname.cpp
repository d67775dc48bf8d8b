#include "installatie/overname.h"

#include "core/bedrijven.h"
#include "core/login.h"
#include "core/tabeldefinities.h"
#include "platform/db/errors.h"
#include "platform/db/storage.h"
#include "platform/db/tabletools.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/platformsettings.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using pel::db::FieldDef;
using pel::db::FieldType;
using pel::db::TableDef;

// Rows read and written per page: enough to keep SQLite's statements busy, few enough that memory
// stays the same whatever the table holds.
constexpr int kPagina = 1000;
// The faults of one table that the report lists one by one; the rest are counted.
constexpr int kMeldingenPerTabel = 1000;

// The entry of `map` called `naam` without regard to case; empty when there is none.
QString vindIn(const QString& map, const QString& naam) {
    const QDir dir(map);
    if (dir.exists(naam))
        return dir.filePath(naam);
    for (const QString& e : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (e.compare(naam, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

QString getoond(const QVariant& v) {
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("%1 bytes").arg(v.toByteArray().size());
    QString s = v.toString();
    if (s.size() > 60)
        s = s.left(57) + QStringLiteral("...");
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

bool isTekst(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo || t == FieldType::FmtMemo;
}

bool isGeheel(FieldType t) {
    return t == FieldType::Smallint || t == FieldType::Integer || t == FieldType::Word ||
           t == FieldType::AutoInc || t == FieldType::LargeInt;
}

// A number as the storages give it (storage.h): integers as qint64, the others as double.
bool isGetal(const QVariant& v) {
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
}

// The value in the form of the field, or why it cannot be converted without changing it. The
// engine's conversion cuts a text to its field and rounds a number to the field's places; here
// either is a value that does not fit.
std::optional<QVariant> zetOm(const QVariant& waarde, const FieldDef& veld, QString* waarom) {
    if (!waarde.isValid() || waarde.isNull())
        return QVariant();
    QVariant c;
    try {
        c = pel::db::coerceValue(waarde, veld);
    } catch (const pel::db::EngineError& e) {
        *waarom = e.message();
        return std::nullopt;
    }
    const FieldType t = veld.type;
    if ((t == FieldType::String || t == FieldType::Bytes || t == FieldType::VarBytes) && veld.size > 0) {
        const qsizetype lengte = waarde.typeId() == QMetaType::QByteArray && t != FieldType::String
                                     ? waarde.toByteArray().size()
                                     : waarde.toString().size();
        if (lengte > veld.size) {
            *waarom = QStringLiteral("%1 tekens, het veld houdt er %2").arg(lengte).arg(veld.size);
            return std::nullopt;
        }
    }
    if (isTekst(t) && waarde.typeId() == QMetaType::QByteArray) {
        *waarom = QStringLiteral("gegevens die geen tekst zijn in een tekstveld");
        return std::nullopt;
    }
    if (isGetal(waarde) && (isGeheel(t) || t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD)) {
        const double voor = waarde.toDouble(), na = c.toDouble();
        if (std::fabs(voor - na) > 1e-9 * std::max(1.0, std::fabs(voor))) {
            *waarom = QStringLiteral("het veld houdt minder decimalen (%1 zou %2 worden)").arg(voor).arg(na);
            return std::nullopt;
        }
    }
    if (t == FieldType::Date && waarde.typeId() == QMetaType::QDateTime && waarde.toDateTime().time() != QTime(0, 0)) {
        *waarom = QStringLiteral("het veld houdt alleen een datum, geen tijd");
        return std::nullopt;
    }
    if (t == FieldType::Time && waarde.typeId() == QMetaType::QDateTime) {
        *waarom = QStringLiteral("het veld houdt alleen een tijd, geen datum");
        return std::nullopt;
    }
    if (t == FieldType::Boolean && waarde.typeId() != QMetaType::Bool &&
        !(isGetal(waarde) && (waarde.toDouble() == 0 || waarde.toDouble() == 1))) {
        const QString s = waarde.toString().trimmed();
        if (s != u"0" && s != u"1" && s.compare(u"true", Qt::CaseInsensitive) != 0 &&
            s.compare(u"false", Qt::CaseInsensitive) != 0) {
            *waarom = QStringLiteral("geen logische waarde");
            return std::nullopt;
        }
    }
    return c;
}

// The folders of the old machine and what they become here.
class PadVertaling {
public:
    void voegToe(const QString& oud, const QString& nieuw) {
        QString o = oud;
        while (o.endsWith(u'\\') || o.endsWith(u'/'))
            o.chop(1);
        if (o.isEmpty())
            return;
        for (const auto& [b, n] : std::as_const(paren_))
            if (b.compare(o, Qt::CaseInsensitive) == 0)
                return;
        paren_.append({o, nieuw});
        // The longest first, so that a folder inside another is taken as itself.
        std::sort(paren_.begin(), paren_.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    }
    bool leeg() const { return paren_.isEmpty(); }
    QStringList oudeMappen() const {
        QStringList l;
        for (const auto& [b, n] : paren_)
            l << b;
        return l;
    }
    // The value with a leading folder of the old machine replaced; nullopt when it names none.
    std::optional<QString> vertaal(const QString& waarde) const {
        for (const auto& [b, n] : paren_) {
            if (!waarde.startsWith(b, Qt::CaseInsensitive))
                continue;
            if (waarde.size() > b.size() && waarde[b.size()] != u'\\' && waarde[b.size()] != u'/')
                continue;
            QString rest = waarde.mid(b.size());
            if (!n.contains(u':'))
                rest.replace(u'\\', u'/');
            return n + rest;
        }
        return std::nullopt;
    }

private:
    QList<QPair<QString, QString>> paren_;
};

struct TabelVerslag {
    QString naam; // as the report names it: "Data\1\art.DB"
    qint64 gelezen = 0;
    qint64 geschreven = 0;
    qint64 nietOvergenomen = 0; // values and rows
    QStringList regels;         // what was not taken, and paths changed
    QString mislukt;            // why the table as a whole was not taken
    qint64 verzwegen = 0;       // faults beyond those listed

    void meld(const QString& regel, bool fout = true) {
        if (fout)
            ++nietOvergenomen;
        if (regels.size() < kMeldingenPerTabel)
            regels << regel;
        else
            ++verzwegen;
    }
};

// The definition a table of another program keeps here: its own, under its own name.
TableDef eigenDefinitie(const TableDef& bron, const QString& naam) {
    TableDef d = bron;
    d.name = naam;
    return d;
}

bool zelfdeVelden(const TableDef& a, const TableDef& b) {
    if (a.fields.size() != b.fields.size())
        return false;
    for (qsizetype i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].name != b.fields[i].name || a.fields[i].type != b.fields[i].type ||
            a.fields[i].size != b.fields[i].size)
            return false;
    return true;
}

class Overname {
public:
    Overname(const InstallatiePaden& p, const QString& oud) : p_(p), oud_(oud) {}

    OvernameUitslag voerUit();

private:
    void bepaalOudeMappen(const QString& bedrijvenlijst);
    void neemIniOver(const QString& bron, const QString& doel, const QString& naam);
    void neemMapOver(const QString& bronMap, const QString& doelMap, TabelPlaats plaats, const QString& naam,
                     const QStringList& alleen = {});
    TabelVerslag neemTabelOver(const QString& bron, const QString& doelMap, TabelPlaats plaats, const QString& naam);
    void schrijfRijen(pel::db::TableStorage& doel, std::vector<QVariant>& rijen, const std::vector<qint64>& nummers,
                      int breedte, TabelVerslag& v);
    QString nieuweBasisOpSchijf() const;

    InstallatiePaden p_;
    QString oud_;
    PadVertaling paden_;
    QStringList kop_;
    QList<TabelVerslag> tabellen_;
    QStringList instellingen_;
    qint64 fouten_ = 0;
};

QString Overname::nieuweBasisOpSchijf() const {
    pel::sys::PathMapper mapper;
    const auto schijven = pel::sys::PlatformSettings::load(p_.platformIni).drives;
    for (auto it = schijven.cbegin(); it != schijven.cend(); ++it)
        mapper.setDrive(it.key(), it.value());
    QString w = mapper.toWindows(p_.basis);
    while (w.endsWith(u'\\'))
        w.chop(1);
    return w;
}

void Overname::bepaalOudeMappen(const QString& bedrijvenlijst) {
    // Every company's folder is "<base folder>\Data\<number>": the list names the old base folder.
    static const QRegularExpression map(QStringLiteral(R"(^(.+?)[\\/]+data[\\/]+0*(\d+)[\\/]*$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString nieuw = nieuweBasisOpSchijf();
    try {
        auto lijst = pel::db::openTableStorage(bedrijvenlijst, true);
        const TableDef& def = lijst->definition();
        const int nummer = def.fieldIndex(QStringLiteral("Nummer"));
        const int ruvo = def.fieldIndex(QStringLiteral("RuvoDirectory"));
        if (nummer < 0 || ruvo < 0)
            return;
        pel::db::ReadRequest r;
        r.limit = 100000;
        for (const auto& rij : lijst->read(r)) {
            const auto m = map.match(rij.values.value(ruvo).toString().trimmed());
            if (!m.hasMatch() || m.captured(2).toLongLong() != rij.values.value(nummer).toLongLong())
                continue;
            const QString basis = m.captured(1);
            paden_.voegToe(basis, nieuw);
            // The sibling program lies beside the base folder.
            const qsizetype scheiding = std::max(basis.lastIndexOf(u'\\'), basis.lastIndexOf(u'/'));
            if (scheiding > 0) {
                pel::sys::PathMapper mapper;
                const auto schijven = pel::sys::PlatformSettings::load(p_.platformIni).drives;
                for (auto it = schijven.cbegin(); it != schijven.cend(); ++it)
                    mapper.setDrive(it.key(), it.value());
                QString zov = mapper.toWindows(p_.zovReken);
                paden_.voegToe(basis.left(scheiding) + QStringLiteral("\\ZovReken"), zov);
            }
        }
    } catch (const std::exception&) {
        // The list's own take-over reports what is wrong with it.
    }
}

void Overname::neemIniOver(const QString& bron, const QString& doel, const QString& naam) {
    if (bron.isEmpty()) {
        instellingen_ << QStringLiteral("%1: niet in de oude installatie; de standaardwaarden blijven.").arg(naam);
        return;
    }
    QFile in(bron);
    if (!in.open(QIODevice::ReadOnly)) {
        instellingen_ << QStringLiteral("%1: NIET overgenomen: %2").arg(naam, in.errorString());
        ++fouten_;
        return;
    }
    const QByteArray oud = in.readAll();
    in.close();
    // The password of the new installation, when it is the hash of the same one, stays.
    const QString bestaandeHash = pel::sys::IniFile(doel).readString(QStringLiteral("DEFAULTS"), QStringLiteral("PW"));
    const QString werk = doel + QStringLiteral(".overname");
    try {
        {
            QSaveFile f(werk);
            if (!f.open(QIODevice::WriteOnly) || f.write(oud) != oud.size() || !f.commit())
                throw pel::sys::IniError(QStringLiteral("Kan het bestand %1 niet schrijven.").arg(werk));
        }
        pel::sys::IniFile ini(werk);
        int sleutels = 0;
        for (const QString& sectie : ini.readSections()) {
            for (const QString& sleutel : ini.readSection(sectie)) {
                ++sleutels;
                const QString waarde = ini.readString(sectie, sleutel);
                if (sectie.compare(u"DEFAULTS", Qt::CaseInsensitive) == 0 &&
                    sleutel.compare(u"PW", Qt::CaseInsensitive) == 0) {
                    if (!waarde.isEmpty() && !IsWachtwoordHash(waarde)) {
                        const bool zelfde = IsWachtwoordHash(bestaandeHash) && WachtwoordKlopt(waarde, bestaandeHash);
                        ini.writeString(sectie, sleutel, zelfde ? bestaandeHash : WachtwoordHash(waarde));
                        instellingen_ << QStringLiteral("%1 [%2] %3: het wachtwoord is vervangen door zijn hash.")
                                             .arg(naam, sectie, sleutel);
                    }
                    continue;
                }
                if (const auto nieuw = paden_.vertaal(waarde.trimmed())) {
                    ini.writeString(sectie, sleutel, *nieuw);
                    instellingen_ << QStringLiteral("%1 [%2] %3: '%4' wordt '%5'").arg(naam, sectie, sleutel, waarde, *nieuw);
                }
            }
        }
        QFile nieuw(werk);
        QByteArray inhoud;
        if (nieuw.open(QIODevice::ReadOnly))
            inhoud = nieuw.readAll();
        nieuw.close();
        QFile bestaand(doel);
        QByteArray was;
        if (bestaand.open(QIODevice::ReadOnly))
            was = bestaand.readAll();
        bestaand.close();
        if (was != inhoud) {
            QFile::remove(doel);
            if (!QFile::rename(werk, doel))
                throw pel::sys::IniError(QStringLiteral("Kan het bestand %1 niet schrijven.").arg(doel));
        }
        QFile::remove(werk);
        instellingen_ << QStringLiteral("%1: overgenomen (%2 sleutels).").arg(naam).arg(sleutels);
    } catch (const pel::sys::IniError& e) {
        QFile::remove(werk);
        instellingen_ << QStringLiteral("%1: NIET overgenomen: %2").arg(naam, e.message());
        ++fouten_;
    } catch (const std::exception& e) {
        QFile::remove(werk);
        instellingen_ << QStringLiteral("%1: NIET overgenomen: %2").arg(naam, QString::fromStdString(e.what()));
        ++fouten_;
    }
}

void Overname::schrijfRijen(pel::db::TableStorage& doel, std::vector<QVariant>& rijen,
                            const std::vector<qint64>& nummers, int breedte, TabelVerslag& v) {
    const qsizetype n = qsizetype(nummers.size());
    if (n == 0)
        return;
    const auto rijFout = [&](qint64 nummer, const pel::db::EngineError& e) {
        v.meld(QStringLiteral("  record %1 niet overgenomen: %2").arg(nummer).arg(e.message()));
    };
    const auto alleen = [&](qsizetype r) {
        pel::db::RowValues rij;
        rij.reserve(breedte);
        for (int f = 0; f < breedte; ++f)
            rij.append(rijen[size_t(r * breedte + f)]);
        return rij;
    };
    QList<pel::db::RowValues> alle;
    alle.reserve(n);
    for (qsizetype r = 0; r < n; ++r)
        alle.append(alleen(r));
    try {
        doel.insertRows(alle);
        v.geschreven += n;
        return;
    } catch (const pel::db::KeyViolation&) {
    } catch (const pel::db::ValidationError&) {
    }
    // The rows before the one that failed are stored: the table's count says how many.
    const qint64 opgeslagen = doel.count(pel::db::SortOrder{}, pel::db::RowSelection{}) - v.geschreven;
    v.geschreven += opgeslagen;
    for (qsizetype r = opgeslagen; r < n; ++r) {
        try {
            doel.insertRow(alle[r]);
            ++v.geschreven;
        } catch (const pel::db::KeyViolation& e) {
            rijFout(nummers[size_t(r)], e);
        } catch (const pel::db::ValidationError& e) {
            rijFout(nummers[size_t(r)], e);
        }
    }
}

TabelVerslag Overname::neemTabelOver(const QString& bron, const QString& doelMap, TabelPlaats plaats,
                                     const QString& naam) {
    TabelVerslag v;
    v.naam = naam;
    std::unique_ptr<pel::db::TableStorage> doel;
    try {
        auto oud = pel::db::openTableStorage(bron, true);
        const TableDef bronDef = oud->definition();
        const QString bestand = QFileInfo(bron).fileName();
        std::optional<TableDef> systeem = ZoekTabelDefinitie(bestand);
        if (systeem) {
            const auto& alle = AlleTabelDefinities();
            const bool hier = std::any_of(alle.cbegin(), alle.cend(), [&](const TabelDefinitie& t) {
                return t.plaats == plaats && t.tabel.name.compare(bestand, Qt::CaseInsensitive) == 0;
            });
            // The sibling program's tables stay that program's own: the system reads only Soort
            // of Systeem.db, and whatever else its owner keeps there comes over as it stands.
            if (!hier || plaats == TabelPlaats::ZovReken)
                systeem.reset();
        }
        const TableDef gewenst = systeem ? *systeem : eigenDefinitie(bronDef, bestand);
        const QString doelPad = pel::db::resolveTablePath(doelMap, gewenst.name);
        if (!pel::db::tableExists(doelPad) || (!systeem && !zelfdeVelden(pel::db::readTableDef(doelPad), gewenst)))
            pel::db::createTable(doelPad, gewenst);
        doel = pel::db::openTableStorage(doelPad, false);
        const TableDef& def = doel->definition();
        const int breedte = int(def.fields.size());

        // Which field of the old table each field takes its value from.
        std::vector<int> van(size_t(breedte), -1);
        std::vector<bool> gebruikt(size_t(bronDef.fields.size()), false);
        for (int f = 0; f < breedte; ++f)
            for (int b = 0; b < bronDef.fields.size(); ++b)
                if (!gebruikt[size_t(b)] && bronDef.fields[b].name.compare(def.fields[f].name, Qt::CaseInsensitive) == 0) {
                    van[size_t(f)] = b;
                    gebruikt[size_t(b)] = true;
                    break;
                }
        std::vector<qint64> zonderVeld(size_t(bronDef.fields.size()), 0);
        std::vector<bool> sleutel(size_t(breedte), false);
        for (const pel::db::IndexDef& i : def.indexes)
            if (i.primary)
                for (const QString& veld : i.fields)
                    if (const int f = def.fieldIndex(veld); f >= 0)
                        sleutel[size_t(f)] = true;

        doel->beginTransaction();
        doel->deleteAll();
        pel::db::ReadRequest vraag;
        vraag.limit = kPagina;
        std::vector<QVariant> gelezen, rijen;
        std::vector<pel::db::RowId> ids;
        std::vector<qint64> nummers;
        rijen.reserve(size_t(kPagina) * size_t(breedte));
        const int bronBreedte = int(bronDef.fields.size());
        for (;;) {
            const int n = oud->readValues(vraag, gelezen, ids);
            if (n == 0)
                break;
            rijen.clear();
            nummers.clear();
            for (int r = 0; r < n; ++r) {
                const qint64 nummer = v.gelezen + 1;
                ++v.gelezen;
                const QVariant* rij = gelezen.data() + size_t(r) * size_t(bronBreedte);
                for (int b = 0; b < bronBreedte; ++b)
                    if (!gebruikt[size_t(b)] && !rij[b].isNull())
                        ++zonderVeld[size_t(b)];
                const size_t begin = rijen.size();
                QString sleutelFout;
                for (int f = 0; f < breedte; ++f) {
                    if (van[size_t(f)] < 0) {
                        rijen.emplace_back();
                        continue;
                    }
                    QVariant waarde = rij[van[size_t(f)]];
                    if (waarde.typeId() == QMetaType::QString) {
                        if (const auto nieuw = paden_.vertaal(waarde.toString().trimmed())) {
                            v.meld(QStringLiteral("  record %1, veld %2: '%3' wordt '%4'")
                                       .arg(nummer)
                                       .arg(def.fields[f].name, waarde.toString(), *nieuw),
                                   false);
                            waarde = *nieuw;
                        }
                    }
                    QString waarom;
                    if (auto c = zetOm(waarde, def.fields[f], &waarom)) {
                        rijen.push_back(std::move(*c));
                    } else if (sleutel[size_t(f)]) {
                        // A row without its key would be no row of the table: it stays out whole.
                        if (sleutelFout.isEmpty())
                            sleutelFout = QStringLiteral("  record %1 niet overgenomen: sleutelveld %2: %3: %4")
                                              .arg(nummer)
                                              .arg(def.fields[f].name, getoond(waarde), waarom);
                        rijen.emplace_back();
                    } else {
                        v.meld(QStringLiteral("  record %1, veld %2: %3 niet overgenomen: %4")
                                   .arg(nummer)
                                   .arg(def.fields[f].name, getoond(waarde), waarom));
                        rijen.emplace_back();
                    }
                }
                if (!sleutelFout.isEmpty()) {
                    v.meld(sleutelFout);
                    rijen.resize(begin);
                    continue;
                }
                nummers.push_back(nummer);
            }
            schrijfRijen(*doel, rijen, nummers, breedte, v);
            vraag.from = pel::db::KeyPosition{{}, ids.back(), false};
        }
        doel->commit();
        for (int b = 0; b < bronBreedte; ++b)
            if (zonderVeld[size_t(b)] > 0) {
                v.nietOvergenomen += zonderVeld[size_t(b)];
                v.regels << QStringLiteral("  veld %1 (%2 waarden) komt in deze tabel van het systeem niet voor: niet overgenomen")
                                .arg(bronDef.fields[b].name)
                                .arg(zonderVeld[size_t(b)]);
            }
    } catch (const std::exception& e) {
        if (doel && doel->inTransaction()) {
            try {
                doel->rollback();
            } catch (...) {
            }
        }
        const auto* fout = dynamic_cast<const pel::db::EngineError*>(&e);
        v.mislukt = fout ? fout->message() : QString::fromStdString(e.what());
        v.geschreven = 0;
    }
    return v;
}

void Overname::neemMapOver(const QString& bronMap, const QString& doelMap, TabelPlaats plaats, const QString& naam,
                           const QStringList& alleen) {
    const QDir dir(bronMap);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
        const QString suffix = fi.suffix().toLower();
        if (suffix != u"db" && suffix != u"dbf")
            continue;
        if (!alleen.isEmpty() && !alleen.contains(fi.fileName(), Qt::CaseInsensitive))
            continue;
        tabellen_ << neemTabelOver(fi.filePath(), doelMap, plaats, naam + fi.fileName());
    }
}

OvernameUitslag Overname::voerUit() {
    const QString data = vindIn(oud_, QStringLiteral("Data"));
    const QString lijst = data.isEmpty() ? QString() : vindIn(data, QStringLiteral("bdrksn.DB"));
    bepaalOudeMappen(lijst);

    kop_ << QStringLiteral("Overname van de oude installatie %1 naar %2").arg(oud_, p_.basis);
    if (paden_.leeg())
        kop_ << QStringLiteral("De bedrijvenlijst noemt geen bedrijfsmap onder een basismap: paden zijn niet aangepast.");
    else
        kop_ << QStringLiteral("Mappen van de oude machine: %1 (worden die van deze installatie)")
                    .arg(paden_.oudeMappen().join(QStringLiteral(", ")));

    neemIniOver(vindIn(oud_, QStringLiteral("Kassa.ini")), p_.programma + QStringLiteral("/Kassa.ini"),
                QStringLiteral("Kassa.ini"));
    neemIniOver(vindIn(oud_, QStringLiteral("Ruvo.ini")), p_.programma + QStringLiteral("/Ruvo.ini"),
                QStringLiteral("Ruvo.ini"));
    neemIniOver(vindIn(data, QStringLiteral("Kassa.ini")), p_.data + QStringLiteral("/Kassa.ini"),
                QStringLiteral("Data\\Kassa.ini"));

    neemMapOver(data, p_.data, TabelPlaats::Bedrijven, QStringLiteral("Data\\"));
    if (const QString sjabloon = vindIn(data, QStringLiteral("Default")); !sjabloon.isEmpty())
        neemMapOver(sjabloon, p_.template_, TabelPlaats::Bedrijf, QStringLiteral("Data\\Default\\"));
    static const QRegularExpression getal(QStringLiteral("^\\d{1,9}$"));
    for (const QFileInfo& fi : QDir(data).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!getal.match(fi.fileName()).hasMatch())
            continue;
        const int nummer = fi.fileName().toInt();
        QString map;
        try {
            map = BedrijfsDataDirectory(p_.basis, nummer);
            MaakBedrijfsTabellen(map);
        } catch (const std::exception& e) {
            TabelVerslag v;
            v.naam = QStringLiteral("Data\\%1").arg(fi.fileName());
            v.mislukt = QString::fromStdString(e.what());
            tabellen_ << v;
            continue;
        }
        neemMapOver(fi.filePath(), map, TabelPlaats::Bedrijf, QStringLiteral("Data\\%1\\").arg(fi.fileName()));
    }
    const QString zov = vindIn(QFileInfo(oud_).absolutePath(), QStringLiteral("ZovReken"));
    if (zov.isEmpty() || vindIn(zov, QStringLiteral("Systeem.db")).isEmpty())
        kop_ << QStringLiteral("ZovReken\\Systeem.db staat niet naast de oude basismap: niet overgenomen.");
    else
        neemMapOver(zov, p_.zovReken, TabelPlaats::ZovReken, QStringLiteral("ZovReken\\"), {QStringLiteral("Systeem.db")});

    // The keys the installation adds, the tables and folders of the companies now in the list.
    MaakInstallatie(p_.basis);

    QStringList r = kop_;
    r << QString() << QStringLiteral("Instellingen:");
    for (const QString& i : std::as_const(instellingen_))
        r << QStringLiteral("  ") + i;
    r << QString() << QStringLiteral("Tabellen:");
    qint64 tabelFouten = 0;
    for (const TabelVerslag& v : std::as_const(tabellen_)) {
        if (!v.mislukt.isEmpty()) {
            ++tabelFouten;
            r << QStringLiteral("%1: NIET overgenomen: %2").arg(v.naam, v.mislukt);
            continue;
        }
        r << QStringLiteral("%1: %2 records gelezen, %3 geschreven").arg(v.naam).arg(v.gelezen).arg(v.geschreven);
        r << v.regels;
        if (v.verzwegen > 0)
            r << QStringLiteral("  en nog %1 meldingen").arg(v.verzwegen);
        fouten_ += v.nietOvergenomen;
    }
    OvernameUitslag u;
    u.paden = p_;
    u.volledig = fouten_ == 0 && tabelFouten == 0;
    r << QString();
    if (u.volledig)
        r << QStringLiteral("Alles is overgenomen.");
    else
        r << QStringLiteral("Niet alles is overgenomen: %1 tabel(len) mislukt, %2 waarde(n), record(s) of bestand(en) niet overgenomen.")
                 .arg(tabelFouten)
                 .arg(fouten_);
    u.rapport = r.join(u'\n') + u'\n';
    u.rapportBestand = p_.basis + QStringLiteral("/Overname.txt");
    QSaveFile f(u.rapportBestand);
    const QByteArray tekst = u.rapport.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(tekst) != tekst.size() || !f.commit())
        throw InstallatieFout(QStringLiteral("Kan het verslag %1 niet schrijven.").arg(u.rapportBestand));
    return u;
}

} // namespace

OvernameUitslag NeemInstallatieOver(const QString& basisMap, const QString& oudeMap) {
    const QFileInfo oud(oudeMap);
    if (!oud.isDir())
        throw InstallatieFout(QStringLiteral("De map %1 bestaat niet.").arg(oudeMap));
    const QString data = vindIn(oud.absoluteFilePath(), QStringLiteral("Data"));
    if (data.isEmpty() || vindIn(data, QStringLiteral("bdrksn.DB")).isEmpty())
        throw InstallatieFout(QStringLiteral("In %1 staat geen bedrijvenlijst Data\\bdrksn.DB: dit is geen basismap "
                                             "van een oude installatie.")
                                  .arg(oudeMap));
    const QString o = oud.canonicalFilePath();
    const QString basis = QDir::cleanPath(QDir(basisMap).absolutePath());
    QString nieuw = QFileInfo(basis).canonicalFilePath();
    if (nieuw.isEmpty()) {
        // Not made yet: its nearest existing folder says where it will be.
        QString bestaand = basis;
        while (!QFileInfo(bestaand).exists() && bestaand != QDir::rootPath())
            bestaand = QFileInfo(bestaand).absolutePath();
        nieuw = QFileInfo(bestaand).canonicalFilePath() + basis.mid(bestaand.size());
    }
    const auto binnen = [](const QString& a, const QString& b) { return a == b || a.startsWith(b + u'/'); };
    if (binnen(nieuw, o) || binnen(o, nieuw))
        throw InstallatieFout(QStringLiteral("De nieuwe installatie %1 en de oude %2 liggen in elkaar; kies een map "
                                             "buiten de oude installatie.")
                                  .arg(basisMap, oudeMap));
    const InstallatiePaden p = MaakInstallatie(basisMap);
    try {
        return Overname(p, oud.absoluteFilePath()).voerUit();
    } catch (const pel::db::EngineError& e) {
        throw InstallatieFout(QStringLiteral("Overname naar %1 is mislukt: %2").arg(p.basis, e.message()));
    }
}
