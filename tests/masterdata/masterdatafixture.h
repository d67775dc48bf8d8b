#pragma once
// The master-data screens on the demo company: its own copy of the demo installation, the data
// module pointed at company 1, and helpers that fill and read its tables beside the screens.
#include "core/bedrijven.h"
#include "platform/db/table.h"
#include "support/demoinstallatie.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace pel::test {

class StamgegevensTest : public DemoInstallatieTest {
protected:
    void SetUp() override {
        DemoInstallatieTest::SetUp();
        module->ZetBedrijfsDirectory(paden.data + "/1");
        HuidigBedrijfNummer = 1;
    }
    void TearDown() override {
        DemoInstallatieTest::TearDown();
        HuidigBedrijfNummer = 0;
    }

    QString bedrijf() const { return paden.data + "/1"; }

    // A cursor of its own on a table of company 1, in the default session.
    std::unique_ptr<pel::db::Table> tabel(const QString& naam) const {
        auto t = std::make_unique<pel::db::Table>();
        t->setDatabaseName(bedrijf());
        t->setTableName(naam);
        t->open();
        return t;
    }

    void voegToe(const QString& naam, const QList<QPair<QString, QVariant>>& velden) const {
        auto t = tabel(naam);
        t->append();
        for (const auto& [veld, waarde] : velden)
            t->fieldByName(veld).setValue(waarde);
        t->post();
    }

    // Empties the table and fills it with the rows; an invalid value leaves its field empty.
    void vervang(const QString& naam, const QList<QList<QPair<QString, QVariant>>>& rijen) const {
        auto t = tabel(naam);
        t->emptyTable();
        for (const auto& rij : rijen) {
            t->append();
            for (const auto& [veld, waarde] : rij)
                if (waarde.isValid())
                    t->fieldByName(veld).setValue(waarde);
            t->post();
        }
    }

    // The values of one field of every row, in the table's key order.
    QStringList kolom(const QString& naam, const QString& veld) const {
        auto t = tabel(naam);
        QStringList uit;
        for (t->first(); !t->eof(); t->next())
            uit << t->fieldByName(veld).asString();
        return uit;
    }

    // Shows the window and makes it the active one, so that focus and keys behave as for a user.
    static void toon(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

} // namespace pel::test
