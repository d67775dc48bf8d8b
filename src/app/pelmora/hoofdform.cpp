/*
 * Builds the main window from tables, reads its settings from the ini files and the database, and
 * keeps it locked until a login and a company choice have passed. Menu entries, shortcut buttons
 * and the helpdesk text go by name through OpenIngang, which looks the name up in the table of
 * Ingangen and passes screens on to OpenScherm. FToegang is the shared lock, set by ZetToegang and
 * tested again where entries and keys come in. The constructor must make the controls and the menu
 * before FormCreate, which fills them; the login follows later, from FormActivate, once the window
 * appears. While automatic reading is on, OphalenTimer looks for due time slots and runs them one
 * after another. Closing goes through closeEvent, which does its steps once.
 */
#include "app/pelmora/hoofdform.h"

#include "app/pelmora/programma.h"
#include "core/communicatieslot.h"
#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/images.h"
#include "core/login.h"
#include "core/opstart.h"
#include "core/printerkeuze.h"
#include "core/telefoonnummers.h"
#include "core/updatetabellen.h"
#include "core/versioninfo.h"
#include "import/importerenomzetgegevenskassa.h"
#include "platform/db/table.h"
#include "platform/system/desktop.h"
#include "platform/system/inifile.h"
#include "platform/system/registry.h"
#include "platform/text/format.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <optional>

// The destructor sets this back to null if it still points at the window being destroyed, so that
// it does not dangle.
THoofdForm* HoofdForm = nullptr;

namespace {

// Rest colours of the buttons: dark for the six shortcuts, light for the two at the bottom.
// Image1MouseMove puts them back after a highlight.
const QColor donkerBlauw(32, 87, 128);
const QColor lichtBlauw(29, 163, 226);

QString kassaIni() {
    return KassaIniPad();
}
// A file that is there but cannot be read (no rights, a folder in its place) would read as empty,
// which for "Kassa.ini" means: no password.
bool bestaatOnleesbaar(const QString& pad) {
    const QFileInfo info(pad);
    // A missing file is no error here: the answer is false and the caller reads on with its
    // default values.
    if (!info.exists())
        return false;
    QFile bestand(pad);
    // A folder is turned down before the open is tried. The open is just a trial; the file closes
    // again when bestand goes out of scope.
    return !info.isFile() || !bestand.open(QIODevice::ReadOnly);
}

QString ruvoIni() {
    return ProgrammaDirectory() + QStringLiteral("/Ruvo.ini");
}

// A label whose click runs a handler (the shortcut labels, the helpdesk text, the logos).
class KlikLabel : public QLabel {
public:
    // Without mouse tracking Qt reports moves only while a button is held down, and beweeg would
    // not run on a plain hover.
    KlikLabel(const QString& tekst, QWidget* ouder) : QLabel(tekst, ouder) { setMouseTracking(true); }
    // Both handlers may stay empty; the events are then just handled as for a plain QLabel.
    std::function<void()> klik;
    std::function<void()> beweeg;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        // A release outside the label cancels the click, as with a button. Which mouse button was
        // used is not looked at.
        if (klik && rect().contains(e->position().toPoint()))
            klik();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QLabel::mouseMoveEvent(e);
        if (beweeg)
            beweeg();
    }
};

// Runs the handler on each event of one kind that reaches the widget, and lets the event go on.
class GebeurtenisFilter : public QObject {
public:
    // The filter is a child of the widget it watches, so it is freed together with it and nobody
    // has to keep the pointer.
    GebeurtenisFilter(QWidget* w, QEvent::Type soort, std::function<void()> h)
        : QObject(w), soort_(soort), handler_(std::move(h)) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == soort_)
            handler_();
        return false;
    }

private:
    QEvent::Type soort_;
    std::function<void()> handler_;
};

// Mouse moves over the widget without a button pressed reach the handler.
void volgMuis(QWidget* w, std::function<void()> handler) {
    w->setMouseTracking(true);
    new GebeurtenisFilter(w, QEvent::MouseMove, std::move(handler));
}

QPixmap klokPlaatje() {
    // Painted in code, so no picture file is needed: a white circle with one hand up to 16,7 and
    // one to the right to 23,16, which reads as three o'clock.
    QPixmap beeld(32, 32);
    beeld.fill(Qt::transparent);
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(2, 2, 28, 28);
    p.drawLine(16, 16, 16, 7);
    p.drawLine(16, 16, 23, 16);
    return beeld;
}

} // namespace

// One shared set of replacements for the screen width, the picture folder, the company screens,
// the timed reading and the ending of the program. Where a member is left unset, the code that
// uses it falls back on the real thing.
THoofdForm::Omgeving& THoofdForm::omgeving() {
    static Omgeving o;
    return o;
}

// --- Creation -------------------------------------------------------------------------------------

THoofdForm::THoofdForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("HoofdForm"));
    setWindowTitle(QStringLiteral("Menu ZOV-kassakoppeling versie "));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    resize(1021, 686);
    // The order matters: ZetToegang uses the buttons and the menu bar, and FormCreate fills labels
    // and shows or hides menu entries that must exist by then.
    MaakOnderdelen();
    MaakMenu();
    ZetToegang(false);
    // The window sees every key first (key preview).
    qApp->installEventFilter(this);
    FormCreate();
    // Never larger than the screen: without a window manager nothing maximises it.
    pel::ui::resizeWithinScreen(*this, size());
}

THoofdForm::~THoofdForm() {
    // The application object may already be gone when the window is destroyed, hence the test.
    if (qApp)
        qApp->removeEventFilter(this);
    if (HoofdForm == this)
        HoofdForm = nullptr;
}

void THoofdForm::MaakOnderdelen() {
    FVlak = new QWidget(this);
    FVlak->setObjectName(QStringLiteral("Vlak"));
    FVlak->setAutoFillBackground(true);
    QPalette pal = FVlak->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128)); // the button shadow colour
    FVlak->setPalette(pal);
    // Room for the normal layout. ZetCompacteIndeling lowers this minimum, or the window could not
    // shrink to a small screen.
    FVlak->setMinimumSize(1021, 686);
    setCentralWidget(FVlak);

    // Makes a KlikLabel, although several members keep it as a plain QLabel. ToonLogos casts
    // ZovImage and the logo panels back to KlikLabel, so those must be made with this helper.
    const auto label = [this](const QString& naam, const QString& tekst, QRect r) {
        auto* l = new KlikLabel(tekst, FVlak);
        l->setObjectName(naam);
        l->setGeometry(r);
        return l;
    };
    const auto knop = [this](const QString& naam, QRect r, QColor kleur) {
        auto* b = new TColorBtn(FVlak);
        b->setObjectName(naam);
        b->setGeometry(r);
        b->setButtonColor(kleur);
        return b;
    };

    // Must be the first child made: Qt stacks later siblings on top, and this picture covers the
    // whole surface.
    Image1 = label(QStringLiteral("Image1"), QString(), QRect(0, 0, 1021, 686));
    Image1->setScaledContents(true);
    // The background fills the window however large it is; the controls keep their places.
    new GebeurtenisFilter(FVlak, QEvent::Resize, [this] { Image1->setGeometry(FVlak->rect()); });
    // A move over the background means the pointer has left the buttons, so this is where the
    // highlight is taken away.
    volgMuis(Image1, [this] { Image1MouseMove(); });

    PakketLabel = label(QStringLiteral("PakketLabel"), QStringLiteral("KASSA"), QRect(40, 60, 300, 40));
    QFont groot = PakketLabel->font();
    groot.setPixelSize(30);
    groot.setBold(true);
    PakketLabel->setFont(groot);
    PakketLabel->setStyleSheet(QStringLiteral("color: white;"));

    // Each opens the menu entry it names.
    const struct {
        const char* knop;
        const char* label;
        const char* ingang;
    } snel[] = {
        {"ExpArtColorBtn", "EXP. PLU-MUTATIES", "exporterenplumutatiesnaarkassas1"},
        {"ExpKlantColorBtn", "EXP. KLANTGEGEVENS", "Exporterenklantgegevens1"},
        {"ImpOmzColorBtn", "IMP. OMZETGEGEVENS", "omzetgegevensvandekassa1"},
        {"ImpFactColorBtn", "IMP. FACTUURGEGEVENS", "factuurgegevensvandekassas1"},
        {"PluColorBtn", "PLU'S", "Plus1"},
        {"KopieMakenColorBtn", "RESERVEKOPIE MAKEN", "Backupmaken1"},
    };
    // Runs parallel to snel: entry i here receives the button made from entry i there. Change the
    // order of both together.
    TColorBtn** velden[] = {&ExpArtColorBtn,  &ExpKlantColorBtn, &ImpOmzColorBtn,
                            &ImpFactColorBtn, &PluColorBtn,      &KopieMakenColorBtn};
    for (int i = 0; i < 6; ++i) {
        // Rows stand 50 apart: the first at 170, the sixth at 170 + 5 * 50 = 420.
        const int y = 170 + 50 * i;
        TColorBtn* b = knop(QString::fromLatin1(snel[i].knop), QRect(40, y, 25, 25), donkerBlauw);
        *velden[i] = b;
        auto* l = label(QStringLiteral("Label%1").arg(i + 1), QString::fromLatin1(snel[i].label),
                        QRect(75, y + 4, 220, 18));
        l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        auto* lijn = new QFrame(FVlak);
        lijn->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
        lijn->setFrameShape(QFrame::HLine);
        lijn->setGeometry(40, y + 30, 240, 1);
        // The handlers run long after this function has returned, so they capture their own copy
        // of the name and not a reference into snel.
        const QString ingang = QString::fromLatin1(snel[i].ingang);
        connect(b, &QPushButton::clicked, this, [this, ingang] { OpenIngang(ingang); });
        l->klik = [this, ingang] { OpenIngang(ingang); };
        // Hovering over the text lights up the button beside it, just as hovering over the button
        // does.
        l->beweeg = [this, b] { ShortcutMouseMove(b); };
        volgMuis(b, [this, b] { ShortcutMouseMove(b); });
        // The three lists share their index: row i is button i, text i and line i.
        // ZetCompacteIndeling relies on this when it moves the rows.
        FSnelKnoppen << b;
        FSnelLabels << l;
        FSnelLijnen << lijn;
    }

    auto* shape7 = new QFrame(FVlak);
    shape7->setObjectName(QStringLiteral("Shape7"));
    shape7->setFrameShape(QFrame::HLine);
    shape7->setGeometry(40, 530, 760, 1);
    ZovImage = label(QStringLiteral("ZovImage"), QString(), QRect(40, 540, 100, 50));
    ZovImage->setCursor(Qt::PointingHandCursor);
    ColorBtn5 = knop(QStringLiteral("ColorBtn5"), QRect(340, 545, 25, 25), lichtBlauw);
    ColorBtn6 = knop(QStringLiteral("ColorBtn6"), QRect(340, 575, 25, 25), lichtBlauw);
    // ZetToegang leaves this button out, so it stays disabled after the login as well.
    ColorBtn6->setEnabled(false);
    auto* helpdesk = label(QStringLiteral("HelpdeskLabel"),
                           QStringLiteral("Belangrijke telefoonnrs!  Klik hier!!"), QRect(400, 549, 260, 18));
    HelpdeskLabel = helpdesk;
    helpdesk->setCursor(Qt::PointingHandCursor);
    helpdesk->klik = [this] { HelpdeskLabelClick(); };
    connect(ColorBtn5, &QPushButton::clicked, this, &THoofdForm::HelpdeskLabelClick);
    volgMuis(ColorBtn5, [this] { ShortcutMouseMove(ColorBtn5); });
    // Stays empty until ToonLogos knows the kind of shop.
    EMailLabel = label(QStringLiteral("EMailLabel"), QString(), QRect(400, 579, 260, 18));
    Label9 = label(QStringLiteral("Label9"), QStringLiteral("Dit programma wordt ondersteund door de"),
                   QRect(770, 108, 200, 16));
    Label10 = label(QStringLiteral("Label10"), QStringLiteral("onderstaande bedrijven en organisaties"),
                    QRect(770, 124, 200, 16));
    for (QLabel* l : {HelpdeskLabel, EMailLabel, Label9, Label10})
        l->setStyleSheet(QStringLiteral("color: white;"));
    for (QLabel* l : {Label9, Label10}) {
        QFont klein = l->font();
        klein.setPixelSize(10);
        l->setFont(klein);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Comes after the smaller font is set, because the width is taken from the size hint. The
    // right edge 990 is that of the logo panels: 840 + 150.
    ZetTekstRechts(Label9, 990, 108);
    ZetTekstRechts(Label10, 990, 124);

    // Makes Panel21 to Panel26, 70 apart, from y = 160 to 510. ToonLogos gives the first two to
    // organisations and the others to sponsors.
    for (int i = 0; i < 6; ++i) {
        auto* paneel =
            label(QStringLiteral("Panel%1").arg(21 + i), QString(), QRect(840, 160 + 70 * i, 150, 50));
        paneel->setFrameShape(QFrame::Panel);
        paneel->setFrameShadow(QFrame::Raised);
        paneel->setAlignment(Qt::AlignCenter);
        paneel->setWordWrap(true);
        paneel->setAutoFillBackground(true);
        FLogoPanelen << paneel;
    }

    TimerImage = label(QStringLiteral("TimerImage"), QString(), QRect(840, 40, 32, 32));
    TimerImage->setPixmap(klokPlaatje());
    // The clock picture and its button stay hidden until FormActivate finds automatic reading
    // switched on.
    TimerImage->hide();
    TimerColorBtn = knop(QStringLiteral("TimerColorBtn"), QRect(875, 44, 120, 25), QColor(0, 128, 0));
    TimerColorBtn->setText(QStringLiteral("Timer is ingesteld"));
    TimerColorBtn->setFontColor(Qt::white);
    TimerColorBtn->hide();
    BedrijfNaamLabel = label(QStringLiteral("BedrijfNaamLabel"), QString(), QRect(840, 590, 160, 20));
    BedrijfNaamLabel->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));

    WachtstandColorBtn = knop(QStringLiteral("WachtstandColorBtn"), QRect(5, 5, 15, 15), QColor(128, 0, 0));
    WachtstandColorBtn->setToolTip(QStringLiteral("Wachtstand inschakelen"));
    WachtstandColorBtn->setStatusTip(QStringLiteral("Wachtstand inschakelen"));
    connect(WachtstandColorBtn, &QPushButton::clicked, this, &THoofdForm::WachtstandColorBtnClick);

    OphalenTimer = new QTimer(this);
    OphalenTimer->setObjectName(QStringLiteral("OphalenTimer"));
    // With 50 seconds between checks, less than a minute, a running timer does not skip a whole
    // minute: after 12:00:55 comes 12:01:45. One minute can be hit twice, for instance at 12:01:05
    // and 12:01:55; FOphalenGezien catches that.
    OphalenTimer->setInterval(pel::ui::scaledInterval(50000));
    connect(OphalenTimer, &QTimer::timeout, this, &THoofdForm::OphalenTimerTimer);
}

namespace {

using H = THoofdForm;
using I = THoofdForm::Ingang;
constexpr auto gewoon = TOpening::Gewoon;
constexpr auto zandloper = TOpening::Zandloper;

// These helpers fill the fields of Ingang by position, so a change in the order of its members
// must be carried through in each of them.
I menu(const char* tekst, const char* naam, const char* hint = nullptr) {
    return {I::Menu, tekst, naam, gewoon, nullptr, 0, nullptr, hint};
}
I submenu(const char* tekst, const char* naam) {
    return {I::Submenu, tekst, naam};
}
I lijn(const char* naam = nullptr) {
    return {I::Lijn, "-", naam};
}
// stappen is a set of flags joined with |, which OpenIngang tests one by one before it opens the
// screen.
I scherm(const char* tekst, const char* naam, TOpening wijze, const char* scherm, unsigned stappen = 0) {
    return {I::Scherm, tekst, naam, wijze, scherm, stappen};
}
// With a null pointer the entry is shown, but MaakMenu connects nothing to it and OpenIngang does
// nothing for it.
I actie(const char* tekst, const char* naam, void (THoofdForm::*actie)()) {
    return {I::Actie, tekst, naam, gewoon, nullptr, 0, actie};
}

} // namespace

// The order of the table is the order on screen, and an entry belongs to the last Menu or Submenu
// before it. The first entry must be a Menu, because MaakMenu has nothing to add to until then.
// Named entries are looked up by that name, so the names must be unique.
const QList<THoofdForm::Ingang>& THoofdForm::Ingangen() {
    // A screen that joins the program is put in TSchermen by its library under the name given here.
    static const QList<Ingang> ingangen{
        menu("&Systeem", "SysteemMI", "Systeemfunctie"),
        actie("&Configuratiescherm", "HoofdmenuConfiguratieschermMI", &H::HoofdmenuConfiguratieschermMIClick),
        actie("&Printer instellingen", "HoofdmenuPrinterinstellingenMI",
              &H::HoofdmenuPrinterinstellingenMIClick),
        scherm("Formulieren printers", "SelecteerprintersMI", zandloper, "PrintersSelectForm"),
        lijn("N1"),
        scherm("&Aanpassen config-bestand", "Aanpassenconfigbestand1", gewoon, "IniFileAanpassenForm",
               I::MetToegangscode),
        lijn(),
        scherm("Reorganiseren database", "Reorganiserendatabase1", gewoon, "ReorganiserenDatabaseForm",
               I::DatabasesOpenLaten),
        scherm("Database onderhoud", "Databaseonderhoud1", gewoon, "DatabaseOnderhoudForm",
               I::DatabasesOpenLaten),
        lijn(),
        scherm("Reservekopie &maken", "Backupmaken1", zandloper, "BackupMakenForm"),
        scherm("Reservekopie &lezen", "Backupophalen1", zandloper, "BackupOphalenForm"),
        lijn(),
        scherm("Backup &Online", "BackupOnline1", zandloper, "BackupOnlineForm"),
        lijn(),
        actie("Update tabellen", "Updatetabellen1", &H::Updatetabellen1Click),
        lijn(),
        scherm("Wachtwoord instellen", "Wachtwoordinstellen1", gewoon, "WachtwoordInstellenForm"),
        lijn(),
        actie("&Wachtstand", "Wachtstand1", &H::Wachtstand1Click),
        lijn(),
        actie("&Afsluiten", "HoofdfunctiesAfsluitenMI", &H::HoofdfunctiesAfsluitenMIClick),

        menu("&Algemeen", "AlgemeenMI", "Algemene functies van Ruvo"),
        scherm("&Plu's", "Plus1", zandloper, "OnderhoudArtikelenForm"),
        scherm("A&ctieprijzen", "Actieprijzen1", zandloper, "OnderhoudActiePrijzenForm"),
        scherm("&Subgroepen", "Subgroepen1", zandloper, "OnderhoudArtikelgroepenForm"),
        scherm("&Hoofdgroepen", "Hoofdgroepen1", zandloper, "OnderhoudProduktieGroepenForm"),
        lijn(),
        scherm("&Kassagroepen", "Kassagroepen1", zandloper, "OnderhoudKassaGroepenForm"),
        lijn(),
        scherm("&Bediendes", "Bedienden1", zandloper, "OnderhoudBediendesForm"),
        scherm("&Lichtkrant", "Lichtkrant1", zandloper, "OnderhoudLichtKrantForm"),
        actie("&Presets", "Presets1", nullptr),
        actie("Bon k&op- en voetteksten", "Bonkopenvoetteksten1", nullptr),
        scherm("&Datum en tijd", "Datumentijd1", zandloper, "ZendDatumTijdForm"),
        scherm("Btw-&kodes", "Btwkodes1", zandloper, "OnderhoudBtwKodesForm"),
        scherm("&Afdelingen", "Afdelingen1", zandloper, "OnderhoudAfdelingenForm"),
        scherm("Afreken&wijzen", "Afrekenwijzen1", zandloper, "OnderhoudAfrekenwijzenForm"),
        lijn(),
        scherm("Kassa(s)", "Kassa1", gewoon, "OnderhoudKassaForm"),
        lijn(),
        scherm("Stamgegevens", "AlgemeenOnderhoudBedrijfsKonstantenMI", zandloper,
               "OnderhoudBedrijfsKonstantenForm"),
        lijn(),
        scherm("Parameters", "Parameters1", zandloper, "OnderhoudParametersForm"),
        lijn(),
        submenu("&Overzichten", "AlgemeenOverzichten1"),
        scherm("&Plu overzicht", "Pluoverzicht1", zandloper, "AfdrukkenArtikelenForm"),

        menu("&Importeren", "Importeren1"),
        scherm("&Omzetgegevens van kassa(s)", "omzetgegevensvandekassa1", gewoon,
               "ImporterenOmzetgegevenskassaForm", I::HandBediend),
        lijn(),
        scherm("&Factuurgegevens van kassa(s)", "factuurgegevensvandekassas1", gewoon,
               "ImporterenFactuurGegevenskassaForm"),
        lijn(),
        actie("Volledig &plu-bestand van kassa(s)", "Volledigplubestand1", nullptr),

        menu("&Exporteren", "Exporteren1"),
        scherm("&PLU-mutaties naar kassa(s)", "exporterenplumutatiesnaarkassas1", gewoon,
               "ExportArtikelDigiForm", I::HandBediend),
        lijn(),
        scherm("&Klantgegevens naar kassa(s)", "Exporterenklantgegevens1", gewoon, "ExportKlantGegevensForm"),

        menu("&Overzichten", "Overzichten1"),
        scherm("&Omzet overzichten", "OmzetOverzichten1", gewoon, "OmzettenForm"),
        lijn(),
        scherm("Omzet &analyse", "Omzetanalyse1", gewoon, "OmzetAnalyseForm"),
        lijn(),
        scherm("&Grafieken", "Grafieken1", gewoon, "GrafiekenForm"),
        scherm("Grafieken per om&zetgroep", "Grafiekenperomzetgroep1", gewoon, "GrafiekenPerOmzetGroepForm"),
        lijn(),
        scherm("&Raadplegen kassabonnen", "Raadplegenkassabonnen1", gewoon, "RaaplegenKassaBonnenForm"),
        scherm("&Exporteren/Importeren kassabonnen", "ExporterenImporterenkassabonnen1", gewoon,
               "ExporterenImporterenKassabonnenForm", I::HandBediend | I::AlleenMetBonnen),
        lijn("N2"),
        scherm("Plu-mutaties + &opschonen", "Plumutaties1", zandloper, "OverzichtPluMutatiesForm"),
        lijn(),
        scherm("&Log bekijken / opschonen", "Logbekijken1", gewoon, "LogBekijkenForm"),

        menu("&Kassaopmaak", "KassaopmaakMI"),
        scherm("&Weekcijfers naar bedrijfsmonitor", "Kassaopmaak1", gewoon, "WeekNaarBedrijfsMonitorForm"),

        menu("&Filiaal", "Filiaal1"),
        scherm("Email naar hoofdkantoor", "EmailHoofdkantoor1", zandloper, "EmailNaarHoofdkantoorForm"),
        lijn(),
        scherm("&Inlezen plu-mutaties hoofdkantoor", "Inlezenplumutatieshoofdkantoor1", zandloper,
               "InlezenPluMutatiesForm"),

        menu("&Help", "Help1", "Help bij Ruvo"),
        actie("Help", "Helpfunctietoetsen1", &H::Helpfunctietoetsen1Click),
        lijn(),
        scherm("Copyrights...", "Copyrights1", zandloper, "CopyrightsForm"),
        lijn(),
        scherm("&Telefoonnummers", "Telefoonnummers1", gewoon, "TelefoonnummersForm"),
    };
    // The table is static and built on the first call, so the reference and the pointers in it
    // stay valid.
    return ingangen;
}

void THoofdForm::MaakMenu() {
    menuBar()->setObjectName(QStringLiteral("HoofdMainMenu"));
    QMenu* hoofdMenu = nullptr;
    QMenu* huidig = nullptr;
    for (const Ingang& i : Ingangen()) {
        // A line without a name gives an empty string here; such a line is kept out of MenuItems
        // further down.
        const QString naam = QString::fromLatin1(i.naam);
        QAction* a = nullptr;
        switch (i.soort) {
        case Ingang::Menu:
            // Both pointers move: huidig receives the entries that follow, hoofdMenu remembers
            // where a submenu has to hang.
            hoofdMenu = huidig = menuBar()->addMenu(QString::fromUtf8(i.tekst));
            huidig->setObjectName(naam);
            a = huidig->menuAction();
            if (i.hint) {
                a->setStatusTip(QString::fromUtf8(i.hint));
                a->setToolTip(QString::fromUtf8(i.hint));
            }
            break;
        case Ingang::Submenu:
            // Hangs under the top menu and not under huidig, so two submenus in a row would become
            // neighbours and not nest. Later entries go into the submenu until the next Menu: "Plu
            // overzicht" ends up inside "Overzichten".
            huidig = hoofdMenu->addMenu(QString::fromUtf8(i.tekst));
            huidig->setObjectName(naam);
            a = huidig->menuAction();
            break;
        case Ingang::Lijn:
            a = huidig->addSeparator();
            break;
        case Ingang::Scherm:
        case Ingang::Actie:
            a = huidig->addAction(QString::fromUtf8(i.tekst));
            // The action gets the name and not the entry itself, so that a click takes the same
            // road through OpenIngang, with the same checks, as a shortcut button.
            if (i.soort == Ingang::Scherm || i.actie)
                connect(a, &QAction::triggered, this, [this, naam] { OpenIngang(naam); });
            break;
        }
        if (i.naam) {
            // A menu and its action carry the same object name; the findChild calls below ask for
            // a QMenu and so get the menu.
            a->setObjectName(naam);
            MenuItems.insert(naam, a);
        }
    }
    SysteemMI = menuBar()->findChild<QMenu*>(QStringLiteral("SysteemMI"));
    AlgemeenMI = menuBar()->findChild<QMenu*>(QStringLiteral("AlgemeenMI"));
    Filiaal1 = menuBar()->findChild<QMenu*>(QStringLiteral("Filiaal1"));
    // The entries fetched by name here are used without a null test, so these names must remain in
    // the table.
    MenuItems.value(QStringLiteral("N1"))->setVisible(false);
    MenuItems.value(QStringLiteral("HoofdfunctiesAfsluitenMI"))
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Kept apart because FormCreate shows or hides it depending on Ruvo.ini.
    ExporterenImporterenkassabonnen1 = MenuItems.value(QStringLiteral("ExporterenImporterenkassabonnen1"));
    MenuItems.value(QStringLiteral("Helpfunctietoetsen1"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
}

void THoofdForm::Stap(const char* naam, const std::function<void()>& stap) {
    // One failing step is reported and the others still run, so that the registry store, the
    // settings and the title are always set up.
    try {
        stap();
    } catch (const std::exception& fout) {
        // The name of the step is used for this log line alone.
        qWarning("Hoofdvenster, stap %s: %s", naam, fout.what());
        pel::ui::handleError(fout, this);
    }
}

// The steps build on each other: the ini files decide which menu entries are visible, and the kind
// of shop must be known before the logos are chosen. Steps that can fail on files or the database
// go through Stap.
void THoofdForm::FormCreate() {
    OphalenTimer->stop();
    HandmatigeActie = false;
    ZetProgrammaSchermen();
    Stap("Kassa.ini", [this] { LeesKassaIni(); });
    Stap("Ruvo.ini", [this] { LeesRuvoIni(); });
    // Compared as it was read: exactly JA shows the menu, while other spellings such as "ja" hide
    // it.
    Filiaal1->menuAction()->setVisible(FiliaalModus == QLatin1String("JA"));
    ExporterenImporterenkassabonnen1->setVisible(BonnenUitwisseling == QLatin1String("JA"));
    pel::text::installDutchLocale();
    InstellingenRegister = std::make_unique<pel::sys::RegistryStore>(InstellingenSleutel());
    // The replaced width comes first, then that of the primary screen; without a screen 1024 is
    // taken, which gives the normal layout.
    const int breedte = omgeving().schermBreedte ? omgeving().schermBreedte()
                        : QGuiApplication::primaryScreen()
                            ? QGuiApplication::primaryScreen()->geometry().width()
                            : 1024;
    // A width of exactly 800 still gets the compact layout.
    if (breedte <= 800)
        ZetCompacteIndeling();
    // Before ToonLogos, which chooses the logos and the e-mail text by WinkelSoort.
    Stap("Systeem.db", [this] { LeesWinkelSoort(); });
    const TVersionInfo versie;
    VersieTekst = versie.VersionText(acmRelease);
    // The boxes' caption from now on; not the display name, which would end every window title.
    QCoreApplication::setApplicationName(QStringLiteral("ZOV Kassa module"));
    setWindowTitle(QStringLiteral("ZOV Kassa module versie (") + VersieTekst + QStringLiteral(")"));
    Stap("logo's", [this] { ToonLogos(); });
}

void THoofdForm::LeesKassaIni() {
    // Set before anything can go wrong, so that an unreadable file leaves the timed readings off.
    AutomatischOphalen = false;
    // Remembered for later: FormActivate reports the file and ends the program there, before any
    // login.
    FKassaIniOnleesbaar = bestaatOnleesbaar(kassaIni());
    if (FKassaIniOnleesbaar)
        return;
    const pel::sys::IniFile ini(kassaIni());
    // The function returns a reference to the shared company name, so this assignment changes it
    // for its other users too.
    HuidigeBedrijfNaam() =
        ini.readString(QStringLiteral("BEDRIJF"), QStringLiteral("BEDRIJFSNAAM")).trimmed();
    BedrijfNaamLabel->setText(HuidigeBedrijfNaam());
    Wachtwoord = ini.readString(QStringLiteral("DEFAULTS"), QStringLiteral("PW"));
    const QString a = QStringLiteral("AUTOMATISCH");
    // After trimming, just a capital J switches this on; a missing key counts as N.
    AutomatischOphalen =
        ini.readString(a, QStringLiteral("AUTOMATISCHOPHALEN"), QStringLiteral("N")).trimmed() ==
        QLatin1String("J");
    ActiePrijzenMeesturen =
        ini.readString(a, QStringLiteral("ACTIEPRIJZENMEESTUREN"), QStringLiteral("N")).trimmed() ==
        QLatin1String("J");
    if (AutomatischOphalen) {
        // Brings a time into the form hh:mm, because OphalenTimerTimer compares it as text with
        // the clock. Five past seven has to be stored as 07:05, or it would not match.
        const auto tijd = [&](const char* sleutel, const char* standaard) {
            const QString tekst =
                ini.readString(a, QString::fromLatin1(sleutel), QString::fromLatin1(standaard)).trimmed();
            return pel::text::strToTime(tekst).toString(QStringLiteral("hh:mm"));
        };
        const auto dag = [&](const char* sleutel) {
            return ini.readString(a, QString::fromLatin1(sleutel), QStringLiteral("N")).trimmed() ==
                   QLatin1String("J");
        };
        // A bad time is reported; the times before it stay, the reading kinds are still read.
        DagAfsluiting1 = dag("DAGAFSLUITING1");
        DagAfsluiting2 = dag("DAGAFSLUITING2");
        DagAfsluiting3 = dag("DAGAFSLUITING3");
        // Without settings there is one reading, at 23:00. The default 00:00 means off for the
        // second and third slots.
        TijdOphalen1 = tijd("TIJDOPHALEN1", "23:00");
        TijdOphalen2 = tijd("TIJDOPHALEN2", "00:00");
        TijdOphalen3 = tijd("TIJDOPHALEN3", "00:00");
    }
}

void THoofdForm::LeesRuvoIni() {
    const pel::sys::IniFile ini(ruvoIni());
    const QString nee = QStringLiteral("NEE");
    // The section and the key have the same name in this setting and the next.
    FiliaalModus = ini.readString(QStringLiteral("QUANDELIJN"), QStringLiteral("QUANDELIJN"), nee);
    BonnenUitwisseling = ini.readString(QStringLiteral("SORVAK"), QStringLiteral("SORVAK"), nee);
    OnlineBackup = ini.readString(QStringLiteral("BACKUP"), QStringLiteral("ONLINEBACKUP"), nee);
    // Turned into a yes or no right here; the three settings above stay text and are compared with
    // JA where they are used.
    PluMutatiesBijhouden = ini.readString(QStringLiteral("KASSA"), QStringLiteral("KASSA"), nee).trimmed() ==
                           QLatin1String("JA");
}

void THoofdForm::LeesWinkelSoort() {
    // Cleared first, so that a failure while opening or reading leaves an empty kind of shop and
    // not an earlier one. ToonLogos still runs then.
    WinkelSoort.clear();
    if (!HoofdDataModule)
        return; // no databases in this run (a window made on its own)
    // Read without holding the table exclusively: only one field is read, and the sibling
    // program may have it open.
    pel::db::Table systeem;
    // The table joins the session of the data module, which is why that must exist before this
    // point.
    systeem.setSession(&HoofdDataModule->RuvoSession);
    systeem.setDatabaseName(QStringLiteral("ZovReken"));
    systeem.setTableName(QStringLiteral("Systeem.db"));
    systeem.setReadOnly(true);
    systeem.open();
    systeem.first();
    // A table without records gives an empty kind of shop.
    WinkelSoort = systeem.eof() ? QString() : systeem.fieldByName(QStringLiteral("Soort")).asString();
    systeem.close();
}

void THoofdForm::ToonLogos() {
    // The test is isNull, so a replacement set to an empty but non-null string still counts as
    // set.
    const QString map = omgeving().plaatjesMap.isNull() ? ProgrammaDirectory() + QStringLiteral("/Plaatjes")
                                                        : omgeving().plaatjesMap;
    const TImagesForm plaatjes(map);
    // Pictures that could not be loaded are just logged; the window appears all the same.
    for (const QString& f : plaatjes.Fouten())
        qWarning("%s", qPrintable(f));
    Image1->setPixmap(plaatjes.Achtergrond());
    ZovImage->setPixmap(
        plaatjes.ZovLogo().Beeld.scaled(ZovImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const TMakerGegevens maker = MakerGegevens(kassaIni());
    // The address is captured by value, because maker is gone when somebody clicks.
    static_cast<KlikLabel*>(ZovImage)->klik = [web = maker.Web] { pel::sys::openWithDesktop(web); };
    ZovImage->setToolTip(maker.Web);

    const auto logos = plaatjes.LogosVoor(WinkelSoort);
    const int organisaties = 2; // the upper panels; the lower four are for sponsors
    for (int i = 0; i < FLogoPanelen.size(); ++i) {
        auto* paneel = static_cast<KlikLabel*>(FLogoPanelen[i]);
        // Each panel is emptied first, handler included, so that a repeated call leaves no old
        // logo or link behind.
        paneel->clear();
        paneel->klik = nullptr;
        paneel->setToolTip(QString());
        paneel->setCursor(Qt::ArrowCursor);
        if (i < organisaties) {
            // Fewer logos than panels leaves the rest blank: with one logo the first panel is
            // filled and the second stays empty. Logos after the second are not shown.
            if (i < int(logos.size())) {
                paneel->setPixmap(logos[i].Beeld);
                paneel->setToolTip(logos[i].Hint);
                if (!logos[i].Web.isEmpty()) {
                    paneel->klik = [web = logos[i].Web] { pel::sys::openWithDesktop(web); };
                    paneel->setCursor(Qt::PointingHandCursor);
                }
            }
        } else {
            // The last of the six panels differs from the other sponsor panels by its exclamation
            // mark alone.
            paneel->setText(i == FLogoPanelen.size() - 1 ? QStringLiteral("Hier kan uw sponsorlogo staan!")
                                                         : QStringLiteral("Hier kan uw sponsorlogo staan"));
        }
    }
    // The e-mail text appears for kind K and is blank for other shops. The width is adapted
    // afterwards, since it depends on this text.
    EMailLabel->setText(WinkelSoort == QLatin1String("K") ? maker.EMail : QString());
    ZetTekstBreed();
}

// Labels just grow here: a shorter text keeps the present width, and the height does not change.
void THoofdForm::ZetTekstBreed() {
    // As wide as their texts need in the font at hand (fonts differ between machines).
    for (QLabel* l : {HelpdeskLabel, EMailLabel})
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
}

// Searches by object name and gives null when no control has that name.
QWidget* THoofdForm::Onderdeel(const QString& naam) const {
    return FVlak->findChild<QWidget*>(naam);
}

void THoofdForm::ZetCompacteIndeling() {
    // An 800x600 screen leaves about 800x500 below the title bar, the menu bar and a desktop's
    // panel, and the window's border takes a little of the width: everything stays within 775x470.
    FCompact = true;
    // The names must match the object names given in MaakOnderdelen, as the result of Onderdeel is
    // used without a null test.
    const struct {
        const char* naam;
        QRect plaats;
    } plaatsen[] = {
        {"PakketLabel", {40, 10, 300, 40}},    {"Shape7", {40, 402, 735, 1}},
        {"ZovImage", {40, 410, 100, 50}},      {"ColorBtn5", {190, 415, 25, 25}},
        {"ColorBtn6", {190, 445, 25, 25}},     {"HelpdeskLabel", {230, 419, 260, 18}},
        {"EMailLabel", {230, 449, 260, 18}},   {"TimerImage", {620, 10, 32, 32}},
        {"TimerColorBtn", {655, 14, 120, 25}}, {"BedrijfNaamLabel", {625, 410, 150, 20}},
    };
    for (const auto& p : plaatsen)
        Onderdeel(QString::fromLatin1(p.naam))->setGeometry(p.plaats);
    ZetTekstBreed();
    for (int i = 0; i < 6; ++i) {
        // The sixth row comes at 75 + 5 * 45 = 300. The panels, 50 high and 52 apart, end at 88 +
        // 5 * 52 + 50 = 398, just above the line at 402.
        const int y = 75 + 45 * i;
        FSnelKnoppen[i]->move(40, y);
        FSnelLabels[i]->move(70, y + 4);
        FSnelLijnen[i]->setGeometry(40, y + 30, 180, 1);
        FLogoPanelen[i]->move(625, 88 + 52 * i);
    }
    ZetTekstRechts(Label9, 775, 56);
    ZetTekstRechts(Label10, 775, 72);
    // Replaces the larger minimum from MaakOnderdelen. The constructor fits the window to the
    // screen after this, and that needs the lower limit.
    FVlak->setMinimumSize(780, 480);
}

void THoofdForm::ZetTekstRechts(QLabel* label, int rechts, int y) {
    // As wide as its text needs, so that no word is cut; its right edge where the logos end.
    const int breedte = std::max(label->width(), label->sizeHint().width());
    // Example: a label 200 wide whose text needs 230, with rechts 990, is placed at x = 760 and so
    // still ends at 990.
    label->setGeometry(rechts - breedte, y, breedte, label->height());
}

// --- Activation, keys, closing --------------------------------------------------------------------

void THoofdForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Each time the window appears the activation steps run once: on its activation, or right
    // after the show where the window manager does not activate it (none at all, focus-stealing
    // prevention, a remote desktop). Coming back from a modal screen is no new appearance.
    if (!e->spontaneous()) {
        // Armed here and disarmed by FormActivate. The call queued below and the one from a
        // WindowActivate event may both arrive; whichever comes second finds the flag cleared and
        // does nothing.
        FActiveringGewapend = true;
        QTimer::singleShot(0, this, [this] { ActiveerEenmaal(); });
    }
}

bool THoofdForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && FActiveringGewapend)
        // After the event has been handled, so that the login shows over a window that is ready.
        QTimer::singleShot(0, this, [this] { ActiveerEenmaal(); });
    return QMainWindow::event(e);
}

void THoofdForm::ActiveerEenmaal() {
    if (FActiveringGewapend && !FInActivering)
        FormActivate();
}

// Disabling the controls is what the user sees; FToegang is what OpenIngang and FormKeyDown test,
// so a key or a clickable label does not get past a locked window either.
void THoofdForm::ZetToegang(bool aan) {
    FToegang = aan;
    menuBar()->setEnabled(aan);
    for (TColorBtn* b : FSnelKnoppen)
        b->setEnabled(aan);
    ColorBtn5->setEnabled(aan);
    WachtstandColorBtn->setEnabled(aan);
}

// Put together from the current company each time, so the caption must be set again after the
// company may have changed.
QString THoofdForm::BedrijfsTitel() const {
    return QStringLiteral("ZOV Kassa versie (") + VersieTekst + QStringLiteral(") ") +
           QStringLiteral("    ") + QString::number(HuidigBedrijfNummer) + QStringLiteral(" - ") +
           HuidigeBedrijfNaam();
}

// Example: 23:00, 12:30 and 00:00 give "23:00/12:30". A third time other than 00:00 puts all three
// in the text.
QString THoofdForm::TijdenTekst() const {
    QString tekst = TijdOphalen1;
    if (TijdOphalen2 != QLatin1String("00:00"))
        tekst = TijdOphalen1 + QStringLiteral("/") + TijdOphalen2;
    if (TijdOphalen3 != QLatin1String("00:00"))
        tekst = TijdOphalen1 + QStringLiteral("/") + TijdOphalen2 + QStringLiteral("/") + TijdOphalen3;
    return tekst;
}

void THoofdForm::FormActivate() {
    // The login and company screens are modal and can cause new activations of this window while
    // the steps still run; those must not start a second login.
    if (FInActivering || FEindigt)
        return;
    FInActivering = true;
    FActiveringGewapend = false;
    // Clears the flag on each way out, including the early returns and an exception.
    const auto klaar = qScopeGuard([this] { FInActivering = false; });
    ZetToegang(false);

    Windows32 = !IsWow64();
    ::Windows32 = Windows32; // for the backups
    AanmeldingGelukt = false;
    if (FKassaIniOnleesbaar) {
        // Without the file the password is unknown; going on would skip the login.
        pel::ui::dialogs().error(QStringLiteral("Het bestand %1 kan niet worden gelezen.\n"
                                                "De Kassa-module wordt afgesloten.")
                                     .arg(QDir::toNativeSeparators(kassaIni())));
        // Makes FormClose close the databases too. It must be set before close(), which runs those
        // steps at once.
        DatabasesSluiten = true;
        close();
        BeeindigProgramma();
        return;
    }
    if (!Wachtwoord.isEmpty()) {
        TLoginForm login(Wachtwoord, kassaIni());
        login.ShowModal();
        // FormClose reads this flag: while it is false, no online backup is offered on closing.
        AanmeldingGelukt = login.AanmeldingGelukt;
    } else {
        AanmeldingGelukt = true;
    }
    if (!AanmeldingGelukt) {
        DatabasesSluiten = true;
        close();
        BeeindigProgramma();
        return;
    }
    // The choice between the two yields a temporary copy, which the const reference keeps alive
    // until the end of the function.
    const TBedrijfKoppeling& bedrijf =
        omgeving().bedrijf.Kies ? omgeving().bedrijf : StandaardBedrijfKoppeling();
    if (bedrijf.Kies)
        bedrijf.Kies(this);
    MenuItemsEnable();
    if (FEindigt || FSluitStappenGedaan) // "&Afsluiten" in the company window closed this window
        return;
    // From here on the entries and keys work; everything above ran with the window locked.
    ZetToegang(true);
    if (AutomatischOphalen) {
        TimerImage->show();
        OphalenTimer->setInterval(pel::ui::scaledInterval(50000));
        OphalenTimer->start();
        TimerColorBtn->setText(TijdenTekst());
        TimerColorBtn->setButtonColor(QColor(0, 128, 0));
        TimerColorBtn->show();
    }
    // After the company choice, because the caption holds the number and name of the company.
    setWindowTitle(BedrijfsTitel());
    DatabasesSluiten = true;
}

// Installed on the application, so the events of its objects pass here first. Anything but a key
// press on a widget is let through straight away.
bool THoofdForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A key travels up the parents when a control ignores it; look at it once, at its first
    // receiver, and only while this window (not a screen over it) has the keyboard.
    QWidget* focus = QApplication::focusWidget();
    // Without a focus widget the window itself counts as the first receiver.
    const bool eerste = focus ? widget == focus : widget == this;
    if (!eerste || widget->window() != this || QApplication::activeModalWidget())
        return false;
    auto* toets = static_cast<QKeyEvent*>(e);
    // Key events arrive marked as accepted. Clearing the mark first means that it is set
    // afterwards just when FormKeyDown used the key, and the key is then kept from the control.
    toets->ignore();
    FormKeyDown(toets);
    return toets->isAccepted();
}

void THoofdForm::FormKeyDown(QKeyEvent* e) {
    // No key before the login and company choice passed.
    switch (FToegang ? e->key() : 0) {
    case Qt::Key_F3: {
        e->accept();
        // Looks at Toon alone, so a replacement that sets just Kies still gets the standard screen
        // for F3.
        const TBedrijfKoppeling& bedrijf =
            omgeving().bedrijf.Toon ? omgeving().bedrijf : StandaardBedrijfKoppeling();
        if (bedrijf.Toon)
            bedrijf.Toon(this);
        MenuItemsEnable();
        break;
    }
    case Qt::Key_F1: {
        e->accept();
        const pel::ui::HourglassCursor zandloper(this);
        // The path is relative to the working directory of the process, not to
        // ProgrammaDirectory().
        pel::sys::openWithDesktop(QDir::current().filePath(QStringLiteral("../Tarvix.hlp")));
        break;
    }
    case Qt::Key_F5:
    case Qt::Key_F12:
        e->accept();
        // This screen has no entry in the menu table, so it is opened directly and the flags of
        // OpenIngang play no part.
        OpenScherm(QStringLiteral("DiverseHulpprogrammasForm"), TOpening::Gewoon);
        break;
    default:
        break;
    }
    // After every key, so that the caption shows the company chosen with F3.
    setWindowTitle(BedrijfsTitel());
}

void THoofdForm::FormCloseQuery(bool& canClose) {
    // While a communication is running the window stays open and the user is told so.
    if (CommunicatieSlot::Loopt()) {
        canClose = false;
        pel::ui::dialogs().information(CommunicatieSlot::kNietSluitenMelding);
    }
}

void THoofdForm::closeEvent(QCloseEvent* e) {
    bool sluiten = true;
    // On a second close event the question and the closing steps are skipped and the window just
    // closes.
    if (!FSluitStappenGedaan)
        FormCloseQuery(sluiten);
    if (!sluiten) {
        e->ignore();
        return;
    }
    if (!FSluitStappenGedaan) {
        // Set before FormClose, which can show a question and a screen: a close event arriving
        // meanwhile must not start the steps again. FormActivate reads it as well, to notice that
        // the window was closed during the company choice.
        FSluitStappenGedaan = true;
        FormClose();
    }
    QMainWindow::closeEvent(e);
    e->accept();
}

void THoofdForm::FormClose() {
    // The online backup only after a login that succeeded with a company chosen: a failed login
    // must not reach any screen, and without a company there is nothing to back up.
    if (OnlineBackup == QLatin1String("JA") && AanmeldingGelukt && HuidigBedrijfNummer != 0 &&
        pel::ui::dialogs().question(QStringLiteral("Nu online backup maken?"), pel::ui::BoxIcon::Information))
        OpenScherm(QStringLiteral("BackupOnlineForm"), TOpening::Zandloper);
    // No timed reading may start any more once the databases are about to be closed.
    OphalenTimer->stop();
    if (!HoofdDataModule)
        return;
    try {
        if (HoofdDataModule->BedrijfsKonstantenTabel.active())
            HoofdDataModule->BedrijfsKonstantenTabel.close();
        // OpenIngang clears this flag for entries marked DatabasesOpenLaten; the next run of
        // FormActivate sets it again.
        if (!DatabasesSluiten)
            return; // the database tools end the program themselves
        HoofdDataModule->SluitDatabases();
    } catch (const std::exception& fout) {
        pel::ui::handleError(fout, this);
    }
}

void THoofdForm::BeeindigProgramma() {
    // From now on FormActivate returns at once. That is needed because quit() just asks the event
    // loop to end, and events may still come in before it does.
    FEindigt = true;
    if (omgeving().beeindig)
        omgeving().beeindig();
    else
        QCoreApplication::quit();
}

void THoofdForm::MenuItemsEnable() {
    // Has no visible effect while ZetToegang keeps the whole menu bar disabled.
    AlgemeenMI->setEnabled(true);
}

// --- Shortcut buttons -----------------------------------------------------------------------------

void THoofdForm::ShortcutMouseMove(TColorBtn* knop) {
    // The button stays white until the pointer reaches the background, where Image1MouseMove
    // restores the colours. The focus moves along, so the space bar presses the button that is
    // lit.
    knop->setButtonColor(Qt::white);
    knop->setFocus(Qt::MouseFocusReason);
}

void THoofdForm::Image1MouseMove() {
    // Which button was lit is not remembered, so each of them gets its rest colour back.
    for (TColorBtn* b : FSnelKnoppen)
        b->setButtonColor(donkerBlauw);
    ColorBtn5->setButtonColor(lichtBlauw);
}

// --- Timed readings -------------------------------------------------------------------------------

void THoofdForm::OphalenTimerTimer() {
    // Back to the normal interval, since the first wait after a reading is set to 60 seconds.
    OphalenTimer->setInterval(pel::ui::scaledInterval(50000));
    // One reading of the clock serves all three slots, so two slots of one minute both run.
    const QDateTime klok = pel::ui::now();
    const QString nu = klok.time().toString(QStringLiteral("hh:mm"));
    // The first slot is always on, so 00:00 there means midnight; for the other two it means off.
    // The times are references, so the loops below compare the members themselves.
    const struct {
        const QString& tijd;
        bool dagAfsluiting;
        bool altijd;
    } tijden[] = {{TijdOphalen1, DagAfsluiting1, true},
                  {TijdOphalen2, DagAfsluiting2, false},
                  {TijdOphalen3, DagAfsluiting3, false}};
    for (int i = 0; i < 3; ++i) {
        const auto& slot = tijden[i];
        if (!(slot.altijd || slot.tijd != QLatin1String("00:00")) || nu != slot.tijd)
            continue;
        // The date is part of the mark, so the same slot counts as new again tomorrow. A check at
        // 23:00:05 and one at 23:00:55 give the same value, and the second is passed over.
        const QDateTime minuut(klok.date(), QTime(klok.time().hour(), klok.time().minute()));
        if (FOphalenGezien[i] == minuut)
            continue; // this minute's reading ran or waits already
        // Two separate notes: FOphalenGezien keeps a minute from being taken twice,
        // FOphalenWachtend holds the work until it can start.
        FOphalenGezien[i] = minuut;
        FOphalenWachtend[i] = minuut;
    }
    // A call while a timed reading runs (its waits keep the window alive) only notes the minute.
    if (FOphalenBezig)
        return;
    for (int i = 0; i < 3; ++i) {
        if (!FOphalenWachtend[i].isValid())
            continue;
        // Another run (by hand, an export, a reading elsewhere) holds the tills: this slot and
        // the ones after it wait for the next check.
        if (CommunicatieSlot::Loopt())
            return;
        {
            // A trial to see whether the slot can be taken. The object lives in this block alone,
            // so it is gone before the reading below starts.
            CommunicatieSlot proef;
            if (!proef.Neem(false))
                return;
        }
        // Taken off the waiting list before the reading starts, so a reading that fails is not
        // started again for the same minute.
        const QDateTime minuut = std::exchange(FOphalenWachtend[i], QDateTime());
        // Empty when the reading starts in its own minute. A slot of 23:00 that starts at 23:04
        // gives a text with both times, which tijdOphalen hands to the import screen.
        TeLaatGestart = pel::ui::now().toString(QStringLiteral("hh:mm")) == minuut.toString(QStringLiteral("hh:mm"))
                            ? QString()
                            : QStringLiteral("Automatisch ophalen van %1 is later gestart, om %2, na een andere "
                                             "communicatie met de kassa's.")
                                  .arg(minuut.toString(QStringLiteral("hh:mm")),
                                       pel::ui::now().toString(QStringLiteral("hh:mm")));
        OphalenTimer->stop();
        TimerColorBtn->setText(QStringLiteral("Actief!"));
        TimerColorBtn->setButtonColor(QColor(255, 0, 0));
        // An error in the reading reaches the program's error handler and leaves the clock off
        // with "Actief!" showing, until the next activation switches it on again.
        FOphalenBezig = true;
        // Also runs when the reading throws; without it FOphalenBezig would stay set and block the
        // later readings.
        const auto klaar = qScopeGuard([this] {
            FOphalenBezig = false;
            TeLaatGestart.clear();
        });
        tijdOphalen(tijden[i].dagAfsluiting);
        // One wait of 60 seconds; the next tick sets the interval back to 50.
        OphalenTimer->setInterval(pel::ui::scaledInterval(60000));
        OphalenTimer->start();
        TimerColorBtn->setText(TijdenTekst());
        TimerColorBtn->setButtonColor(QColor(0, 128, 0));
        // A slot whose minute passed while this reading ran (the clock is off meanwhile) starts
        // now, once: the latest such minute of each slot waits, and the slots are looked at again.
        const QDateTime afgelopen = pel::ui::now();
        // The present moment cut down to whole minutes, so that it can be compared with the slot
        // minutes.
        const QDateTime eind(afgelopen.date(), QTime(afgelopen.time().hour(), afgelopen.time().minute()));
        bool gemist = false;
        for (int j = 0; j < 3; ++j) {
            const auto& slot = tijden[j];
            // A text that is not a time in this form gives an invalid QTime, and the slot is
            // skipped.
            const QTime tijd = QTime::fromString(slot.tijd, QStringLiteral("hh:mm"));
            if (!(slot.altijd || slot.tijd != QLatin1String("00:00")) || !tijd.isValid())
                continue;
            // Looks for the last time this slot came by. With the end at 00:10 and a slot of
            // 23:30, today's 23:30 is still to come, so yesterday's is taken.
            QDateTime slotMinuut(eind.date(), tijd);
            if (slotMinuut > eind)
                slotMinuut = slotMinuut.addDays(-1);
            // Example: the 23:00 reading ends at 23:40. Its own slot is not later than 23:00 and
            // drops out; a slot of 23:15 is later and not seen yet, so it is put on the waiting
            // list.
            if (slotMinuut <= minuut || FOphalenGezien[j] == slotMinuut)
                continue;
            FOphalenGezien[j] = slotMinuut;
            FOphalenWachtend[j] = slotMinuut;
            gemist = true;
        }
        // The i++ of the loop turns this into 0, so the slots are gone through again in order.
        // That happens just when a new minute was noted, which keeps the loop from going round
        // without work.
        if (gemist)
            i = -1;
    }
}

void THoofdForm::tijdOphalen(bool dagAfsluiting) {
    if (omgeving().tijdOphalen) {
        omgeving().tijdOphalen(*this, dagAfsluiting);
        return;
    }
    TImporterenOmzetgegevenskassaForm* venster = MaakImporterenOmzetgegevenskassaForm(this);
    // Must be set before the handler below is called, as that starts the work straight away.
    venster->KopRegel = TeLaatGestart;
    // The handlers are called directly, without a click. Unlike the menu entry for the same
    // screen, this route makes no THandmatigeActie.
    dagAfsluiting ? venster->DagAfsluitingBitBtnClick() : venster->TussenRapportBitBtnClick();
}

// --- Opening screens ------------------------------------------------------------------------------

void THoofdForm::OpenIngang(const QString& naam) {
    // Nothing before the login and the company choice passed, whatever reached the entry.
    if (!FToegang)
        return;
    const auto& ingangen = Ingangen();
    // The lines without a name are in the same table, so the name is tested for null before it is
    // compared. An unknown name is ignored below.
    const auto it = std::find_if(ingangen.begin(), ingangen.end(),
                                 [&](const Ingang& i) { return i.naam && naam == QLatin1String(i.naam); });
    if (it == ingangen.end())
        return;
    if (it->soort == Ingang::Actie) {
        if (it->actie)
            (this->*(it->actie))();
        return;
    }
    if (it->soort != Ingang::Scherm)
        return;
    // Hiding the menu entry is not enough, because an entry can also be asked for by name.
    if ((it->stappen & Ingang::AlleenMetBonnen) && BonnenUitwisseling != QLatin1String("JA"))
        return;
    if (it->stappen & Ingang::MetToegangscode) {
        // Emptied first, so that no code from an earlier attempt is left when the question is
        // asked again. If the code is not right, the screen does not open.
        IngevoerdeCode.clear();
        if (!ToegangsCodeGoed(IngevoerdeCode, kassaIni()))
            return;
    }
    if (it->stappen & Ingang::DatabasesOpenLaten)
        DatabasesSluiten = false;
    // Lives until the end of this function, so the object exists for as long as OpenScherm is
    // busy, and it is not made for the other entries.
    std::optional<THandmatigeActie> handmatig;
    if (it->stappen & Ingang::HandBediend)
        handmatig.emplace();
    OpenScherm(QString::fromLatin1(it->scherm), it->wijze);
}

void THoofdForm::OpenScherm(const QString& scherm, TOpening wijze) {
    // Sent before the screen is shown, so listeners hear of it before Toon takes over.
    emit schermGeopend(scherm);
    TSchermen::Programma().Toon(scherm, wijze, this);
}

void THoofdForm::HoofdmenuConfiguratieschermMIClick() {
    const pel::ui::HourglassCursor zandloper(this);
    StartProgramma(QStringLiteral("control.exe"), QString(), QString(), 3 /* maximised */);
}

void THoofdForm::HoofdmenuPrinterinstellingenMIClick() {
    try {
        const pel::ui::HourglassCursor zandloper(this);
        QPrinter printer;
        QPrintDialog HoofdPrinterSetupDialog(&printer, this);
        HoofdPrinterSetupDialog.setObjectName(QStringLiteral("HoofdPrinterSetupDialog"));
        pel::ui::dialogs().showModal(HoofdPrinterSetupDialog);
    } catch (const std::exception& fout) {
        pel::ui::handleError(fout, this);
    }
}

void THoofdForm::Updatetabellen1Click() {
    try {
        UpdateTabellen(TempDirectory, this);
    } catch (const std::exception& fout) {
        pel::ui::handleError(fout, this);
    }
}

void THoofdForm::Wachtstand1Click() {
    // Locks the window first, so that no entry or shortcut key works while the login is waiting.
    ZetToegang(false);
    showMinimized();
    // Lets the minimising take effect before the modal login takes over.
    QCoreApplication::processEvents();
    // Until the new login succeeds the window counts as not logged in, so closing it offers no
    // online backup.
    AanmeldingGelukt = false;
    TLoginForm login(Wachtwoord, kassaIni());
    login.setWindowState(Qt::WindowMinimized);
    login.ShowModal();
    AanmeldingGelukt = login.AanmeldingGelukt;
    if (AanmeldingGelukt) {
        ZetToegang(true);
        showMaximized();
        return;
    }
    // A login that fails or is cancelled ends the program, as it does at the start.
    close();
    BeeindigProgramma();
}

void THoofdForm::HoofdfunctiesAfsluitenMIClick() {
    // Goes through closeEvent, so a running communication can still refuse it.
    close();
}

void THoofdForm::HelpdeskLabelClick() {
    // ZetToegang does not disable the helpdesk text, so it is the test in OpenIngang that stops a
    // click on it before the login.
    OpenIngang(QStringLiteral("Telefoonnummers1"));
}
