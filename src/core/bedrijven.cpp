#include "core/bedrijven.h"

#include "core/bedrijfsonderhoud.h"
#include "core/hoofddatamodule.h"
#include "platform/db/errors.h"
#include "platform/db/tabletools.h"
#include "platform/system/paths.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/maskedit.h"
#include "platform/widgets/spinbutton.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

QString HuidigBedrijfNaam;
double HuidigBtwLaag = 0.0;
double HuidigBtwHoog = 0.0;
QString HuidigBedrijfDirectory;

namespace {

constexpr int kHoogsteNummer = 32767;

pel::db::Session* sessie() {
    return HoofdDataModule ? &HoofdDataModule->RuvoSession : nullptr;
}

bool isTabelBestand(const QFileInfo& fi) {
    return fi.suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0;
}

// The engine's own side files of a table being written are not part of the copy.
bool isBijbestand(const QString& naam) {
    return naam.endsWith(QLatin1String("-journal"), Qt::CaseInsensitive) ||
           naam.endsWith(QLatin1String("-wal"), Qt::CaseInsensitive) ||
           naam.endsWith(QLatin1String("-shm"), Qt::CaseInsensitive);
}

QString verwijderInhoud(const QString& map) {
    const QFileInfoList inhoud =
        QDir(map).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : inhoud) {
        const QString pad = fi.absoluteFilePath();
        if (fi.isDir() && !fi.isSymLink()) {
            const QString fout = verwijderInhoud(pad);
            if (!fout.isEmpty())
                return fout;
            if (!QDir().rmdir(pad))
                return pad;
            continue;
        }
        if (isTabelBestand(fi) && !fi.isSymLink()) {
            try {
                pel::db::deleteTable(pad, sessie());
                continue;
            } catch (const pel::db::TableBusy&) {
                return pad; // another user has it open
            } catch (const pel::db::EngineError&) {
                // not one of the engine's tables: removed as a plain file below
            }
        }
        if (!QFile::remove(pad))
            return pad;
    }
    return {};
}

} // namespace

QString VerwijderBedrijfsMap(const QString& map) {
    if (map.isEmpty() || !QFileInfo(map).isDir())
        return {};
    const QString fout = verwijderInhoud(map);
    if (!fout.isEmpty())
        return fout;
    return QDir().rmdir(map) ? QString() : map;
}

QString KopieerSjabloon(const QString& sjabloonMap, const QString& doelMap,
                        const std::function<void()>& naElkBestand) {
    const QFileInfoList bestanden =
        QDir(sjabloonMap).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : bestanden) {
        if (isBijbestand(fi.fileName()))
            continue;
        const QString doel = doelMap + QLatin1Char('/') + fi.fileName();
        if (isTabelBestand(fi)) {
            try {
                pel::db::copyTable(fi.absoluteFilePath(), doel, sessie());
            } catch (const pel::db::EngineError&) {
                return fi.fileName();
            }
        } else {
            QFile::remove(doel);
            if (!QFile::copy(fi.absoluteFilePath(), doel))
                return fi.fileName();
        }
        if (naElkBestand)
            naElkBestand();
    }
    return {};
}

QString BedrijfsDataDirectory(const QString& basisDirectory, int nummer) {
    return pel::sys::hostPath(basisDirectory + QStringLiteral("\\Data\\") + QString::number(nummer));
}

TSelectBedrijfForm::TSelectBedrijfForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("SelectBedrijfForm"));
    setWindowTitle(QStringLiteral("Selecteer bedrijf"));
    // No border icons: the window ends only through its buttons.
    setWindowFlags(pel::ui::noBorderIcons);
    KeyPreview = true;

    BedrijfsNummerMaskEdit = new pel::ui::MaskEdit(QStringLiteral("99999;0; "), this);
    BedrijfsNummerMaskEdit->setObjectName(QStringLiteral("BedrijfsNummerMaskEdit"));
    BedrijfsNummerMaskEdit->installEventFilter(this);
    BedrijfsNummerSpinButton = new pel::ui::SpinButton(this);
    BedrijfsNummerSpinButton->setObjectName(QStringLiteral("BedrijfsNummerSpinButton"));
    BedrijfsNaamEdit = new QLineEdit(this);
    BedrijfsNaamEdit->setObjectName(QStringLiteral("BedrijfsNaamEdit"));
    BedrijfsNaamEdit->setReadOnly(true);
    BedrijfsNaamEdit->setFocusPolicy(Qt::NoFocus);
    BedrijfsPlaatsEdit = new QLineEdit(this);
    BedrijfsPlaatsEdit->setObjectName(QStringLiteral("BedrijfsPlaatsEdit"));
    BedrijfsPlaatsEdit->setReadOnly(true);
    BedrijfsPlaatsEdit->setFocusPolicy(Qt::NoFocus);

    SelectBedrijfBitBtn = pel::ui::makeButton(this, "SelectBedrijfBitBtn", QStringLiteral("&Selecteren"));
    SelectBedrijfBitBtn->setDefault(true);
    SelectBedrijfBitBtn->setEnabled(false);
    BedrijfsGegevensBitBtn =
        pel::ui::makeButton(this, "BedrijfsGegevensBitBtn", QStringLiteral("&Bedrijfsgegevens..."));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));

    auto* velden = new QGridLayout;
    velden->addWidget(new QLabel(QStringLiteral("Bedrijfsnummer"), this), 0, 0);
    auto* nummerRij = new QHBoxLayout;
    nummerRij->setSpacing(0);
    nummerRij->addWidget(BedrijfsNummerMaskEdit);
    nummerRij->addWidget(BedrijfsNummerSpinButton);
    nummerRij->addStretch();
    velden->addLayout(nummerRij, 0, 1);
    velden->addWidget(new QLabel(QStringLiteral("Naam"), this), 1, 0);
    velden->addWidget(BedrijfsNaamEdit, 1, 1);
    velden->addWidget(new QLabel(QStringLiteral("Plaats"), this), 2, 0);
    velden->addWidget(BedrijfsPlaatsEdit, 2, 1);
    auto* knoppen = new QHBoxLayout;
    knoppen->addWidget(SelectBedrijfBitBtn);
    knoppen->addWidget(BedrijfsGegevensBitBtn);
    knoppen->addStretch();
    knoppen->addWidget(AfsluitenBitBtn);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(velden);
    hoofd->addLayout(knoppen);
    BedrijfsNaamEdit->setMinimumWidth(280);

    connect(BedrijfsNummerMaskEdit, &QLineEdit::textChanged, this,
            [this] { BedrijfsNummerMaskEditChange(); });
    connect(BedrijfsNummerSpinButton, &pel::ui::SpinButton::upClick, this,
            [this] { BedrijfsNummerSpinButtonUpClick(); });
    connect(BedrijfsNummerSpinButton, &pel::ui::SpinButton::downClick, this,
            [this] { BedrijfsNummerSpinButtonDownClick(); });
    connect(SelectBedrijfBitBtn, &QPushButton::clicked, this, [this] { SelectBedrijfBitBtnClick(); });
    connect(BedrijfsGegevensBitBtn, &QPushButton::clicked, this, [this] { BedrijfsGegevensBitBtnClick(); });
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { AfsluitenBitBtnClick(); });

    SluitHoofdVenster = [ouder = QPointer<QWidget>(parent)] {
        if (ouder)
            QTimer::singleShot(0, ouder->window(), [w = QPointer<QWidget>(ouder->window())] {
                if (w)
                    w->close();
            });
    };
    // Centred on the screen, as the login before it, not over the main window.
    adjustSize();
    pel::ui::centreOnScreen(*this);
    ensureCreated();
}

TSelectBedrijfForm::~TSelectBedrijfForm() = default;

void TSelectBedrijfForm::FormCreate() {
    BasisDir = BasisDirectory(HoofdDataModule->RuvoSession.config());
    HuidigBedrijfNummer = 0;
    auto& tabel = HoofdDataModule->BedrijfsKonstantenTabel;
    tabel.open();
    tabel.refresh();
    toonEersteBedrijf();
}

void TSelectBedrijfForm::FormActivate() {
    BedrijfsNummerMaskEdit->setFocus();
}

void TSelectBedrijfForm::FormKeyDown(QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier)
        return;
    if (event->key() == Qt::Key_Up) {
        BedrijfsNummerSpinButtonUpClick();
        event->accept();
    } else if (event->key() == Qt::Key_Down) {
        BedrijfsNummerSpinButtonDownClick();
        event->accept();
    }
}

void TSelectBedrijfForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

bool TSelectBedrijfForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BedrijfsNummerMaskEdit && event->type() == QEvent::MouseButtonRelease) {
        BedrijfsNummerMaskEditClick();
        return false;
    }
    return pel::ui::Form::eventFilter(watched, event);
}

int TSelectBedrijfForm::getoondNummer() const {
    bool ok = false;
    const int n = BedrijfsNummerMaskEdit->value().trimmed().toInt(&ok);
    return ok ? n : 0;
}

void TSelectBedrijfForm::zetNummer(int nummer) {
    BedrijfsNummerMaskEdit->setValue(QString::number(nummer));
}

void TSelectBedrijfForm::toonEersteBedrijf() {
    auto& tabel = HoofdDataModule->BedrijfsKonstantenTabel;
    if (tabel.isEmpty()) {
        BedrijfsNummerMaskEditChange();
        return;
    }
    tabel.first();
    zetNummer(tabel.fieldByName(QStringLiteral("Nummer")).asInteger());
    BedrijfsNummerMaskEditChange(); // also when the text did not change
}

void TSelectBedrijfForm::BedrijfsNummerMaskEditChange() {
    auto& tabel = HoofdDataModule->BedrijfsKonstantenTabel;
    const QString tekst = BedrijfsNummerMaskEdit->value().trimmed();
    bool ok = false;
    const int nummer = tekst.toInt(&ok);
    if (ok && tabel.active() && tabel.locate(QStringLiteral("Nummer"), nummer)) {
        BedrijfsNaamEdit->setText(tabel.fieldByName(QStringLiteral("Naam")).asString());
        BedrijfsPlaatsEdit->setText(tabel.fieldByName(QStringLiteral("Woonplaats")).asString());
        SelectBedrijfBitBtn->setEnabled(true);
    } else {
        BedrijfsNaamEdit->clear();
        BedrijfsPlaatsEdit->clear();
        SelectBedrijfBitBtn->setEnabled(false);
    }
}

void TSelectBedrijfForm::BedrijfsNummerMaskEditClick() {
    BedrijfsNummerMaskEdit->selectAll();
}

void TSelectBedrijfForm::BedrijfsNummerSpinButtonUpClick() {
    const int n = getoondNummer();
    if (n < kHoogsteNummer)
        zetNummer(n + 1);
}

void TSelectBedrijfForm::BedrijfsNummerSpinButtonDownClick() {
    const int n = getoondNummer();
    if (n > 0)
        zetNummer(n - 1);
}

void TSelectBedrijfForm::SelectBedrijfBitBtnClick() {
    auto& module = *HoofdDataModule;
    auto& tabel = module.BedrijfsKonstantenTabel;
    if (!tabel.active() || tabel.isEmpty())
        return;
    // The record's values first: re-pointing the company database closes the company list.
    const int nummer = tabel.fieldByName(QStringLiteral("Nummer")).asInteger();
    const QString naam = tabel.fieldByName(QStringLiteral("Naam")).asString();
    const double laag = tabel.fieldByName(QStringLiteral("BTWLaag")).asFloat();
    const double hoog = tabel.fieldByName(QStringLiteral("BTWHoog")).asFloat();

    // The company becomes current only once its database is open; a folder that is missing or
    // unreadable leaves the previous company's database in place and the window open.
    const QStringList vorigeParams = module.RuvoDatabase.params();
    QString map;
    try {
        map = BedrijfsDataDirectory(BasisDir, nummer);
        module.ZetBedrijfsDirectory(map);
    } catch (const std::exception& e) {
        const QString reden = dynamic_cast<const pel::db::EngineError*>(&e)
                                  ? static_cast<const pel::db::EngineError&>(e).message()
                                  : QString::fromUtf8(e.what());
        try {
            module.RuvoDatabase.close();
            module.RuvoDatabase.setParams(vorigeParams);
            module.RuvoDatabase.open();
        } catch (const pel::db::EngineError&) {
        }
        tabel.open();
        BedrijfsNummerMaskEditChange();
        pel::ui::dialogs().error(
            QStringLiteral("De gegevens van bedrijf %1 kunnen niet worden geopend:\n").arg(nummer) + reden);
        return;
    }

    HuidigBedrijfDirectory = map;
    gekozen_ = true;
    HuidigBedrijfNummer = nummer;
    HuidigBedrijfNaam = naam;
    HuidigBtwLaag = laag;
    HuidigBtwHoog = hoog;
    Close();
}

void TSelectBedrijfForm::BedrijfsGegevensBitBtnClick() {
    auto* onderhoud = new TOnderhoudBedrijfsKonstantenForm(this);
    BedrijfsNummerMaskEdit->clear();
    onderhoud->ShowModal(); // frees itself when it closes
    auto& tabel = HoofdDataModule->BedrijfsKonstantenTabel;
    tabel.open();
    tabel.refresh();
    if (!tabel.isEmpty())
        toonEersteBedrijf();
    else
        BedrijfsNummerMaskEditChange();
}

void TSelectBedrijfForm::AfsluitenBitBtnClick() {
    afsluiten_ = true;
    const auto sluit = SluitHoofdVenster;
    Close();
    if (sluit)
        sluit();
}

bool KiesBedrijf(QWidget* parent) {
    if (!HoofdDataModule)
        return false;
    // The window frees itself when it closes (later, from the event loop); the pointer watches.
    QPointer<TSelectBedrijfForm> keuze = new TSelectBedrijfForm(parent);
    auto& tabel = HoofdDataModule->BedrijfsKonstantenTabel;
    if (tabel.active() && tabel.recordCount() == 1)
        keuze->SelectBedrijfBitBtnClick();
    // The window also shows when the one company could not be opened, so the user can act on it.
    if (keuze && !keuze->Gekozen() && !keuze->AfsluitenGekozen())
        keuze->ShowModal();
    if (!keuze)
        return HuidigBedrijfNummer != 0;
    const bool gekozen = keuze->Gekozen();
    keuze->deleteLater();
    return gekozen;
}
