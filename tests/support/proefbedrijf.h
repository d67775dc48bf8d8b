#pragma once
// A company of its own (7, "Slagerij Proef") in a copy of the demo installation, made the current
// company, with helpers that fill its tables: shared by the tests of the windows that read the
// stored turnover and receipts (exports, overviews, analysis, graphs, the day repair). Header
// only, because it needs pelmora_core, which the support library does not link.
#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "platform/db/table.h"
#include "support/demoinstallatie.h"

#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace pel::test {

class ProefBedrijfTest : public DemoInstallatieTest {
protected:
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        voegBedrijfToe(7, "Slagerij Proef");
        map = paden.data + "/7";
        HuidigBedrijfDirectory = map;
        HuidigBedrijfNummer = 7;
        HoofdDataModule->ZetBedrijfsDirectory(map);
    }
    void TearDown() override {
        HuidigBedrijfNummer = 0;
        HuidigBedrijfDirectory.clear();
        DemoInstallatieTest::TearDown();
    }

    // A table of the company, open.
    void tabel(const QString& naam, const std::function<void(pel::db::Table&)>& doe) {
        pel::db::Table t;
        t.setDatabaseName(map);
        t.setTableName(naam);
        t.open();
        doe(t);
    }
    using Velden = std::vector<std::pair<const char*, QVariant>>;
    // Appends one row per list of field values.
    void voegToe(const QString& naam, const std::vector<Velden>& rijen) {
        tabel(naam, [&](pel::db::Table& t) {
            for (const Velden& velden : rijen) {
                t.append();
                for (const auto& [veld, waarde] : velden)
                    t.fieldByName(QString::fromLatin1(veld)).setValue(waarde);
                t.post();
            }
        });
    }

    QString map;
};

} // namespace pel::test
