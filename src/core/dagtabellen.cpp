#include "core/dagtabellen.h"

#include "platform/db/table.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

const TPassArtikel* TPassArtikelen::Vind(int plu) const {
    if (!d_)
        return nullptr;
    const std::vector<int>& kodes = d_->kodes;
    std::size_t i = volgende_;
    if (i >= kodes.size() || kodes[i] != plu) {
        const auto plek = std::lower_bound(kodes.cbegin(), kodes.cend(), plu);
        if (plek == kodes.cend() || *plek != plu)
            return nullptr;
        i = std::size_t(plek - kodes.cbegin());
    }
    volgende_ = i + 1;
    return &d_->artikelen[i];
}

void TPassArtikelen::clear() {
    d_.reset();
    volgende_ = 0;
}

TPassArtikelen::Gegevens& TPassArtikelen::eigen() {
    if (!d_)
        d_ = std::make_shared<Gegevens>();
    else if (d_.use_count() > 1)
        d_ = std::make_shared<Gegevens>(*d_);
    return *d_;
}

void TPassArtikelen::Voeg(int kode, TPassArtikel artikel) {
    Gegevens& g = eigen();
    if (!g.kodes.empty() && g.kodes.back() >= kode) {
        if (g.kodes.back() == kode) {
            g.artikelen.back() = std::move(artikel);
            return;
        }
        g.geordend = false;
    }
    g.kodes.push_back(kode);
    g.artikelen.push_back(std::move(artikel));
}

void TPassArtikelen::Klaar() {
    volgende_ = 0;
    if (!d_ || d_->geordend)
        return;
    Gegevens& g = eigen();
    // In Kode order, the last one added of a Kode kept.
    std::vector<std::size_t> volgorde(g.kodes.size());
    for (std::size_t i = 0; i < volgorde.size(); ++i)
        volgorde[i] = i;
    std::stable_sort(volgorde.begin(), volgorde.end(),
                     [&g](std::size_t a, std::size_t b) { return g.kodes[a] < g.kodes[b]; });
    std::vector<int> kodes;
    std::vector<TPassArtikel> artikelen;
    for (const std::size_t i : volgorde) {
        if (!kodes.empty() && kodes.back() == g.kodes[i]) {
            artikelen.back() = std::move(g.artikelen[i]);
            continue;
        }
        kodes.push_back(g.kodes[i]);
        artikelen.push_back(std::move(g.artikelen[i]));
    }
    g.kodes = std::move(kodes);
    g.artikelen = std::move(artikelen);
    g.geordend = true;
}

TPassArtikelen LeesArtikelen(pel::db::Table& art) {
    TPassArtikelen artikelen;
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
    art.scan([&] {
        if (kode.isNull())
            return;
        TPassArtikel a;
        a.Bestaat = true;
        a.Kostprijs = kostprijs.value();
        a.KostprijsGetal = a.Kostprijs.toDouble();
        a.BTW = btw.asString();
        a.Eenheid = eenheid.asString();
        a.ArtikelgroepKassa = int(groep.asFloat());
        a.Artikelgroepkode = subgroep.asString();
        a.Omschrijving = omschrijving.asString();
        a.Verkoopprijs = prijs.value();
        artikelen.Voeg(int(kode.asInteger()), std::move(a));
    });
    artikelen.Klaar();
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
        dag.close();
        dag.cancelRange(); // closed: without reading the table again
    });
    pel::db::Field& datum = dag.fieldByName(QStringLiteral("Datum"));
    int teller = 0;
    // toetsen: each row's date is tested against the period; within a range of one day in the
    // period every row's date is that day.
    const auto loop = [&](bool toetsen) {
        dag.scan([&] {
            if (++teller % 8192 == 0)
                QCoreApplication::processEvents(); // the window keeps painting; a close waits for the run
            if (!toetsen || periode.Bevat(datum.asDate()))
                rij();
        });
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
