#pragma once
// A company of its own for the receipt tests: company folder "1" with the booking tables and
// art.DB, the company list with company 1 (and 2) in the data folder, and the processor's context
// on it with the day tables open.
#include "boekingsbedrijf.h"
#include "core/tabeldefinities.h"
#include "import/kassabestand.h"
#include "platform/db/tabletools.h"
#include "platform/text/format.h"
#include "support/enginesandbox.h"

#include <QDir>

#include <memory>

namespace pel::test {

struct BonnenBedrijf {
    EngineSandbox box;
    std::unique_ptr<KassaVerwerking> v;

    explicit BonnenBedrijf(qint64 laatsteOrder = 7) {
        pel::text::installDutchLocale();
        const QString data = box.folder();
        QDir().mkpath(data + "/1");
        for (const char* naam : {"KasDgOmz.db", "KasDgDiv.db", "KasDgBed.db", "KasDgUur.db", "KasDgAfr.db",
                                 "KasBnHfd.db", "KasBnRgl.db", "KasOrdHf.db", "KasOrdRg.db", "art.DB"})
            pel::db::createTable(data + "/1/" + naam, *ZoekTabelDefinitie(naam));
        pel::db::createTable(data + "/bdrksn.DB", *ZoekTabelDefinitie("bdrksn.DB"));
        auto lijst = box.table("bdrksn.DB");
        lijst->open();
        for (int nummer : {1, 2}) {
            lijst->append();
            lijst->fieldByName("Nummer").setAsInteger(nummer);
            lijst->fieldByName("Naam").setAsString(QStringLiteral("Bedrijf %1").arg(nummer));
            lijst->fieldByName("LaatsteOrderNummer").setAsInteger(nummer == 1 ? laatsteOrder : 500);
            lijst->post();
        }
        v = std::make_unique<KassaVerwerking>(*box.session, box.path("1"), box.folder());
        v->LeesDatum = QDate(2025, 12, 13);
        v->BedrijfNummer = 1;
        for (pel::db::Table* t :
             {&v->KasDgOmzTable, &v->KasDgDivTable, &v->KasDgBedTable, &v->KasDgUurTable, &v->KasDgAfrTable})
            t->open();
    }

    // Every row of a table file as text, in key order.
    QStringList inhoud(const QString& pad) const { return pel::test::inhoud(*box.session, pad); }
    QStringList inhoud(const char* bedrijfsTabel) const { return inhoud(box.path(QStringLiteral("1/") + bedrijfsTabel)); }
    // The rows of a table of company 1, the fields as text joined by "|", in key order.
    QStringList rijen(const char* bedrijfsTabel, const QStringList& velden) const {
        pel::db::Table t;
        t.setSession(box.session.get());
        t.setTableName(box.path(QStringLiteral("1/") + bedrijfsTabel));
        t.open();
        QStringList r;
        for (t.first(); !t.eof(); t.next()) {
            QStringList w;
            for (const QString& veld : velden)
                w << t.fieldByName(veld).asString();
            r << w.join('|');
        }
        return r;
    }
    // All ten tables a booking writes.
    QList<QStringList> alles() const {
        QList<QStringList> tabellen;
        for (const QString& pad : v->BoekingsBestanden())
            tabellen << inhoud(pad);
        return tabellen;
    }
    qint64 laatsteOrder(int bedrijf = 1) const {
        auto t = const_cast<EngineSandbox&>(box).table("bdrksn.DB");
        t->open();
        return t->locate("Nummer", bedrijf) ? t->fieldByName("LaatsteOrderNummer").asInteger() : -1;
    }
};

} // namespace pel::test
