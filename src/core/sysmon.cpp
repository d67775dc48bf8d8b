/*
 * Shows lock files, databases, tables and named widgets in a small window that stays on top.
 * FormCreate takes the folders from the session; Ververs then rebuilds all the fields and the memo
 * from those folders, the data module and the check marks of the Show menu. It runs from the
 * Refresh entry, or at each timer tick while the window is visible. Changing a folder, the rate or
 * a check mark does not refresh by itself.
 */
#include "core/sysmon.h"

#include "core/hoofddatamodule.h"
#include "platform/db/database.h"
#include "platform/db/locks.h"
#include "platform/db/session.h"
#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

// SetKey leaves the switch for the last return, which also catches a value outside the enum.
// Without a default label the compiler can warn when a new state is not handled.
const char* stateNaam(pel::db::DataSetState s) {
    switch (s) {
    case pel::db::DataSetState::Inactive:
        return "dsInactive";
    case pel::db::DataSetState::Browse:
        return "dsBrowse";
    case pel::db::DataSetState::Edit:
        return "dsEdit";
    case pel::db::DataSetState::Insert:
        return "dsInsert";
    case pel::db::DataSetState::SetKey:
        break;
    }
    return "dsSetKey";
}

} // namespace

TSysMonForm::TSysMonForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("SysMonForm"));
    setWindowTitle(QStringLiteral("Systeem monitor"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    MainMenu1 = new QMenuBar(this);
    QMenu* instellen = MainMenu1->addMenu(QStringLiteral("Refresh setting"));
    instellen->addAction(QStringLiteral("Manual"), this, &TSysMonForm::Manual1Click);
    AutomaticMI = instellen->addAction(QStringLiteral("Automatic"), this, &TSysMonForm::Automatic1Click);
    AutomaticMI->setCheckable(true);
    instellen->addAction(QStringLiteral("Rate"), this, &TSysMonForm::Rate1Click);
    instellen->addAction(QStringLiteral("Refresh"), this, &TSysMonForm::Ververs);
    QMenu* mappen = MainMenu1->addMenu(QStringLiteral("Dirs"));
    mappen->addAction(QStringLiteral("Database dir"), this, &TSysMonForm::Netdir1Click);
    mappen->addAction(QStringLiteral("Net dir"), this, &TSysMonForm::Netdir2Click);
    QMenu* tonen = MainMenu1->addMenu(QStringLiteral("Show"));
    // The check mark is itself the setting: Ververs asks the action with isChecked(), and no
    // separate flag is kept.
    const auto vink = [&](const QString& tekst, void (TSysMonForm::*slot)(), bool aan) {
        QAction* a = tonen->addAction(tekst, this, slot);
        a->setCheckable(true);
        a->setChecked(aan);
        return a;
    };
    ActiveMI = vink(QStringLiteral("Active"), &TSysMonForm::Active1Click, true);
    StateMI = vink(QStringLiteral("State"), &TSysMonForm::State1Click, true);
    OwnerMI = vink(QStringLiteral("Owner"), &TSysMonForm::Owner1Click, true);
    DatabasesMI = vink(QStringLiteral("Databases"), &TSysMonForm::Databases1Click, true);
    ComponentsMI = vink(QStringLiteral("Components"), &TSysMonForm::Components1Click, false);

    const auto veld = [this](const QString& naam) {
        auto* e = new QLineEdit(this);
        e->setObjectName(naam);
        e->setReadOnly(true);
        return e;
    };
    LockEdit = veld(QStringLiteral("LockEdit"));
    LevendEdit = veld(QStringLiteral("LevendEdit"));
    PrivateEdit = veld(QStringLiteral("PrivateEdit"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Timer1 = new QTimer(this);
    // Only the interval is set, not the start, so refreshing is manual until Automatic is chosen.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TSysMonForm::Timer1Timer);

    auto* velden = new QFormLayout;
    // The folder is left empty because only the file's name is wanted, as the label of the row.
    velden->addRow(QFileInfo(pel::db::LockRegistry::registryFile(QString())).fileName(), LockEdit);
    velden->addRow(QStringLiteral("Processen"), LevendEdit);
    velden->addRow(QStringLiteral("Privémap"), PrivateEdit);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addLayout(velden);
    layout->addWidget(Memo1, 1);
    resize(420, 420);
    ensureCreated();
}

void TSysMonForm::FormCreate() {
    pel::db::Session& sessie =
        HoofdDataModule ? HoofdDataModule->RuvoSession : pel::db::Session::defaultSession();
    PrivateDir = sessie.privateDir();
    // Without a network folder the private folder takes its place, so NetDir starts empty only
    // when both are. The session is read just this once; later changes to its folders are not
    // followed.
    NetDir = sessie.netFileDir().isEmpty() ? PrivateDir : sessie.netFileDir();
}

void TSysMonForm::Timer1Timer() {
    if (isVisible())
        Ververs();
}

void TSysMonForm::Ververs() {
    const QFileInfo lck(pel::db::LockRegistry::registryFile(NetDir));
    // "Fout" means no folder, or a registry file that is missing or unreadable; an empty file is a
    // valid reading and shows 0.
    LockEdit->setText(!NetDir.isEmpty() && lck.isFile() && lck.isReadable() ? QString::number(lck.size())
                                                                            : QStringLiteral("Fout"));
    // Tells a missing folder ("Fout") apart from a folder without liveness files (0).
    LevendEdit->setText(!NetDir.isEmpty() && QFileInfo(NetDir).isDir()
                            ? QString::number(pel::db::LockRegistry::livenessFiles(NetDir).size())
                            : QStringLiteral("Fout"));
    PrivateEdit->setText(PrivateDir);

    QStringList regels;
    if (DatabasesMI->isChecked()) {
        regels << QStringLiteral("Databases");
        // Without a data module just the heading appears.
        if (HoofdDataModule) {
            for (const pel::db::Database* db : HoofdDataModule->RuvoSession.databases())
                regels << QStringLiteral("  ") +
                              (db->aliasName().isEmpty() ? db->databaseName() : db->aliasName());
            // A list kept by hand: another table of the data module shows up only after it gets a
            // row here, with the text to print and its address.
            const std::pair<const char*, const pel::db::DataSet*> tabellen[] = {
                {"BedrijfsKonstantenTabel", &HoofdDataModule->BedrijfsKonstantenTabel},
                {"ArtikelTabel", &HoofdDataModule->ArtikelTabel},
                {"ArtikelGroepenTabel", &HoofdDataModule->ArtikelGroepenTabel},
                {"ProduktieGroepenTabel", &HoofdDataModule->ProduktieGroepenTabel},
                {"KassaGroepenTable", &HoofdDataModule->KassaGroepenTable},
                {"BtwTable", &HoofdDataModule->BtwTable},
                {"SysteemTable", &HoofdDataModule->SysteemTable},
            };
            for (const auto& [naam, tabel] : tabellen) {
                // With all three marks on, an active table that is browsing gives "BtwTable :
                // -Active -dsBrowse -HoofdDataModule"; each mark that is off drops its own part.
                QString r = QStringLiteral("    ") + QString::fromLatin1(naam) + QStringLiteral(" : ");
                if (ActiveMI->isChecked())
                    r += tabel->active() ? QStringLiteral(" -Active") : QStringLiteral(" -Inactive");
                if (StateMI->isChecked())
                    r += QStringLiteral(" -") + QString::fromLatin1(stateNaam(tabel->state()));
                // A fixed text suffices, as all the tables listed are members of HoofdDataModule.
                if (OwnerMI->isChecked())
                    r += QStringLiteral(" -HoofdDataModule");
                regels << r;
            }
        }
    }
    if (ComponentsMI->isChecked()) {
        regels << QStringLiteral("Components");
        // Goes two levels below each top-level widget, hidden ones included. A child without a
        // name is skipped together with its own children, while a top-level widget without one
        // still gets its "Form: " line.
        for (const QWidget* venster : QApplication::topLevelWidgets()) {
            regels << QStringLiteral("Form: ") + venster->objectName();
            for (const QObject* kind : venster->children()) {
                if (kind->objectName().isEmpty())
                    continue;
                regels << QStringLiteral("  ") + kind->objectName();
                for (const QObject* kleinkind : kind->children())
                    if (!kleinkind->objectName().isEmpty())
                        regels << QStringLiteral("    ") + kleinkind->objectName();
            }
        }
    }
    Memo1->setPlainText(regels.join(QLatin1Char('\n')));
}

void TSysMonForm::Manual1Click() {
    // Stopping the timer does not touch the menu, so the mark is cleared along with it.
    Timer1->stop();
    AutomaticMI->setChecked(false);
}

void TSysMonForm::Automatic1Click() {
    Timer1->start();
    // Qt flips the mark of a checkable action at each click. Setting it again keeps it on when
    // Automatic is chosen a second time, as the timer then simply starts over.
    AutomaticMI->setChecked(true);
}

void TSysMonForm::Rate1Click() {
    const auto waarde = pel::ui::dialogs().inputBox(QStringLiteral("Rate"), QStringLiteral("Value (ms):"),
                                                    QString::number(Timer1->interval()));
    bool ok = false;
    // No answer leaves ok false, and so does text that is not a whole number; the interval then
    // stays as it was. " 250 " is taken as 250, while "0" and "-5" are parsed but refused by the
    // test below.
    const int ms = waarde ? waarde->trimmed().toInt(&ok) : 0;
    if (ok && ms > 0)
        Timer1->setInterval(ms);
}

// Changes this window's copy, not the session's folder; an empty answer keeps the old one. The
// field shows the new folder at the next refresh.
void TSysMonForm::Netdir1Click() {
    const QString map = pel::ui::dialogs().folderName(QStringLiteral("Database dir"), PrivateDir);
    if (!map.isEmpty())
        PrivateDir = map;
}

// Points the lock file size and the process count at another folder from the next refresh on; the
// session keeps its own.
void TSysMonForm::Netdir2Click() {
    const QString map = pel::ui::dialogs().folderName(QStringLiteral("Net dir"), NetDir);
    if (!map.isEmpty())
        NetDir = map;
}

// Qt has already flipped the check mark when one of these handlers runs, so they have nothing left
// to do; the memo follows at the next refresh.
void TSysMonForm::Active1Click() {}
void TSysMonForm::State1Click() {}
void TSysMonForm::Owner1Click() {}
void TSysMonForm::Databases1Click() {}
void TSysMonForm::Components1Click() {}
