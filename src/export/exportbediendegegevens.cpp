#include "export/exportbediendegegevens.h"

#include "core/hoofddatamodule.h"
#include "export/kassamerken.h"
#include "export/mettlerzenden.h"
#include "export/uitwisseling.h"
#include "platform/db/field.h"

#include <QLineEdit>

namespace {

QString tekst(const pel::db::Table& t, const char* veld) {
    return t.fieldByName(QString::fromLatin1(veld)).asString();
}

qint64 heel(const pel::db::Table& t, const char* veld) {
    const pel::db::Field& f = t.fieldByName(QString::fromLatin1(veld));
    return f.isNull() ? 0 : f.asInteger();
}

} // namespace

QString BediendeRegelMx100(qint64 nummer, const QString& naam, const QString& mode, const QString& actief) {
    return Mx100Record({QStringLiteral("32"), QString::number(nummer), naam,
                        Vlag(mode.trimmed().toUpper() == QLatin1String("T")),
                        Vlag(actief.trimmed().toUpper() != QLatin1String("N")), QStringLiteral("9")},
                       false);
}

QStringList LichtkrantRegelsMx100(const QString& kode, const QString& omschrijving) {
    return {QStringLiteral("64,") + QString(32, QLatin1Char('1')) + QStringLiteral(",0,1"),
            Mx100Record({QStringLiteral("40"), kode, omschrijving}, false)};
}

QString MettlerLichtkrantRecord(const QString& omschrijving) {
    return MettlerRecord(213, QStringLiteral("0000000000") +
                                  VasteTekst(RecordTekst(kassamerk::Mettler(), omschrijving), 100));
}

TBediendeLichtkrantExportForm::TBediendeLichtkrantExportForm(QWidget* parent, const Opzet& opzet,
                                                             pel::db::Table& tabel)
    : TKassaGegevensExportForm(parent, opzet.naam, opzet.titel, QString()), Tabel(tabel), opzet_(opzet) {
    Soort = opzet.soort;
    OpeningsRegel = opzet.openingsRegel;
    Bevestiging = opzet.bevestiging;
    Indelen(false);
}

void TBediendeLichtkrantExportForm::VoorKassas() {
    // The maintenance screen keeps the table open; opened here only when the window stands alone.
    geopend_ = !Tabel.active();
    if (geopend_)
        Tabel.open();
    Tabel.disableControls();
}

void TBediendeLichtkrantExportForm::NaKassas() {
    Tabel.enableControls();
    if (geopend_)
        Tabel.close();
    geopend_ = false;
}

std::optional<KassaExportStap> TBediendeLichtkrantExportForm::StapVoor(const QString& merk) {
    const KassaMerk* rij = ZoekKassaMerk(merk, Instellingen.NieuweDigiDriver());
    const bool mx100 = rij == &kassamerk::Mx100();
    if (!mx100 && rij != &kassamerk::Mettler())
        return std::nullopt;
    // The rows in index order; the grid's row is the current one again afterwards.
    const pel::db::Bookmark plaats = Tabel.bookmark();
    QStringList regels;
    QString fout;
    for (Tabel.first(); !Tabel.eof() && fout.isEmpty(); Tabel.next())
        regels << (mx100 ? Mx100Regels(Tabel) : QStringList{MettlerRegel(Tabel, fout)});
    if (plaats.valid && Tabel.bookmarkValid(plaats))
        Tabel.gotoBookmark(plaats);
    else
        Tabel.first();

    KassaExportStap stap;
    if (!fout.isEmpty()) {
        stap.fout = fout + QStringLiteral("; er is niets naar kassa %1 verzonden.")
                               .arg(KassaTable.fieldByName(QStringLiteral("KassaNummer")).asString());
        return stap;
    }
    if (mx100) {
        stap.bestanden = {{QStringLiteral("C:\\MX100\\") + opzet_.mx100Bestand, regels},
                          {QStringLiteral("C:\\MX100\\FileDef.ctl"), Mx100FileDef(opzet_.mx100Naam)}};
        stap.aanroep = Mx100GegevensAanroep(opzet_.mx100Succes);
    } else {
        stap.bestanden = {{QStringLiteral("C:\\Mettler\\") + opzet_.mettlerBestand, regels}};
        stap.aanroep = MettlerAanroep(Instellingen.MettlerDriverPad, opzet_.mettlerBestand, opzet_.mettlerFout);
    }
    return stap;
}

TExportBediendeGegevensForm::TExportBediendeGegevensForm(QWidget* parent)
    : TBediendeLichtkrantExportForm(parent,
                                    {QStringLiteral("ExportBediendeGegevensForm"),
                                     QStringLiteral("Exporteren bediendes"), QStringLiteral("bediendes"),
                                     QStringLiteral(" BEDIENDES EXPORTEREN"),
                                     QStringLiteral("Bediendegegevens zijn verzonden naar kassa "),
                                     QStringLiteral("bediende.prg"), QStringLiteral("Bediende.prg"),
                                     QStringLiteral("Bediende-mutaties naar de kassa verstuurd"),
                                     QStringLiteral("bediende.txt"), QStringLiteral("foutbed.txt")},
                                    HoofdDataModule->BediendesTable),
      BediendesTable(Tabel) {
    ensureCreated();
}

QStringList TExportBediendeGegevensForm::Mx100Regels(const pel::db::Table& rij) {
    return {BediendeRegelMx100(heel(rij, "Nummer"), tekst(rij, "Naam"), tekst(rij, "Mode"), tekst(rij, "Actief"))};
}

QString TExportBediendeGegevensForm::MettlerRegel(const pel::db::Table& rij, QString& fout) {
    const qint64 nummer = heel(rij, "Nummer");
    if (!MettlerNaamPast(nummer))
        fout = QStringLiteral("Bediende %1 (%2) past niet in het record van de weegschaal (nummer 0 tot en met 999)")
                   .arg(nummer)
                   .arg(tekst(rij, "Naam"));
    return MettlerNaamRecord(nummer, tekst(rij, "Naam"));
}

TExportLichtkrantenForm::TExportLichtkrantenForm(QWidget* parent)
    : TBediendeLichtkrantExportForm(parent,
                                    {QStringLiteral("ExportLichtkrantenForm"),
                                     QStringLiteral("Exporteren lichtkranten"), QStringLiteral("lichtkranten"),
                                     QStringLiteral(" LICHTKRANTEN EXPORTEREN"),
                                     QStringLiteral("Lichtkranten zijn verzonden naar kassa "),
                                     QStringLiteral("lkrant.prg"), QStringLiteral("lkrant.prg"),
                                     QStringLiteral("Lichtkranten zijn naar de kassa verstuurd"),
                                     QStringLiteral("lkrant.txt"), QStringLiteral("foutlkrt.txt")},
                                    HoofdDataModule->LKrantTable),
      LKrantTable(Tabel) {
    ensureCreated();
}

QStringList TExportLichtkrantenForm::Mx100Regels(const pel::db::Table& rij) {
    return LichtkrantRegelsMx100(tekst(rij, "Kode"), tekst(rij, "Omschrijving"));
}

QString TExportLichtkrantenForm::MettlerRegel(const pel::db::Table& rij, QString&) {
    return MettlerLichtkrantRecord(tekst(rij, "Omschrijving"));
}
