/*
 * Rebuilds the tables of the template and the company folders, and shows a report while it does
 * so. A click on the rebuild button looks up the folder of the companies, HerstelMappen puts its
 * subfolders in working order, and HerstelDatabase checks and rebuilds table after table. The
 * report leaves HerstelDatabase line by line through a callback, which the form uses to fill its
 * memo. Everything runs on the thread of the window, so the callback also keeps the window
 * painted. A table that is busy or fails with an engine error becomes a report line and adds one
 * to the count, and the run goes on.
 */
#include "herstel.h"

#include "platform/db/config.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/db/tablecheck.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// A folder counts as a company only when its whole name reads as an integer, so "12" is taken and
// "12 oud" is passed over. Links to folders are passed over too. A folder without such entries
// gives an empty list.
QStringList HerstelMappen(const QString& bedrijvenMap) {
    QDir dir(bedrijvenMap);
    QStringList mappen;
    QList<QPair<int, QString>> bedrijven;
    for (const QString& naam : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        bool getal = false;
        const int nummer = naam.toInt(&getal);
        if (naam.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
            mappen.prepend(dir.filePath(naam));
        else if (getal)
            bedrijven << qMakePair(nummer, dir.filePath(naam));
    }
    // Sorts by number, since the directory listing goes by text and would put "10" before "2".
    // Names with the same number, such as "1" and "01", fall back on their path.
    std::sort(bedrijven.begin(), bedrijven.end());
    for (const auto& [nummer, map] : bedrijven)
        mappen << map;
    return mappen;
}

// Every table is rebuilt, also one in which the check finds nothing; the check only decides what
// the report says. An empty list of folders gives 0.
int HerstelDatabase(const QStringList& mappen, pel::db::Session& sessie,
                    const std::function<void(const QString&)>& regel) {
    int mislukt = 0;
    for (const QString& map : mappen) {
        regel(QStringLiteral("Map %1").arg(QDir::toNativeSeparators(map)));
        QDir dir(map);
        // QDir matches name filters without regard to case, so "KLANT.DB" is found as well.
        dir.setNameFilters({QStringLiteral("*.db"), QStringLiteral("*.dbf")});
        dir.setFilter(QDir::Files | QDir::NoSymLinks);
        dir.setSorting(QDir::Name | QDir::IgnoreCase);
        // The names are listed once before the loop starts, so a file that appears in the folder
        // during the rebuilding is not visited.
        for (const QString& naam : dir.entryList()) {
            const QString pad = dir.filePath(naam);
            // The check has to come before the rebuild, because the report tells the state in
            // which the table was found.
            const QStringList fouten = pel::db::checkTable(pad);
            const QString gevonden =
                fouten.isEmpty() ? QStringLiteral("in orde")
                                 : QStringLiteral("%1 fout(en) gevonden: %2").arg(fouten.size()).arg(fouten.join(QStringLiteral("; ")));
            try {
                pel::db::repairTable(pad, &sessie);
                // The texts go into one arg call, which fills all places in a single pass; a "%1"
                // inside a file name or a finding is then left as it is.
                regel(QStringLiteral("  %1: %2; indexen opnieuw opgebouwd en gecomprimeerd%3")
                          .arg(naam, gevonden, fouten.isEmpty() ? QString() : QStringLiteral("; hersteld")));
            } catch (const pel::db::TableBusy&) {
                ++mislukt;
                regel(QStringLiteral("  %1: %2; in gebruik, niet opnieuw opgebouwd").arg(naam, gevonden));
            } catch (const pel::db::EngineError& e) {
                ++mislukt;
                // Line breaks in the engine's message become "; ", which keeps the report at one
                // line per table.
                regel(QStringLiteral("  %1: %2; kan niet worden hersteld en is ongewijzigd gelaten (%3)")
                          .arg(naam, gevonden, QString(e.message()).replace(u'\n', QStringLiteral("; "))));
            }
        }
    }
    return mislukt;
}

TTabelherstelForm::TTabelherstelForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("TabelherstelForm"));
    setWindowTitle(QStringLiteral("Tabelherstel"));
    ResultaatMemo = new QPlainTextEdit(this);
    ResultaatMemo->setObjectName(QStringLiteral("ResultaatMemo"));
    ResultaatMemo->setReadOnly(true);
    ResultaatMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    OpbouwenBitBtn = pel::ui::makeButton(this, "OpbouwenBitBtn", QStringLiteral("Database opnieuw opbouwen"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(ResultaatMemo, 1);
    hoofd->addLayout(pel::ui::buttonRow({OpbouwenBitBtn}, {AfsluitenBitBtn}));
    pel::ui::resizeWithinScreen(*this, QSize(700, 420));
    pel::ui::centreOnScreen(*this);
    connect(OpbouwenBitBtn, &QPushButton::clicked, this, [this] { OpbouwenBitBtnClick(); });
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { Close(); });
    ensureCreated();
}

void TTabelherstelForm::OpbouwenBitBtnClick() {
    pel::db::EngineConfig& config = pel::db::EngineConfig::instance();
    const QString bedrijven = config.aliasPath(QStringLiteral("RuvoBedrijven"));
    // Stops before the memo is cleared, so the report of an earlier run stays readable.
    if (bedrijven.isEmpty() || !QFileInfo(bedrijven).isDir()) {
        pel::ui::dialogs().error(QStringLiteral("De map van de bedrijven (alias RuvoBedrijven) is niet gevonden."));
        return;
    }
    ResultaatMemo->clear();
    // Both buttons stay off during the run, because the callback below lets the event loop work
    // while tables are still being rebuilt.
    OpbouwenBitBtn->setEnabled(false);
    AfsluitenBitBtn->setEnabled(false);
    int mislukt = 0;
    {
        // The wait cursor and the session live only in this block, so both are gone before the
        // closing message appears.
        pel::ui::HourglassCursor zandloper;
        pel::db::Session sessie(QStringLiteral("Tabelherstel"));
        sessie.setConfig(&config);
        sessie.open();
        mislukt = HerstelDatabase(HerstelMappen(bedrijven), sessie, [this](const QString& regel) {
            ResultaatMemo->appendPlainText(regel);
            // Paints the new line at once; user input is held back, not handled halfway through a
            // table.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    OpbouwenBitBtn->setEnabled(true);
    AfsluitenBitBtn->setEnabled(true);
    if (mislukt == 0)
        pel::ui::dialogs().information(QStringLiteral("De database is opnieuw opgebouwd."));
    else
        pel::ui::dialogs().warning(
            QStringLiteral("De database is opnieuw opgebouwd, maar %1 tabel(len) konden niet worden hersteld; "
                           "zie het overzicht.")
                .arg(mislukt));
}
