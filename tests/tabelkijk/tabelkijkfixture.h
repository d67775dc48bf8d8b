#pragma once
// A sandbox for the table browser's screen tests: a temporary folder with tables made through the
// engine, an engine configuration of its own, and the main window on that folder.
#include "platform/db/config.h"
#include "platform/db/table.h"
#include "platform/db/tabletools.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/folderchooser.h"
#include "support/scripteddialogs.h"
#include "tabelkijk/formmain.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <memory>

namespace tk {

using pel::db::FieldDef;
using pel::db::FieldType;
using pel::db::IndexDef;
using pel::db::TableDef;

using pel::db::fieldDef;
using pel::db::primaryKey;
using pel::db::secondaryIndex;

// Creates a table and fills it; each row holds one value per field, in field order.
inline void maakTabel(const QString& pad, const QList<FieldDef>& velden, const QList<IndexDef>& indexen,
                      const QList<QVariantList>& rijen = {}) {
    TableDef def;
    def.name = QFileInfo(pad).fileName();
    def.fields = velden;
    def.indexes = indexen;
    pel::db::createTable(pad, def);
    if (rijen.isEmpty())
        return;
    pel::db::Session sessie(QStringLiteral("Vullen"));
    pel::db::Table t;
    t.setSession(&sessie);
    t.setTableName(pad);
    t.open();
    for (const QVariantList& rij : rijen) {
        t.append();
        for (int i = 0; i < rij.size(); ++i)
            t.field(i).setValue(rij[i]);
        t.post();
    }
}

inline qint64 aantalRecords(const QString& pad) {
    pel::db::Session sessie(QStringLiteral("Tellen"));
    pel::db::Table t;
    t.setSession(&sessie);
    t.setTableName(pad);
    t.open();
    return t.recordCount();
}

// A dBase III file written byte by byte, as another program leaves it: character, numeric, date
// and logical fields, upper-case names, one deleted record.
inline void schrijfDbf(const QString& pad) {
    struct Veld {
        const char* naam;
        char type;
        int breedte, decimalen;
    };
    const Veld velden[] = {{"KODE", 'N', 5, 0},
                           {"NAAM", 'C', 10, 0},
                           {"PRIJS", 'N', 8, 2},
                           {"DATUM", 'D', 8, 0},
                           {"ACTIEF", 'L', 1, 0}};
    // KODE(5) NAAM(10) PRIJS(8) DATUM(8) ACTIEF(1)
    const QByteArray rijen[] = {QByteArray("    1") + "Kaas      " + "    2.50" + "20240315" + "T",
                                QByteArray("    2") + "Worst     " + "   12.95" + "20231231" + "F",
                                QByteArray("    3") + "Weg       " + "    0.00" + "        " + "?"};
    const int recordLengte = 1 + 5 + 10 + 8 + 8 + 1;
    const int kopLengte = 32 + 5 * 32 + 1;
    QByteArray b(32, '\0');
    b[0] = 0x03;
    b[1] = char(124);
    b[2] = 3;
    b[3] = 15;
    b[4] = 3; // records
    b[8] = char(kopLengte & 0xff);
    b[9] = char(kopLengte >> 8);
    b[10] = char(recordLengte);
    b[29] = 0x57; // Windows-1252
    for (const Veld& v : velden) {
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(v.naam)), v.naam);
        d[11] = v.type;
        d[16] = char(v.breedte);
        d[17] = char(v.decimalen);
        b += d;
    }
    b += char(0x0D);
    for (int r = 0; r < 3; ++r) {
        b += r == 2 ? '*' : ' ';
        b += rijen[r];
    }
    b += char(0x1A);
    QFile f(pad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

class TabelkijkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(map.isValid());
        config = std::make_unique<pel::db::EngineConfig>(map.filePath(QStringLiteral("engine.cfg")));
        QDir(map.path()).mkpath(QStringLiteral("data"));
        data = QDir(map.filePath(QStringLiteral("data"))).canonicalPath();
    }

    // The main window on the data folder; the tables must be there before it opens.
    TFormMain& venster() {
        if (!form) {
            form = std::make_unique<TFormMain>();
            form->SessionTabelkijk.setConfig(config.get());
            form->ensureCreated();
            form->DirectoryListBox1->setDirectory(data);
        }
        return *form;
    }

    QString pad(const QString& naam) const { return data + QLatin1Char('/') + naam; }

    // Chooses tables of the list as a user does: the first named becomes the current item.
    void kies(const QStringList& namen) {
        pel::ui::FileListBox* lijst = venster().FileListBoxTabellen;
        if (lijst->count() != QDir(data).entryList({"*.db", "*.dbf"}, QDir::Files).size())
            lijst->refresh(); // tables made after the window read the folder
        lijst->clearSelection();
        for (const QString& naam : namen) {
            const auto items = lijst->findItems(naam, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << naam.toStdString();
            items[0]->setSelected(true);
        }
        if (!namen.isEmpty())
            lijst->setCurrentItem(lijst->findItems(namen.first(), Qt::MatchExactly)[0],
                                  QItemSelectionModel::NoUpdate);
    }

    QStringList memo() { return venster().MemoIndicesNamen->toPlainText().split(QLatin1Char('\n')); }
    QString aantal() { return venster().LabelAantalRec->text(); }
    QString inhoud() { return venster().GroupBoxInhoud->title(); }

    QTemporaryDir map;
    QString data;
    std::unique_ptr<pel::db::EngineConfig> config;
    pel::test::ScriptedDialogs dialogen;
    std::unique_ptr<TFormMain> form;
};

} // namespace tk
