#include "import/maximastappen.h"

#include "export/uitwisseling.h"
#include "import/importerenomzetgegevenskassa.h"
#include "import/maximabestanden.h"
#include "import/stapbestanden.h"

#include <QCoreApplication>

namespace {

const QString kFoutBestand = QStringLiteral("C:\\Maxima\\ordenes.err");

struct MaximaRun {
    const char* programma;
    QString parameters; // after "S " and the department
    QString bestand;    // the data file (empty: none)
    const char* verwijderen;
    const char* verwijderd;
    int vertraging;
    const char* succes;
};

// The count of a setting as the command line takes it: trimmed, and a whole number, so that it
// stays one argument.
QString aantal(const QString& waarde, const char* sleutel, QString& fout) {
    const QString a = waarde.trimmed();
    bool goed = false;
    a.toLongLong(&goed);
    if (!goed || a.startsWith(u'+'))
        fout = QStringLiteral("Ongeldige waarde '%1' voor [MAXIMA] %2 in Kassa.ini").arg(a, QString::fromLatin1(sleutel));
    return a;
}

bool voer(TImporterenOmzetgegevenskassaForm& f, const MaximaRun& r, const QString& fout = QString()) {
    const QString naam = QString::fromLatin1(r.programma);
    DriverAanroep a;
    a.opruimingenVooraf = {{QStringLiteral("Verwijderen oude Dina Maxima-logbestand"), {kFoutBestand},
                            QStringLiteral("Oude Dina Maxima-logbestand is verwijderd"), false}};
    if (!r.bestand.isEmpty())
        a.opruimingenVooraf.append({QString::fromLatin1(r.verwijderen), {r.bestand}, QString::fromLatin1(r.verwijderd)});
    a.fout = fout;
    a.programma = QStringLiteral("C:\\Maxima\\") + naam + QStringLiteral(".exe");
    a.werkmap = QStringLiteral("C:\\Maxima");
    a.parameters = QStringLiteral("S ") +
                   QString::number(f.KassaTable.fieldByName(QStringLiteral("Afdeling")).asInteger()) + r.parameters;
    a.wacht = DriverWacht::BestandBestaat;
    a.wachtBestand = kFoutBestand;
    a.titel = naam;
    a.vertraagNaTitel = r.vertraging;
    a.statusNaVertraagNaTitel = QStringLiteral("controleren communicatie");
    a.toets = DriverToets::TekstNietOp;
    a.resultaatBestand = kFoutBestand;
    a.tekst = naam;
    a.succesMelding = QString::fromLatin1(r.succes);
    a.uitkomstZonderTijd = true;
    const bool gelukt = f.VoerDriverUit(a);
    QCoreApplication::processEvents();
    return gelukt;
}

// Nothing of the till was booked: the run's outcome says so, and what would follow does not.
void nietGeboekt(TImporterenOmzetgegevenskassaForm& f, const QString& regel) {
    f.LogRegel(regel);
    f.CommunicatieGelukt = false;
}

void winkeltotaal(TImporterenOmzetgegevenskassaForm& f) {
    QString fout;
    const QString bed = aantal(f.Instellingen.MaximaAantalBed, "AANTALBED", fout);
    if (!voer(f,
              {"WMACVNR", QStringLiteral(" 0 ") + bed + QStringLiteral(" totaal.txt"), kMaximaTotaalBestand,
               "Verwijderen oude winkeltotaal-bestand", "Oude winkeltotaal-bestand is verwijderd", 1000,
               "Winkeltotaal is opgehaald!"},
              fout))
        return;
    if (StapBestandBestaat(kMaximaTotaalBestand))
        f.VerwerkKassaBestand(kMaximaTotaalBestand);
    else
        nietGeboekt(f, QStringLiteral("Importeren afgebroken; geen omzetbestand van kassa(s) geimporteerd."));
}

void totalen(TImporterenOmzetgegevenskassaForm& f) {
    QString fout;
    const QString plus = aantal(f.Instellingen.MaximaAantalPlus, "AANTALPLUS", fout);
    if (!voer(f,
              {"WMACPLR", QStringLiteral(" 0 ") + plus + QStringLiteral(" pluomz.txt"), kMaximaPluBestand,
               "Verwijderen oude plu-omzetbestand", "Oude plu-omzetbestand is verwijderd", 1000,
               "Omzet per plu is opgehaald!"},
              fout))
        return;
    const QString bed = aantal(f.Instellingen.MaximaAantalBed, "AANTALBED", fout);
    if (!voer(f,
              {"WMACVNR", QStringLiteral(" 0 ") + bed + QStringLiteral(" bedomz.txt"), kMaximaBedBestand,
               "Verwijderen oude bediende-omzetbestand", "Oude bediende-omzetbestand is verwijderd", 1000,
               "Omzet per bediende is opgehaald!"},
              fout))
        return;
    f.Communicatie->Status(QStringLiteral("Verwerken omzet per plu"));
    QCoreApplication::processEvents();
    if (!StapBestandBestaat(kMaximaPluBestand)) {
        nietGeboekt(f, QStringLiteral("Importeren afgebroken; geen plu-omzetbestand van kassa(s) geimporteerd."));
        return;
    }
    f.VerwerkKassaBestand(kMaximaPluBestand);
    if (!f.DagafsluitingModus)
        return;
    // The turnover is in the day tables: now the scales are cleared.
    voer(f, {"WMCLRGT", QStringLiteral(" 15"), QString(), nullptr, nullptr, 25000,
             "Omzetten in de schalen zijn nulgesteld!"});
}

void transacties(TImporterenOmzetgegevenskassaForm& f) {
    if (!voer(f, {"WMTOTIK", QStringLiteral(" 0 20000 bonnen.txt 1"), kMaximaBonnenBestand,
                  "Verwijderen oude transacties-bestand", "Oude transacties-bestand is verwijderd", 1000,
                  "Transacties zijn opgehaald!"}))
        return;
    f.Communicatie->Status(QStringLiteral("Verwerken transacties"));
    QCoreApplication::processEvents();
    if (StapBestandBestaat(kMaximaBonnenBestand))
        f.VerwerkKassaBestand(kMaximaBonnenBestand);
    else
        nietGeboekt(f, QStringLiteral("Importeren afgebroken; geen transactiesbestand van kassa(s) geimporteerd."));
}

} // namespace

void MaximaStappen(TImporterenOmzetgegevenskassaForm& f) {
    if (f.WinkeltotaalModus)
        winkeltotaal(f);
    else if (f.Instellingen.MaximaRealTimeBuffer == u"JA")
        transacties(f);
    else
        totalen(f);
}
