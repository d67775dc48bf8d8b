#pragma once
// Engine tables for the screen tests: an article table with a lookup table of groups, in a
// sandbox of their own.
#include "platform/db/config.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "support/sandbox.h"

#include <memory>

namespace pel::test {

inline pel::db::FieldDef fieldDef(const QString& name, pel::db::FieldType type, int size = 0,
                                  bool required = false) {
    pel::db::FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.required = required;
    return f;
}

struct ShopTables {
    Sandbox box;
    pel::db::EngineConfig config{box.engineConfig()};
    pel::db::Session session{QStringLiteral("Test")};

    ShopTables() {
        session.setConfig(&config);
        session.setNetFileDir(box.dataDir());
        session.setUserName(QStringLiteral("JAN"));
        session.open();
        using T = pel::db::FieldType;
        create(QStringLiteral("art.DB"),
               {fieldDef("Kode", T::Integer, 0, true), fieldDef("Omschrijving", T::String, 30),
                fieldDef("Verkoopprijs", T::Currency), fieldDef("Actief", T::String, 1),
                fieldDef("Artikelgroepkode", T::Integer), fieldDef("Notitie", T::Memo, 240),
                fieldDef("Eenheid", T::String, 1), fieldDef("Nieuw", T::Boolean)},
               {QStringLiteral("Kode")});
        create(QStringLiteral("artgpn.DB"),
               {fieldDef("Nummer", T::Integer, 0, true), fieldDef("Naam", T::String, 20)},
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
        pel::db::IndexDef primary;
        primary.fields = key;
        primary.primary = true;
        primary.unique = true;
        t->fieldDefsForCreate().indexes = {primary};
        t->createTable();
    }

    std::unique_ptr<pel::db::Table> table(const QString& name) {
        auto t = std::make_unique<pel::db::Table>();
        t->setSession(&session);
        t->setDatabaseName(box.dataDir());
        t->setTableName(name);
        return t;
    }

    // Articles 1..n with "Artikel <n>" and price n * 1.25, in one transaction.
    void fillArticles(int n) {
        auto t = table(QStringLiteral("art.DB"));
        t->open();
        session.startTransaction();
        for (int i = 1; i <= n; ++i) {
            t->append();
            t->fieldByName("Kode").setAsInteger(i);
            t->fieldByName("Omschrijving").setAsString(QStringLiteral("Artikel %1").arg(i));
            t->fieldByName("Verkoopprijs").setAsFloat(i * 1.25);
            t->fieldByName("Notitie").setAsString(i % 2 ? QStringLiteral("lang verhaal") : QString());
            t->post();
        }
        session.commit();
    }
};

} // namespace pel::test
