/*
 * Exports the articles or the article groups to a fixed-width text file, each from its own window
 * with a Start button. The base window runs the whole export: it opens the table, shows the
 * progress display, lets the derived window write the lines and commits the file at the end. A
 * derived window supplies the table name, the file name and the loop over the records. A price
 * that does not fit its column raises ExportFout, which ends the run before the commit.
 */
#include "export/oudeartikelexport.h"

#include "core/hoofddatamodule.h"
#include "platform/db/session.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Goes through hostPath before use, so the real folder can differ from this text.
const QString kMap = QStringLiteral("C:\\dbfkassa");

// Two decimals, right-aligned in 8 columns: 2,5 becomes four spaces and "2.50". The largest price
// that fits is 99999.99; 100000.00 takes nine characters and raises the error. The check is needed
// because rightJustified pads but does not shorten, so a longer price would shift every later
// column of the line.
QString prijs(qint64 kode, const char* soort, double waarde) {
    const QString tekst = pel::text::formatFloat(QStringLiteral("0.00"), waarde);
    if (tekst.size() > 8)
        throw ExportFout{
            QStringLiteral("Artikel %1: de %2 %3 past niet in de 8 posities van artikel.dat; het "
                           "bestand is niet geschreven.")
                .arg(kode)
                .arg(QString::fromLatin1(soort), tekst)};
    return tekst.rightJustified(8, u' ');
}

} // namespace

// --- the progress display

TExportVoortgangForm::TExportVoortgangForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("ExportVoortgangForm"));
    AantalLabel = new QLabel(this);
    AantalLabel->setObjectName(QStringLiteral("AantalLabel"));
    HuidigLabel = new QLabel(this);
    HuidigLabel->setObjectName(QStringLiteral("HuidigLabel"));
    SluitTimer = new QTimer(this);
    SluitTimer->setSingleShot(true);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(AantalLabel);
    hoofd->addWidget(HuidigLabel);
    resize(300, 80);
    pel::ui::centreOnScreen(*this);
    connect(SluitTimer, &QTimer::timeout, this, &TExportVoortgangForm::SluitTimerTimer);
    ensureCreated();
}

// Only hides the display, because the export window keeps this one object and shows it again at
// the next start.
void TExportVoortgangForm::SluitTimerTimer() {
    hide();
}

// --- the lines

QString ArtikelDatRegel(qint64 kode, double verkoopprijs, const QString& omschrijving, double kostprijs,
                        const QString& artikelgroepkode) {
    // The columns are code 1-13, price 14-21, description 22-61, the constant 62-71, cost price
    // 72-79 and group code 80-92. Text fields are padded and not cut, so these positions hold for
    // a description of up to 40 characters and a group code of up to 13.
    return QString::number(kode).leftJustified(13, u' ') + prijs(kode, "prijs", verkoopprijs) +
           omschrijving.leftJustified(40, u' ') + QStringLiteral("1000001000") +
           prijs(kode, "kostprijs", kostprijs) + artikelgroepkode.leftJustified(13, u' ');
}

// Gives 50 characters: the code in 1-20 and the description in 21-50, for texts within those
// widths.
QString GroepenDatRegel(const QString& kode, const QString& omschrijving) {
    return kode.leftJustified(20, u' ') + omschrijving.leftJustified(30, u' ');
}

// --- the windows

TOudeExportForm::TOudeExportForm(QWidget* parent, const char* naam, const QString& titel)
    : pel::ui::Form(parent) {
    setObjectName(QString::fromLatin1(naam));
    setWindowTitle(titel);
    StartBitBtn = pel::ui::makeButton(this, "StartBitBtn", QStringLiteral("&Start"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    Voortgang = new TExportVoortgangForm(this);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(pel::ui::buttonRow({StartBitBtn}, {AfsluitenBitBtn}));
    resize(360, 90);
    pel::ui::centreOnScreen(*this);
    connect(StartBitBtn, &QPushButton::clicked, this, &TOudeExportForm::StartBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { Close(); });
}

// The window frees itself on closing, and its child progress display goes with it. It must
// therefore be created with new, and a pointer to it is not usable afterwards.
void TOudeExportForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

void TOudeExportForm::StartBitBtnClick() {
    const QString map = pel::sys::hostPath(kMap);
    QDir().mkpath(map);
    pel::db::Table tabel;
    tabel.setSession(&HoofdDataModule->RuvoSession);
    tabel.setDatabase(&HoofdDataModule->RuvoDatabase);
    tabel.setTableName(TabelNaam());
    tabel.open();
    // A start within two seconds of the previous export would otherwise have its display hidden
    // halfway, as the old timer can fire while Schrijf processes events.
    Voortgang->SluitTimer->stop();
    Voortgang->show();
    try {
        pel::text::TextFileWriter uit(map + u'/' + Bestand());
        Schrijf(tabel, uit);
        // Reached only when every line was accepted. On ExportFout the writer is destroyed
        // uncommitted, before the message appears.
        uit.commit();
    } catch (const ExportFout& fout) {
        // The closing timer is not started on this path, so the display has to be hidden here.
        Voortgang->hide();
        pel::ui::dialogs().error(fout.melding);
        return;
    }
    // Leaves the last record number readable for a moment after the export; SluitTimerTimer then
    // hides it.
    Voortgang->SluitTimer->start(pel::ui::scaledInterval(2000));
}

TExportArtikelForm::TExportArtikelForm(QWidget* parent)
    : TOudeExportForm(parent, "ExportArtikelForm", QStringLiteral("Exporteren artikelgegevens naar kassa")) {
    // Called in the derived constructor, since virtual calls made while the base is still being
    // constructed would not reach this class.
    ensureCreated();
}

void TExportArtikelForm::Schrijf(pel::db::Table& t, pel::text::TextFileWriter& uit) {
    Voortgang->AantalLabel->setText(QStringLiteral("Aantal artikelen: ") + QString::number(t.recordCount()));
    for (t.first(); !t.eof(); t.next()) {
        const qint64 kode = t.fieldByName(QStringLiteral("Kode")).asInteger();
        Voortgang->HuidigLabel->setText(QStringLiteral("Artikelnummer:  ") + QString::number(kode));
        // The loop keeps the event loop waiting, so without this the labels would not be repainted
        // until the export is over.
        QCoreApplication::processEvents();
        // An ExportFout for either price leaves the loop from here and is caught in
        // StartBitBtnClick, so one bad article stops the whole export.
        uit.writeLine(ArtikelDatRegel(kode, t.fieldByName(QStringLiteral("Verkoopprijs")).asFloat(),
                                      t.fieldByName(QStringLiteral("Omschrijving")).asString(),
                                      t.fieldByName(QStringLiteral("Kostprijs")).asFloat(),
                                      t.fieldByName(QStringLiteral("Artikelgroepkode")).asString()));
    }
}

TExportArtikelgroepForm::TExportArtikelgroepForm(QWidget* parent)
    : TOudeExportForm(parent, "ExportArtikelgroepForm",
                      QStringLiteral("Exporteren artikelgroepgegevens naar kassa")) {
    ensureCreated();
}

void TExportArtikelgroepForm::Schrijf(pel::db::Table& t, pel::text::TextFileWriter& uit) {
    Voortgang->AantalLabel->setText(QStringLiteral("Aantal artikelgroepen: ") +
                                    QString::number(t.recordCount()));
    for (t.first(); !t.eof(); t.next()) {
        // Read as text, unlike the article code, so leading zeros and letters reach the file
        // unchanged.
        const QString kode = t.fieldByName(QStringLiteral("Kode")).asString();
        Voortgang->HuidigLabel->setText(QStringLiteral("Artikelgroepkode:  ") + kode);
        QCoreApplication::processEvents();
        uit.writeLine(GroepenDatRegel(kode, t.fieldByName(QStringLiteral("Omschrijving")).asString()));
    }
}
