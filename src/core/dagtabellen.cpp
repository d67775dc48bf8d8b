#include "core/dagtabellen.h"

#include "platform/db/table.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <cmath>

qint64 VastePunt(double waarde) {
    return std::llround(waarde * 10000.0);
}

double UitVastePunt(qint64 eenheden) {
    return double(eenheden) / 10000.0;
}

QHash<int, TPassArtikel> LeesArtikelen(pel::db::Table& art) {
    QHash<int, TPassArtikel> artikelen;
    // Eight of its some fifty fields, read for every article.
    art.setFieldsToRead(QStringLiteral(
        "Kode;Kostprijs;BTW;Eenheid;ArtikelgroepKassa;Artikelgroepkode;Omschrijving;VerkoopPrijs"));
    pel::db::Field& kode = art.fieldByName(QStringLiteral("Kode"));
    pel::db::Field& kostprijs = art.fieldByName(QStringLiteral("Kostprijs"));
    pel::db::Field& btw = art.fieldByName(QStringLiteral("BTW"));
    pel::db::Field& eenheid = art.fieldByName(QStringLiteral("Eenheid"));
    pel::db::Field& groep = art.fieldByName(QStringLiteral("ArtikelgroepKassa"));
    pel::db::Field& subgroep = art.fieldByName(QStringLiteral("Artikelgroepkode"));
    pel::db::Field& omschrijving = art.fieldByName(QStringLiteral("Omschrijving"));
    pel::db::Field& prijs = art.fieldByName(QStringLiteral("VerkoopPrijs"));
    for (art.first(); !art.eof(); art.next()) {
        if (kode.isNull())
            continue;
        TPassArtikel a;
        a.Bestaat = true;
        a.Kostprijs = kostprijs.value();
        a.BTW = btw.asString();
        a.Eenheid = eenheid.asString();
        a.ArtikelgroepKassa = int(groep.asFloat());
        a.Artikelgroepkode = subgroep.asString();
        a.Omschrijving = omschrijving.asString();
        a.Verkoopprijs = prijs.value();
        artikelen.insert(int(kode.asInteger()), a);
    }
    return artikelen;
}

void LoopDagenVanPeriode(pel::db::Table& dag, const TPeriode& periode, bool perPeriode,
                         const std::function<void()>& rij) {
    const QDate eerste = periode.EersteDag();
    const QDate laatste = periode.LaatsteDag();
    if (perPeriode && !eerste.isValid())
        return;
    dag.open();
    const auto sluiten = qScopeGuard([&dag] {
        dag.cancelRange();
        dag.close();
    });
    pel::db::Field& datum = dag.fieldByName(QStringLiteral("Datum"));
    int teller = 0;
    // toetsen: each row's date is tested against the period; within a range of one day in the
    // period every row's date is that day.
    const auto loop = [&](bool toetsen) {
        for (dag.first(); !dag.eof(); dag.next()) {
            if (++teller % 8192 == 0)
                QCoreApplication::processEvents(); // the window keeps painting; a close waits for the run
            if (!toetsen || periode.Bevat(datum.asDate()))
                rij();
        }
    };
    if (!perPeriode) {
        loop(true); // every row of the table, in key order
        return;
    }
    // Day by day over the days of the period, each day's rows in key order: a range per day keeps
    // every page the cursor reads within that day.
    for (QDate d = eerste; d <= laatste; d = d.addDays(1))
        if (periode.Bevat(d)) {
            dag.setRange({d}, {d});
            loop(false);
        }
}
