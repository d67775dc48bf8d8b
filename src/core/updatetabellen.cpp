#include "core/updatetabellen.h"

#include "core/bestandendoorlopen.h"
#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "platform/db/config.h"
#include "platform/db/errors.h"
#include "platform/db/tablecheck.h"
#include "platform/db/tabletools.h"
#include "platform/system/paths.h"
#include "platform/text/textfile.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/folderchooser.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

QString UpdateDirectory;

namespace {

bool updateDirectoryGekozen = false;

QString melding(const std::exception& e) {
    if (const auto* engine = dynamic_cast<const pel::db::EngineError*>(&e))
        return engine->message();
    return pel::ui::errorMessage(e);
}

// A path of the old form (a Windows path, or a host path with "\" in it) on this host; empty when
// it names a drive that is not mapped.
QString host(const QString& pad) {
    try {
        return pel::sys::hostPath(pad);
    } catch (const pel::sys::PathError&) {
        return {};
    }
}

pel::db::EngineConfig& engineConfig() {
    return HoofdDataModule ? HoofdDataModule->RuvoSession.config() : pel::db::EngineConfig::instance();
}

pel::db::Session* sessie() {
    return HoofdDataModule ? &HoofdDataModule->RuvoSession : &pel::db::Session::defaultSession();
}

QString bedrijvenMap() {
    QString map = engineConfig().aliasPath(QStringLiteral("RuvoBedrijven"));
    if (!map.endsWith(u'\\') && !map.endsWith(u'/'))
        map += u'\\';
    return map;
}

bool binnen(const QString& map, const QString& folder) {
    const QString a = QDir::cleanPath(QFileInfo(map).absoluteFilePath());
    const QString b = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return !a.isEmpty() && (b == a || b.startsWith(a + u'/'));
}

// Removes the folders left after the walk deleted the files, deepest first; a link is removed as
// a link and never entered.
void verwijderMappen(const QString& map) {
    for (const QFileInfo& fi : QDir(map).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                       QDir::System)) {
        if (fi.isSymLink())
            QFile::remove(fi.absoluteFilePath());
        else if (fi.isDir())
            verwijderMappen(fi.absoluteFilePath());
    }
    QDir().rmdir(map);
}

} // namespace

bool StructuurVerschilt(pel::db::Table& a, pel::db::Table& b) {
    struct Sluit {
        pel::db::Table& t;
        bool wasOpen;
        ~Sluit() {
            if (!wasOpen && t.active())
                t.close();
        }
    } sluitA{a, a.active()}, sluitB{b, b.active()};
    if (!a.active())
        a.open();
    if (!b.active())
        b.open();
    const pel::db::TableDef& da = a.definition();
    const pel::db::TableDef& db = b.definition();
    const auto zelfdeVelden = [](const QStringList& x, const QStringList& y) {
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i)
            if (x[i].compare(y[i], Qt::CaseInsensitive) != 0)
                return false;
        return true;
    };
    // 1. The key fields.
    const pel::db::IndexDef* sa = da.primaryIndex();
    const pel::db::IndexDef* sb = db.primaryIndex();
    if ((sa ? sa->fields.size() : 0) != (sb ? sb->fields.size() : 0))
        return true;
    if (sb)
        for (const QString& veld : sb->fields)
            if (!da.field(veld))
                return true;
    // 2. The indexes, by name and fields.
    if (da.indexes.size() != db.indexes.size())
        return true;
    for (const pel::db::IndexDef& ia : da.indexes) {
        const pel::db::IndexDef* ib = nullptr;
        for (const pel::db::IndexDef& kandidaat : db.indexes)
            if (kandidaat.primary == ia.primary && kandidaat.name.compare(ia.name, Qt::CaseInsensitive) == 0)
                ib = &kandidaat;
        if (!ib || !zelfdeVelden(ia.fields, ib->fields))
            return true;
    }
    // 3. The fields.
    if (da.fields.size() != db.fields.size())
        return true;
    for (const pel::db::FieldDef& fb : db.fields) {
        const pel::db::FieldDef* fa = da.field(fb.name);
        if (!fa || fa->type != fb.type || fa->size != fb.size || fa->required != fb.required)
            return true;
    }
    return false;
}

QString UpdateWerkDirectory() {
    QString station = QStringLiteral("C:");
    try {
        const QString windows = pel::sys::PathMapper::instance().toWindows(
            pel::sys::hostPath(engineConfig().aliasPath(QStringLiteral("RuvoDatabase"))));
        if (pel::sys::PathMapper::hasDriveLetter(windows))
            station = windows.left(2).toUpper();
    } catch (const pel::sys::PathError&) {
    }
    return station + QStringLiteral("\\RuvoTemp\\");
}

void VerwijderWerkDirectory(const QString& werkDirectory, const QString& uitwijkMap) {
    const QString werk = host(werkDirectory);
    if (werk.isEmpty() || !QFileInfo(werk).isDir())
        return;
    if (binnen(werk, QDir::currentPath())) {
        const QString uitwijk = host(uitwijkMap);
        QDir::setCurrent(uitwijk.isEmpty() ? QDir::rootPath() : uitwijk);
    }
    BestandenDoorlopen(werkDirectory, QStringLiteral("*.*"),
                       [](const QVariant&, const QString& map, const QString& naam, int) {
                           return WisBestand(map, naam) != 0;
                       });
    verwijderMappen(werk);
}

void UpdateTabellen(QString& tempDirectory, QWidget* ouder) {
    {
        TUpdateDirForm keuze(ouder);
        keuze.ShowModal();
    }
    tempDirectory = UpdateWerkDirectory();
    VerwijderWerkDirectory(tempDirectory, bedrijvenMap());
    const QString werk = host(tempDirectory);
    if (werk.isEmpty() || !QDir().mkpath(werk)) {
        pel::ui::dialogs().error(
            QStringLiteral("De werkmap %1 kan niet worden aangemaakt.").arg(tempDirectory));
        return;
    }
    const QString bron = host(UpdateDirectory);
    for (;;) {
        if (!bron.isEmpty() && !QDir(bron).entryList(QDir::Files | QDir::Hidden).isEmpty())
            break;
        if (!pel::ui::dialogs().errorOkCancel(QStringLiteral("Kan geen updatetabellen vinden!!"))) {
            VerwijderWerkDirectory(tempDirectory, bedrijvenMap());
            return;
        }
    }
    // Every file of the set, or none: the update must not run with part of it.
    for (const QFileInfo& fi : QDir(bron).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString doel = werk + u'/' + fi.fileName();
        QFile::remove(doel);
        if (!QFile::copy(fi.absoluteFilePath(), doel)) {
            pel::ui::dialogs().error(QStringLiteral("Het bestand %1 kan niet naar de werkmap %2 worden "
                                                    "gekopieerd; er wordt niets bijgewerkt.")
                                         .arg(QDir::toNativeSeparators(fi.absoluteFilePath()), tempDirectory));
            VerwijderWerkDirectory(tempDirectory, bedrijvenMap());
            return;
        }
    }
    TUpdataTabelForm venster(tempDirectory, ouder);
    venster.ShowModal();
}

// ---------------------------------------------------------------------------------------------
// TUpdateDirForm

TUpdateDirForm::TUpdateDirForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("UpdateDirForm"));
    setWindowTitle(QStringLiteral("Selecteer directory waar update tabellen zitten ."));
    DriveComboBox1 = new pel::ui::DriveComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DirectoryListBox1 = new pel::ui::DirectoryListBox(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DriveComboBox1->setDirList(DirectoryListBox1);
    OkBitBtn = pel::ui::makeButton(this, "OkBitBtn", QStringLiteral("OK"));
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(DriveComboBox1);
    hoofd->addWidget(DirectoryListBox1, 1);
    hoofd->addLayout(pel::ui::buttonRow({}, {OkBitBtn}));
    resize(360, 320);
    pel::ui::centreOnScreen(*this);
    connect(OkBitBtn, &QPushButton::clicked, this, [this] {
        setModalResult(pel::ui::mrOk); // closes a modal show
        if (isVisible())
            Close();
    });
    ensureCreated();
}

void TUpdateDirForm::FormCreate() {
    const QString basis = host(BasisDirectory(engineConfig()));
    const QString update = host(BasisDirectory(engineConfig()) + QStringLiteral("\\update"));
    const QString begin = !update.isEmpty() && QFileInfo(update).isDir() ? update : basis;
    if (begin.isEmpty())
        return;
    DriveComboBox1->setDrive(DriveComboBox1->driveOf(begin)); // moves the list to the drive's root
    DirectoryListBox1->setDirectory(begin);
}

void TUpdateDirForm::FormClose(pel::ui::CloseAction& action) {
    if (modalResult() == pel::ui::mrOk || !updateDirectoryGekozen) {
        UpdateDirectory = DirectoryListBox1->directory();
        updateDirectoryGekozen = true;
    }
    action = pel::ui::CloseAction::caHide; // the tool owns the window
}

// ---------------------------------------------------------------------------------------------
// TUpdataTabelForm

TUpdataTabelForm::TUpdataTabelForm(const QString& tempDirectory, QWidget* parent)
    : pel::ui::Form(parent), TempDirectory(tempDirectory) {
    setObjectName(QStringLiteral("UpdataTabelForm"));
    setWindowFlags(pel::ui::noBorderIcons);
    setWindowTitle(QStringLiteral("Updaten van tabellen"));
    KopieerTabel = [](const QString& bron, const QString& doel) {
        pel::db::copyTable(bron, doel, sessie());
    };
    ReferentieleControles = [](pel::db::Table& tabel) { return pel::db::cursorProperties(tabel).referentialChecks; };

    auto* tabellenLabel = new QLabel(QStringLiteral("Te Update tabellen"), this);
    TabellenListBox = new QListWidget(this);
    TabellenListBox->setObjectName(QStringLiteral("TabellenListBox"));
    tabellenLabel->setBuddy(TabellenListBox);
    auto* resultaatLabel = new QLabel(QStringLiteral("Resultaat"), this);
    ResultaatMemo = new QPlainTextEdit(this);
    ResultaatMemo->setObjectName(QStringLiteral("ResultaatMemo"));
    ResultaatMemo->setReadOnly(true);
    ResultaatMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    resultaatLabel->setBuddy(ResultaatMemo);
    StartBitBtn = pel::ui::makeButton(this, "StartBitBtn", QStringLiteral("Start"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    OpslaanSpeedButton = pel::ui::makeButton(this, "OpslaanSpeedButton", QString());
    OpslaanSpeedButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    OpslaanSpeedButton->setToolTip(QStringLiteral("Opslaan foutoverzicht"));
    OpslaanSpeedButton->setEnabled(false);

    auto* hoofd = new QVBoxLayout(this);
    auto* lijsten = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(tabellenLabel);
    links->addWidget(TabellenListBox, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(resultaatLabel);
    rechts->addWidget(ResultaatMemo, 1);
    lijsten->addLayout(links, 1);
    lijsten->addLayout(rechts, 3);
    hoofd->addLayout(lijsten, 1);
    hoofd->addLayout(pel::ui::buttonRow({StartBitBtn, OpslaanSpeedButton}, {AfsluitenBitBtn}));
    pel::ui::resizeWithinScreen(*this, QSize(760, 460));
    pel::ui::centreOnScreen(*this);

    connect(StartBitBtn, &QPushButton::clicked, this, [this] { StartBitBtnClick(); });
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { Close(); });
    connect(OpslaanSpeedButton, &QPushButton::clicked, this, [this] { OpslaanSpeedButtonClick(); });
    ensureCreated();
}

TUpdataTabelForm::~TUpdataTabelForm() = default;

void TUpdataTabelForm::FormCreate() {
    FWerkHost = host(TempDirectory);
    FSjabloonMap = bedrijvenMap() + QStringLiteral("Default\\");
    QDir werk(FWerkHost);
    werk.setNameFilters({QStringLiteral("*.db")});
    werk.setFilter(QDir::Files | QDir::Hidden);
    werk.setSorting(QDir::Name | QDir::IgnoreCase);
    FTabellen = FWerkHost.isEmpty() ? QStringList() : werk.entryList();
    TabellenListBox->addItems(FTabellen);
    BedrijvenTabel.setSession(sessie());
    BedrijvenTabel.setDatabaseName(QStringLiteral("RuvoBedrijven"));
    BedrijvenTabel.setTableName(QStringLiteral("bdrksn.DB"));
}

void TUpdataTabelForm::FormShow() {
    pel::ui::dialogs().warning(QStringLiteral("Voordat uw begint maak een backup!!"));
    BedrijvenTabel.open();
}

void TUpdataTabelForm::FormClose(pel::ui::CloseAction& action) {
    BedrijvenTabel.close();
    VerwijderWerkDirectory(TempDirectory, bedrijvenMap());
    action = pel::ui::CloseAction::caHide; // the tool owns the window
}

void TUpdataTabelForm::Log(const QString& regel) {
    ResultaatMemo->appendPlainText(regel);
}

void TUpdataTabelForm::ZetKnoppen(bool aan) {
    StartBitBtn->setEnabled(aan);
    AfsluitenBitBtn->setEnabled(aan);
    OpslaanSpeedButton->setEnabled(aan);
}

QString TUpdataTabelForm::WerkTabel(const QString& tabel) const {
    return FWerkHost + u'/' + tabel;
}

void TUpdataTabelForm::StartBitBtnClick() {
    ZetKnoppen(false);
    ResultaatMemo->clear();
    FFout = false;
    std::optional<pel::ui::HourglassCursor> zandloper;
    try {
        QList<int> nummers;
        if (pel::ui::dialogs().question(QStringLiteral("Wilt u alle bedrijven updaten?"))) {
            if (!BedrijvenTabel.active())
                BedrijvenTabel.open();
            for (BedrijvenTabel.first(); !BedrijvenTabel.eof(); BedrijvenTabel.next())
                nummers << BedrijvenTabel.fieldByName(QStringLiteral("Nummer")).asInteger();
        } else {
            nummers << HuidigBedrijfNummer;
        }
        for (int nummer : nummers) {
            Log(QStringLiteral("Start met update van bedrijfnummer ") + QString::number(nummer));
            Log(QString(75, u'*'));
            Log(QString(75, u' '));
            if (!zandloper)
                zandloper.emplace();
            if (!UpdateBedrijf(nummer))
                break;
            Log(QString(44, u' '));
            Log(QStringLiteral("Einde update van bedrijf ") + QString::number(nummer));
            Log(QString(50, u'='));
        }
    } catch (const std::exception& e) {
        FFout = true;
        zandloper.reset();
        pel::ui::handleError(e, this);
    }
    zandloper.reset();
    ZetKnoppen(true);
    pel::ui::dialogs().message(FFout ? QStringLiteral("Gereed...maar er is een fout opgetreden.")
                                     : QStringLiteral("Finish!!!!!!"));
}

bool TUpdataTabelForm::UpdateBedrijf(int nummer) {
    const QString map = host(bedrijvenMap() + QString::number(nummer));
    if (map.isEmpty() || !QFileInfo(map).isDir()) {
        Log(QStringLiteral("De map van bedrijf %1 (%2) bestaat niet; dit bedrijf wordt overgeslagen")
                .arg(nummer)
                .arg(QDir::toNativeSeparators(map.isEmpty() ? bedrijvenMap() + QString::number(nummer) : map)));
        FFout = true;
        return true;
    }
    // Nothing of the company is touched before every one of its tables has opened.
    bool fout = false;
    for (const QString& f : FTabellen) {
        if (!pel::db::tableExists(map + u'/' + f))
            continue;
        pel::db::Table tabel;
        tabel.setSession(sessie());
        tabel.setDatabaseName(map);
        tabel.setTableName(f);
        try {
            tabel.open();
            if (ReferentieleControles(tabel) > 0) {
                Log(QStringLiteral("Tabel ") + f + QStringLiteral(" bevat referential integreties"));
                Log(QStringLiteral("en kan niet geconverteerd worden."));
                Log(QStringLiteral("Als u deze tabel alsnog wilt converteren zult u"));
                Log(QStringLiteral("eerst deze check moeten verwijderen in de DBD"));
                Log(QStringLiteral("Helaas het updaten van tabellen kan niet plaats vinden!"));
                fout = true;
            }
        } catch (const std::exception& e) {
            Log(QStringLiteral("Volgende fout ondekt bij het openen van tabel ") + f);
            Log(melding(e));
            Log(QStringLiteral("Update wordt afgebroken"));
            fout = true;
        }
    }
    if (fout) {
        FFout = true;
        return false;
    }
    for (const QString& f : FTabellen)
        UpdateTabel(nummer, map, f);
    return true;
}

void TUpdataTabelForm::UpdateTabel(int nummer, const QString& bedrijfsMap, const QString& f) {
    const QString n = QString::number(nummer);
    const QString nieuw = WerkTabel(f);
    const auto mislukt = [&](const QString& reden) {
        Log(QStringLiteral("Update ") + f + QStringLiteral(" met bedrijfnummer ") + n +
            QStringLiteral(" is mislukt !!!"));
        Log(QStringLiteral("Foutmelding: ") + reden);
        FFout = true;
    };
    // A file of the set that is no table of ours, or whose header is damaged, reaches nobody.
    pel::db::TableDef nieuweDef;
    try {
        // A real Paradox table of the set (with its index and memo files) becomes a table of the
        // system's own first, with its rows, so that it takes each company's rows as ours do.
        pel::db::takeOverParadoxTable(nieuw, sessie());
        nieuweDef = pel::db::readTableDef(nieuw);
    } catch (const pel::db::EngineError& e) {
        mislukt(e.message());
        return;
    }
    // The template gets the new version. Only the table itself goes: ours have no companion
    // files, and other files of the same base name are not the table's.
    const QString sjabloon = host(FSjabloonMap);
    if (pel::db::tableExists(sjabloon + u'/' + f))
        pel::db::deleteTable(sjabloon + u'/' + f, sessie());
    pel::db::copyTable(nieuw, sjabloon + u'/' + f, sessie());

    const QString bedrijfsTabel = bedrijfsMap + u'/' + f;
    QStringList velden;
    bool bestaat = true;
    try {
        for (const pel::db::FieldDef& veld : pel::db::readTableDef(bedrijfsTabel).fields)
            velden << veld.name;
    } catch (const pel::db::TableMissing&) {
        bestaat = false;
    }
    if (!bestaat) {
        pel::db::copyTable(nieuw, bedrijfsTabel, sessie());
        Log(QStringLiteral("Nieuwe tabel: ") + f + QStringLiteral(" is toegevoegd aan bedrijf ") + n);
        return;
    }
    try {
        pel::db::Table oud;
        oud.setSession(sessie());
        oud.setDatabaseName(bedrijfsMap);
        oud.setTableName(f);
        pel::db::Table doel;
        doel.setSession(sessie());
        doel.setDatabaseName(FWerkHost);
        doel.setTableName(f);
        if (!StructuurVerschilt(oud, doel)) {
            Log(QStringLiteral("Update ") + f + QStringLiteral(" is niet nodig"));
            return;
        }
        // The new version receives this company's rows only.
        pel::db::emptyTable(nieuw, sessie());
        // Each field onto the field of the same name; a field the new version dropped has no place.
        QStringList mappings;
        for (const QString& veld : velden)
            if (const pel::db::FieldDef* d = nieuweDef.field(veld))
                mappings << d->name + u'=' + veld;
        // Held alone while its rows move, so that nobody writes a row the new version misses.
        oud.setExclusive(true);
        oud.open();
        doel.open();
        pel::db::batchMoveAppend(oud, doel, mappings);
        oud.close();
        doel.close();
    } catch (const std::exception& e) {
        mislukt(melding(e));
        // What a failed move left in the new version goes, so that the next company starts empty.
        pel::db::emptyTable(nieuw, sessie());
        return;
    }
    // The filled new version takes the company table's place only once it is wholly there: the
    // copy goes under a temporary name beside it and is then renamed over it.
    try {
        KopieerTabel(nieuw, bedrijfsTabel);
        Log(QStringLiteral("Update van tabel ") + f + QStringLiteral(" met bedrijfnummer ") + n +
            QStringLiteral(" is succesvol!"));
    } catch (const std::exception&) {
        Log(QStringLiteral("Hellaas er is iets mis gegegaan! ") + u'\n' +
            QStringLiteral("Het maken van een update van tabel ") + f + QStringLiteral(" met bedrijfnummer ") + n +
            QStringLiteral(" is mislukt!!!"));
        FFout = true;
    }
    pel::db::emptyTable(nieuw, sessie());
}

void TUpdataTabelForm::OpslaanSpeedButtonClick() {
    QString bestand = pel::ui::dialogs().saveFileName(
        QStringLiteral("Opslaan foutoverzicht"), host(BasisDirectory(engineConfig())) + QStringLiteral("/UpdateLog.txt"),
        QStringLiteral("Tekstbestand|txt"));
    if (bestand.isEmpty())
        return;
    if (QFileInfo(bestand).suffix().isEmpty())
        bestand += QStringLiteral(".txt");
    pel::text::writeTextLines(bestand, ResultaatMemo->toPlainText().split(u'\n'));
}
