#include "core/hoofddatamodule.h"

#include "platform/db/errors.h"
#include "platform/widgets/dialogs.h"

THoofdDataModule* HoofdDataModule = nullptr;

namespace {

void zetTabel(pel::db::Table& t, pel::db::Session& sessie, const QString& database, const char* naam,
              const char* indexVelden = nullptr) {
    t.setSession(&sessie);
    t.setDatabaseName(database);
    t.setTableName(QString::fromLatin1(naam));
    if (indexVelden)
        t.setIndexFieldNames(QString::fromLatin1(indexVelden));
}

} // namespace

THoofdDataModule::THoofdDataModule(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("HoofdDataModule"));
    const QString bedrijf = QStringLiteral("RuvoDatabase");
    const QString bedrijven = QStringLiteral("RuvoBedrijven");

    RuvoDatabase.setDatabaseName(bedrijf);
    RuvoDatabase.setAliasName(bedrijf);
    // Until a company is chosen the alias's own folder (the template company) serves.
    RuvoDatabase.setParams({QStringLiteral("PATH=")});
    RuvoBedrijfDatabase.setDatabaseName(bedrijven);
    RuvoBedrijfDatabase.setAliasName(bedrijven);
    RuvoBedrijfDatabase.setParams({QStringLiteral("PATH =")});

    zetTabel(BedrijfsKonstantenTabel, RuvoSession, bedrijven, "bdrksn.DB", "Nummer");
    zetTabel(ArtikelTabel, RuvoSession, bedrijf, "art.DB", "Kode");
    zetTabel(ProduktieGroepenTabel, RuvoSession, bedrijf, "prdgpn.DB");
    zetTabel(ArtikelGroepenTabel, RuvoSession, bedrijf, "artgpn.db", "Kode");
    zetTabel(KassaGroepenTable, RuvoSession, bedrijf, "ArtGpnK.db");
    zetTabel(BediendesTable, RuvoSession, bedrijf, "Bediende.db", "Nummer");
    zetTabel(AfrekenWijzeTable, RuvoSession, bedrijf, "Afreken.db");
    zetTabel(BtwTable, RuvoSession, bedrijf, "Btw.db", "Kode");
    zetTabel(LKrantTable, RuvoSession, bedrijf, "Lkrant.db", "Kode");
    zetTabel(AfdelingenTable, RuvoSession, bedrijf, "Afdeling.db", "Kode");
    zetTabel(ActiePrijsTable, RuvoSession, bedrijf, "artprsac.db", "ArtikelKode");
    zetTabel(SorteringenTabel, RuvoSession, bedrijf, "str.db", "Kode");
    zetTabel(SorteringenIngredientenTabel, RuvoSession, bedrijf, "strign.DB", "SorteringKode");
    SorteringenIngredientenTabel.setMasterSource(&SorteringenTabel, QStringLiteral("Kode"));
    zetTabel(SysteemTable, RuvoSession, QStringLiteral("ZovReken"), "Systeem.db");
    SysteemTable.setExclusive(true);

    AfdrukkenArtikelQuery.setSession(&RuvoSession);
    AfdrukkenArtikelQuery.setDatabaseName(bedrijf);
    AfdrukkenArtikelQuery.setSql(QStringLiteral("SELECT * FROM art"));

    // These screens start an edit only through their own buttons, never by typing.
    for (auto* ds :
         {&BedrijfsKonstantenDS, &ArtikelDS, &ProduktieGroepenDS, &ArtikelGroepenDS, &ActiePrijsDS})
        ds->setAutoEdit(false);

    DataModuleCreate();
}

THoofdDataModule::~THoofdDataModule() {
    if (HoofdDataModule == this)
        HoofdDataModule = nullptr;
}

void THoofdDataModule::ZetBedrijfsDirectory(const QString& map) {
    BedrijfsKonstantenTabel.close();
    RuvoDatabase.close();
    RuvoDatabase.setParams({QStringLiteral("PATH=") + map});
    RuvoDatabase.open();
}

void THoofdDataModule::SluitDatabases() {
    if (RuvoBedrijfDatabase.connected())
        RuvoBedrijfDatabase.close();
    if (RuvoDatabase.connected())
        RuvoDatabase.close();
    if (RuvoSession.active())
        RuvoSession.close();
}

bool THoofdDataModule::RecordInGebruik(pel::db::Table& tabel) {
    try {
        tabel.edit();
    } catch (const pel::db::RecordLocked& e) {
        pel::ui::dialogs().information(QStringLiteral("Scherm is in gebruik door: ") +
                                       GebruikerUitLockMelding(e.message()) + QStringLiteral(".\n") +
                                       QStringLiteral("Probeer het later nog eens"));
        return true;
    }
    tabel.cancel();
    return false;
}

QString GebruikerUitLockMelding(const QString& melding) {
    for (const QLatin1String kop : {QLatin1String("Gebruiker:"), QLatin1String("User:")})
        if (const int plek = melding.indexOf(kop); plek >= 0)
            return melding.mid(plek + kop.size() + 1);
    return melding.mid(5);
}
