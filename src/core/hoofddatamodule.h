#pragma once
// The shared data module: the program's session, the company database (re-pointed at the chosen
// company's folder), the company list's database, the tables that several screens share, and the
// record-in-use check of the maintenance screens.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/widgets/datasource.h"

#include <QObject>

class THoofdDataModule : public QObject {
    Q_OBJECT
public:
    explicit THoofdDataModule(QObject* parent = nullptr);
    ~THoofdDataModule() override;

    // The module's creation event; it has nothing to do.
    void DataModuleCreate() {}

    // Points RuvoDatabase at a company's folder: closes the company list table and the company
    // database, replaces the "PATH=" line and opens the database again.
    void ZetBedrijfsDirectory(const QString& map);

    // Closes the company list database, then the company database, then the session (each only
    // when open), as the program's end and the restore of a backup do.
    void SluitDatabases();

    // True when the current record of the table is held by another user; the user is told who holds
    // it and the table stays as it was. False: nobody holds it and the table is back in browse mode,
    // so the caller can start its own edit. Any other error while taking the lock is not caught here:
    // it goes on to the program's error handler with its own message.
    bool RecordInGebruik(pel::db::Table& tabel);

    pel::db::Session RuvoSession{QStringLiteral("RuvoSession")};
    pel::db::Database RuvoDatabase{&RuvoSession};
    pel::db::Database RuvoBedrijfDatabase{&RuvoSession};

    pel::db::Table BedrijfsKonstantenTabel;
    pel::db::Table ArtikelTabel;
    pel::db::Table ProduktieGroepenTabel;
    pel::db::Table ArtikelGroepenTabel;
    pel::db::Table KassaGroepenTable;
    pel::db::Table BediendesTable;
    pel::db::Table AfrekenWijzeTable;
    pel::db::Table BtwTable;
    pel::db::Table LKrantTable;
    pel::db::Table AfdelingenTable;
    pel::db::Table ActiePrijsTable;
    pel::db::Table SorteringenTabel;
    pel::db::Table SorteringenIngredientenTabel;
    pel::db::Table SysteemTable;
    pel::db::Query AfdrukkenArtikelQuery;

    // The data sources of the screens' data-aware controls, one per table or query but Systeem.db.
    pel::ui::DataSource BedrijfsKonstantenDS{&BedrijfsKonstantenTabel};
    pel::ui::DataSource ArtikelDS{&ArtikelTabel};
    pel::ui::DataSource ProduktieGroepenDS{&ProduktieGroepenTabel};
    pel::ui::DataSource ArtikelGroepenDS{&ArtikelGroepenTabel};
    pel::ui::DataSource KassaGroepenDS{&KassaGroepenTable};
    pel::ui::DataSource BediendesDS{&BediendesTable};
    pel::ui::DataSource AfrekenWijzeDS{&AfrekenWijzeTable};
    pel::ui::DataSource BtwDS{&BtwTable};
    pel::ui::DataSource LKrantDS{&LKrantTable};
    pel::ui::DataSource AfdelingenDS{&AfdelingenTable};
    pel::ui::DataSource ActiePrijsDS{&ActiePrijsTable};
    pel::ui::DataSource SorteringenDS{&SorteringenTabel};
    pel::ui::DataSource SorteringenIngredientenDS{&SorteringenIngredientenTabel};
    pel::ui::DataSource AfdrukkenArtikelDS{&AfdrukkenArtikelQuery};
};

// The one data module of the run (not owned here; the start-up owns it). Null before it is created.
extern THoofdDataModule* HoofdDataModule;

// The holder's name from a lock message: what follows "Gebruiker:" (the engine's) or "User:" and one
// further character; without either, the message from its sixth character on.
QString GebruikerUitLockMelding(const QString& melding);
