#pragma once
// Engine tables for the screen tests: an article table with a lookup table of groups, in a
// sandbox of their own.
#include "support/enginesandbox.h"

#include <memory>

namespace pel::test {

struct ShopTables : EngineSandbox {
    ShopTables() {
        using T = pel::db::FieldType;
        create(QStringLiteral("art.DB"),
               {pel::db::fieldDef("Kode", T::Integer, 0, true),
                pel::db::fieldDef("Omschrijving", T::String, 30),
                pel::db::fieldDef("Verkoopprijs", T::Currency), pel::db::fieldDef("Actief", T::String, 1),
                pel::db::fieldDef("Artikelgroepkode", T::Integer), pel::db::fieldDef("Notitie", T::Memo, 240),
                pel::db::fieldDef("Eenheid", T::String, 1), pel::db::fieldDef("Nieuw", T::Boolean)},
               {QStringLiteral("Kode")});
        create(QStringLiteral("artgpn.DB"),
               {pel::db::fieldDef("Nummer", T::Integer, 0, true), pel::db::fieldDef("Naam", T::String, 20)},
               {QStringLiteral("Nummer")});
        auto groups = table(QStringLiteral("artgpn.DB"));
        groups->open();
        for (auto [nr, naam] : {std::pair{1, "Brood"}, {2, "Vlees"}, {3, "Kaas"}}) {
            groups->append();
            groups->fieldByName("Nummer").setAsInteger(nr);
            groups->fieldByName("Naam").setAsString(naam);
            groups->post();
        }
    }

    void create(const QString& name, const QList<pel::db::FieldDef>& fields, const QStringList& key) {
        auto t = table(name);
        t->fieldDefsForCreate().name = name;
        t->fieldDefsForCreate().fields = fields;
        t->fieldDefsForCreate().indexes = {pel::db::primaryKey(key)};
        t->createTable();
    }

    // Articles 1..n with "Artikel <n>" and price n * 1.25, in one transaction.
    void fillArticles(int n) {
        auto t = table(QStringLiteral("art.DB"));
        t->open();
        std::vector<QVariant> values;
        values.reserve(size_t(n) * 4);
        for (int i = 1; i <= n; ++i)
            values.insert(values.end(), {i, QStringLiteral("Artikel %1").arg(i), i * 1.25,
                                         i % 2 ? QStringLiteral("lang verhaal") : QString()});
        session->startTransaction();
        t->appendRows(QStringLiteral("Kode;Omschrijving;Verkoopprijs;Notitie"), values);
        session->commit();
    }
};

} // namespace pel::test
