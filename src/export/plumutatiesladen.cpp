#include "export/plumutatiesladen.h"

#include "core/hoofddatamodule.h"
#include "core/plumutaties.h"
#include "export/pluartikel.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/text/format.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <stdexcept>

namespace {

void openTabel(pel::db::Table& t, const QString& naam) {
    t.setSession(&HoofdDataModule->RuvoSession);
    t.setDatabaseName(QStringLiteral("RuvoDatabase"));
    t.setTableName(naam);
    t.open();
}

void meld(const PluStatus& status, const QString& tekst) {
    if (status)
        status(tekst);
    QCoreApplication::processEvents();
}

[[noreturn]] void geenMutatie(const QVariant& kode) {
    throw std::runtime_error(QStringLiteral("Plu %1 kan niet in het plu-mutatiebestand worden gezet")
                                 .arg(kode.toString())
                                 .toStdString());
}

// The change record of the article (art on its row): brought up to date or added.
void schrijfMutatie(pel::db::Table& artKassa, pel::db::Table& art, ArtKassaSchrijver& schrijver) {
    const QVariant kode = art.fieldValue(QStringLiteral("Kode"));
    bool geschreven = false;
    if (artKassa.findKey({kode}))
        schrijver.WerkBij(&geschreven);
    else
        schrijver.VoegToe(false, &geschreven);
    if (!geschreven)
        geenMutatie(kode);
}

// The new rows that "Alle plu's" writes at once: enough for SQLite's statements of many rows, few
// enough to keep little memory.
constexpr int kGroep = 200;

// Money with four decimals.
double vierDecimalen(double w) {
    return pel::text::Decimal::fromDouble(w).rounded(4).toDouble();
}

} // namespace

void AllePlusLaden(const PluStatus& status) {
    pel::db::Table art;
    pel::db::Table artKassa;
    openTabel(art, QStringLiteral("art.DB"));
    const qint64 aantal = art.recordCount();
    artKassa.setSession(&HoofdDataModule->RuvoSession);
    artKassa.setDatabaseName(QStringLiteral("RuvoDatabase"));
    artKassa.setTableName(QStringLiteral("ArtKassa.DB"));
    pel::db::Transaction groep(HoofdDataModule->RuvoSession, {artKassa.filePath()});
    artKassa.open();
    artKassa.emptyTable();
    // No control shows these two tables: what they would tell a control is held back for the walk.
    art.disableControls();
    artKassa.disableControls();
    meld(status, QStringLiteral("Begin met opbouwen plu-mutatiebestand"));
    ArtKassaSchrijver schrijver(artKassa, art);
    const PluVoorKassaToets voorKassa(art);
    const pel::db::Field& artKode = art.fieldByName(QStringLiteral("Kode"));
    // The table was emptied in this group, so it holds only the rows written here: an article
    // whose whole-number Kode was not written yet is added without a search for it.
    const pel::db::Field* mutatieKode = artKassa.findField(QStringLiteral("Kode"));
    const bool heleKodes = mutatieKode && mutatieKode->dataType() == artKode.dataType() &&
                           (artKode.dataType() == pel::db::FieldType::Integer ||
                            artKode.dataType() == pel::db::FieldType::LargeInt ||
                            artKode.dataType() == pel::db::FieldType::Smallint);
    QSet<qint64> geschrevenKodes;
    // New rows go to the table a group at a time (Table::appendRows) instead of each through the
    // edit buffer and a post; a row that the writer cannot gather goes through it as before, after
    // the rows before it. The group is written before every count shown, so that a row that fails
    // is never behind a count.
    const QString velden = schrijver.VeldenVanNieuweRij();
    std::vector<QVariant> waarden;
    QVariantList groepKodes;
    const auto schrijfGroep = [&] {
        if (groepKodes.isEmpty())
            return;
        try {
            artKassa.appendRows(velden, waarden);
        } catch (const pel::db::EngineError&) {
            // The rows before the one that failed are stored, as their posts would have stored them.
            for (const QVariant& kode : std::as_const(groepKodes))
                if (!artKassa.findKey({kode}))
                    geenMutatie(kode);
            throw;
        }
        waarden.clear();
        groepKodes.clear();
    };
    qint64 nr = 0;
    QElapsedTimer sinds;
    sinds.start();
    art.scan([&] {
        if (voorKassa()) {
            const QVariant& kode = artKode.valueRef();
            if (heleKodes && kode.typeId() == QMetaType::LongLong && !geschrevenKodes.contains(kode.toLongLong())) {
                if (!velden.isEmpty() && schrijver.NieuweRij(false, waarden)) {
                    groepKodes << kode;
                    if (groepKodes.size() >= kGroep)
                        schrijfGroep();
                } else {
                    schrijfGroep();
                    bool geschreven = false;
                    schrijver.VoegToe(false, &geschreven);
                    if (!geschreven)
                        geenMutatie(kode);
                }
                geschrevenKodes.insert(kode.toLongLong());
            } else {
                schrijfGroep();
                schrijfMutatie(artKassa, art, schrijver);
            }
        }
        // The count as it goes, without redrawing for every record.
        ++nr;
        if (nr == aantal || sinds.elapsed() >= 50) {
            schrijfGroep();
            meld(status, QStringLiteral("Bezig met evalueren van record %1 van %2").arg(nr).arg(aantal));
            sinds.restart();
        }
    });
    schrijfGroep();
    artKassa.close();
    groep.commit();
    art.close();
}

void ActiePrijzenBepalen(const QDate& datum, const PluStatus& status) {
    pel::db::Table acties;
    pel::db::Table art;
    pel::db::Table artKassa;
    openTabel(acties, QStringLiteral("artprsac.db"));
    openTabel(art, QStringLiteral("art.DB"));
    openTabel(artKassa, QStringLiteral("ArtKassa.DB"));
    meld(status, QStringLiteral("Begin met bepalen reclameprijzen"));
    const QString dagVeld = QStringLiteral("Dag%1").arg(datum.dayOfWeek());
    const char* velden[] = {"KantelPrijs1", "KantelAantal1", "KantelPrijs2", "KantelAantal2"};
    qint64 huidig = 0;
    double waarden[5] = {};
    const auto getal = [](const pel::db::Table& t, const QString& veld) {
        const pel::db::Field& f = t.fieldByName(veld);
        return f.isNull() ? 0.0 : f.asFloat();
    };
    ArtKassaSchrijver schrijver(artKassa, art);
    for (acties.first(); !acties.eof(); acties.next()) {
        const QVariant kode = acties.fieldValue(QStringLiteral("ArtikelKode"));
        if (kode.isNull() || !art.findKey({kode}) || !IsPluVoorKassa(art))
            continue;
        const qint64 artikel = art.fieldByName(QStringLiteral("Kode")).asInteger();
        if (artikel != huidig) {
            waarden[0] = getal(art, QStringLiteral("Verkoopprijs"));
            for (int i = 0; i < 4; ++i)
                waarden[i + 1] = getal(art, QString::fromLatin1(velden[i]));
            huidig = artikel;
        }
        const pel::db::Field& van = acties.fieldByName(QStringLiteral("Van"));
        const pel::db::Field& tot = acties.fieldByName(QStringLiteral("TotEnMet"));
        const bool geldt = (van.isNull() || van.asDate() <= datum) && !tot.isNull() && datum <= tot.asDate() &&
                           acties.fieldByName(dagVeld).asString() == QLatin1String("J");
        if (geldt) {
            waarden[0] = getal(acties, QStringLiteral("Prijs"));
            for (int i = 0; i < 4; ++i)
                waarden[i + 1] = getal(acties, QString::fromLatin1(velden[i]));
        }
        schrijfMutatie(artKassa, art, schrijver);
        artKassa.edit();
        artKassa.fieldByName(QStringLiteral("Verkoopprijs")).setAsFloat(vierDecimalen(waarden[0]));
        for (int i = 0; i < 4; ++i) // prices and quantities in turn
            artKassa.fieldByName(QString::fromLatin1(velden[i]))
                .setAsFloat(i % 2 == 0 ? vierDecimalen(waarden[i + 1]) : waarden[i + 1]);
        artKassa.post();
    }
    artKassa.close();
    art.close();
    acties.close();
}

QDate VolgendeHandelsdag(const QDate& datum) {
    return datum.addDays(datum.dayOfWeek() == 6 ? 2 : 1);
}
