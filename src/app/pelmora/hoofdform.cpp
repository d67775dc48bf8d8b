#include "app/pelmora/hoofdform.h"

#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/kleinevensters.h"
#include "core/login.h"
#include "core/opstart.h"
#include "core/printerkeuze.h"
#include "core/printersselect.h"
#include "core/versioninfo.h"
#include "platform/db/table.h"
#include "platform/system/desktop.h"
#include "platform/system/inifile.h"
#include "platform/system/registry.h"
#include "platform/text/format.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"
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
#include <QScreen>
#include <QTimer>

THoofdForm* HoofdForm = nullptr;
QString FiliaalModus;
QString BonnenUitwisseling;
bool PluMutatiesBijhouden = false;

namespace {

const QString nogNiet = QStringLiteral("Nog niet beschikbaar");
const QColor donkerBlauw(32, 87, 128);
const QColor lichtBlauw(29, 163, 226);

QString kassaIni() {
    return ProgrammaDirectory() + QStringLiteral("/Kassa.ini");
}
// A file that is there but cannot be read (no rights, a folder in its place) would read as empty,
// which for "Kassa.ini" means: no password.
bool bestaatOnleesbaar(const QString& pad) {
    const QFileInfo info(pad);
    if (!info.exists())
        return false;
    QFile bestand(pad);
    return !info.isFile() || !bestand.open(QIODevice::ReadOnly);
}

QString ruvoIni() {
    return ProgrammaDirectory() + QStringLiteral("/Ruvo.ini");
}

// A label whose click runs a handler (the shortcut labels, the helpdesk text, the logos).
class KlikLabel : public QLabel {
public:
    KlikLabel(const QString& tekst, QWidget* ouder) : QLabel(tekst, ouder) { setMouseTracking(true); }
    std::function<void()> klik;
    std::function<void()> beweeg;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (klik && rect().contains(e->position().toPoint()))
            klik();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QLabel::mouseMoveEvent(e);
        if (beweeg)
            beweeg();
    }
};

// Mouse moves over a widget without a button pressed reach the handler.
class BeweegFilter : public QObject {
public:
    BeweegFilter(QWidget* w, std::function<void()> h) : QObject(w), handler(std::move(h)) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove)
            handler();
        return false;
    }
    std::function<void()> handler;
};

QPixmap klokPlaatje() {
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
    MaakOnderdelen();
    MaakMenu();
    // The window sees every key first (key preview).
    qApp->installEventFilter(this);
    FormCreate();
}

THoofdForm::~THoofdForm() {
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
    FVlak->setMinimumSize(1021, 686);
    setCentralWidget(FVlak);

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

    Image1 = label(QStringLiteral("Image1"), QString(), QRect(0, 0, 1021, 686));
    Image1->setScaledContents(true);
    new BeweegFilter(Image1, [this] { Image1MouseMove(); });

    PakketLabel = label(QStringLiteral("PakketLabel"), QStringLiteral("KASSA"), QRect(40, 60, 300, 40));
    QFont groot = PakketLabel->font();
    groot.setPixelSize(30);
    groot.setBold(true);
    PakketLabel->setFont(groot);
    PakketLabel->setStyleSheet(QStringLiteral("color: white;"));

    const struct {
        const char* knop;
        const char* label;
        void (THoofdForm::*actie)();
    } snel[] = {
        {"ExpArtColorBtn", "EXP. PLU-MUTATIES", &THoofdForm::exporterenplumutatiesnaarkassas1Click},
        {"ExpKlantColorBtn", "EXP. KLANTGEGEVENS", &THoofdForm::Exporterenklantgegevens1Click},
        {"ImpOmzColorBtn", "IMP. OMZETGEGEVENS", &THoofdForm::omzetgegevensvandekassa1Click},
        {"ImpFactColorBtn", "IMP. FACTUURGEGEVENS", &THoofdForm::factuurgegevensvandekassas1Click},
        {"PluColorBtn", "PLU'S", &THoofdForm::Plus1Click},
        {"KopieMakenColorBtn", "RESERVEKOPIE MAKEN", &THoofdForm::Backupmaken1Click},
    };
    TColorBtn** velden[] = {&ExpArtColorBtn,  &ExpKlantColorBtn, &ImpOmzColorBtn,
                            &ImpFactColorBtn, &PluColorBtn,      &KopieMakenColorBtn};
    for (int i = 0; i < 6; ++i) {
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
        const auto actie = snel[i].actie;
        connect(b, &QPushButton::clicked, this, [this, actie] { (this->*actie)(); });
        l->klik = [this, actie] { (this->*actie)(); };
        l->beweeg = [this, b] { ShortcutMouseMove(b); };
        new BeweegFilter(b, [this, b] { ShortcutMouseMove(b); });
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
    ColorBtn6->setEnabled(false);
    auto* helpdesk = label(QStringLiteral("HelpdeskLabel"),
                           QStringLiteral("Belangrijke telefoonnrs!  Klik hier!!"), QRect(400, 549, 260, 18));
    HelpdeskLabel = helpdesk;
    helpdesk->setCursor(Qt::PointingHandCursor);
    helpdesk->klik = [this] { HelpdeskLabelClick(); };
    connect(ColorBtn5, &QPushButton::clicked, this, &THoofdForm::HelpdeskLabelClick);
    new BeweegFilter(ColorBtn5, [this] { ShortcutMouseMove(ColorBtn5); });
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
    }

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
    OphalenTimer->setInterval(pel::ui::scaledInterval(50000));
    connect(OphalenTimer, &QTimer::timeout, this, &THoofdForm::OphalenTimerTimer);
}

void THoofdForm::MaakMenu() {
    struct Item {
        const char* tekst; // "-" separator
        const char* naam;
        void (THoofdForm::*handler)();
    };
    const auto vul = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& it : items) {
            QAction* a = nullptr;
            if (QString::fromLatin1(it.tekst) == QLatin1String("-")) {
                a = menu->addSeparator();
            } else {
                a = menu->addAction(QString::fromUtf8(it.tekst));
                if (it.handler) {
                    const auto h = it.handler;
                    connect(a, &QAction::triggered, this, [this, h] { (this->*h)(); });
                }
            }
            if (it.naam) {
                a->setObjectName(QString::fromLatin1(it.naam));
                MenuItems.insert(a->objectName(), a);
            }
        }
    };
    const auto menu = [this](const char* tekst, const char* naam, const char* hint) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(tekst));
        m->setObjectName(QString::fromLatin1(naam));
        m->menuAction()->setObjectName(QString::fromLatin1(naam));
        MenuItems.insert(m->objectName(), m->menuAction());
        if (hint) {
            m->menuAction()->setStatusTip(QString::fromUtf8(hint));
            m->menuAction()->setToolTip(QString::fromUtf8(hint));
        }
        return m;
    };
    using H = THoofdForm;
    menuBar()->setObjectName(QStringLiteral("HoofdMainMenu"));

    SysteemMI = menu("&Systeem", "SysteemMI", "Systeemfunctie");
    vul(SysteemMI,
        {{"&Configuratiescherm", "HoofdmenuConfiguratieschermMI", &H::HoofdmenuConfiguratieschermMIClick},
         {"&Printer instellingen", "HoofdmenuPrinterinstellingenMI", &H::HoofdmenuPrinterinstellingenMIClick},
         {"Formulieren printers", "SelecteerprintersMI", &H::SelecteerprintersMIClick},
         {"-", "N1", nullptr},
         {"&Aanpassen config-bestand", "Aanpassenconfigbestand1", &H::Aanpassenconfigbestand1Click},
         {"-", nullptr, nullptr},
         {"Reorganiseren database", "Reorganiserendatabase1", &H::Reorganiserendatabase1Click},
         {"Database onderhoud", "Databaseonderhoud1", &H::Databaseonderhoud1Click},
         {"-", nullptr, nullptr},
         {"Reservekopie &maken", "Backupmaken1", &H::Backupmaken1Click},
         {"Reservekopie &lezen", "Backupophalen1", &H::Backupophalen1Click},
         {"-", nullptr, nullptr},
         {"Backup &Online", "BackupOnline1", &H::BackupOnline1Click},
         {"-", nullptr, nullptr},
         {"Update tabellen", "Updatetabellen1", &H::Updatetabellen1Click},
         {"-", nullptr, nullptr},
         {"Wachtwoord instellen", "Wachtwoordinstellen1", &H::Wachtwoordinstellen1Click},
         {"-", nullptr, nullptr},
         {"&Wachtstand", "Wachtstand1", &H::Wachtstand1Click},
         {"-", nullptr, nullptr},
         {"&Afsluiten", "HoofdfunctiesAfsluitenMI", &H::HoofdfunctiesAfsluitenMIClick}});
    MenuItems.value(QStringLiteral("N1"))->setVisible(false);
    MenuItems.value(QStringLiteral("HoofdfunctiesAfsluitenMI"))
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    AlgemeenMI = menu("&Algemeen", "AlgemeenMI", "Algemene functies van Ruvo");
    vul(AlgemeenMI, {{"&Plu's", "Plus1", &H::Plus1Click},
                     {"A&ctieprijzen", "Actieprijzen1", &H::Actieprijzen1Click},
                     {"&Subgroepen", "Subgroepen1", &H::Subgroepen1Click},
                     {"&Hoofdgroepen", "Hoofdgroepen1", &H::Hoofdgroepen1Click},
                     {"-", nullptr, nullptr},
                     {"&Kassagroepen", "Kassagroepen1", &H::Kassagroepen1Click},
                     {"-", nullptr, nullptr},
                     {"&Bediendes", "Bedienden1", &H::Bedienden1Click},
                     {"&Lichtkrant", "Lichtkrant1", &H::Lichtkrant1Click},
                     {"&Presets", "Presets1", nullptr},
                     {"Bon k&op- en voetteksten", "Bonkopenvoetteksten1", nullptr},
                     {"&Datum en tijd", "Datumentijd1", &H::Datumentijd1Click},
                     {"Btw-&kodes", "Btwkodes1", &H::Btwkodes1Click},
                     {"&Afdelingen", "Afdelingen1", &H::Afdelingen1Click},
                     {"Afreken&wijzen", "Afrekenwijzen1", &H::Afrekenwijzen1Click},
                     {"-", nullptr, nullptr},
                     {"Kassa(s)", "Kassa1", &H::Kassa1Click},
                     {"-", nullptr, nullptr},
                     {"Stamgegevens", "AlgemeenOnderhoudBedrijfsKonstantenMI",
                      &H::AlgemeenOnderhoudBedrijfsKonstantenMIClick},
                     {"-", nullptr, nullptr},
                     {"Parameters", "Parameters1", &H::Parameters1Click},
                     {"-", nullptr, nullptr}});
    QMenu* overzichtenSub = AlgemeenMI->addMenu(QStringLiteral("&Overzichten"));
    overzichtenSub->setObjectName(QStringLiteral("AlgemeenOverzichten1"));
    MenuItems.insert(overzichtenSub->objectName(), overzichtenSub->menuAction());
    vul(overzichtenSub, {{"&Plu overzicht", "Pluoverzicht1", &H::Pluoverzicht1Click}});

    QMenu* importeren = menu("&Importeren", "Importeren1", nullptr);
    vul(importeren,
        {{"&Omzetgegevens van kassa(s)", "omzetgegevensvandekassa1", &H::omzetgegevensvandekassa1Click},
         {"-", nullptr, nullptr},
         {"&Factuurgegevens van kassa(s)", "factuurgegevensvandekassas1",
          &H::factuurgegevensvandekassas1Click},
         {"-", nullptr, nullptr},
         {"Volledig &plu-bestand van kassa(s)", "Volledigplubestand1", nullptr}});

    QMenu* exporteren = menu("&Exporteren", "Exporteren1", nullptr);
    vul(exporteren,
        {{"&PLU-mutaties naar kassa(s)", "exporterenplumutatiesnaarkassas1",
          &H::exporterenplumutatiesnaarkassas1Click},
         {"-", nullptr, nullptr},
         {"&Klantgegevens naar kassa(s)", "Exporterenklantgegevens1", &H::Exporterenklantgegevens1Click}});

    QMenu* overzichten = menu("&Overzichten", "Overzichten1", nullptr);
    vul(overzichten,
        {{"&Omzet overzichten", "OmzetOverzichten1", &H::OmzetOverzichten1Click},
         {"-", nullptr, nullptr},
         {"Omzet &analyse", "Omzetanalyse1", &H::Omzetanalyse1Click},
         {"-", nullptr, nullptr},
         {"&Grafieken", "Grafieken1", &H::Grafieken1Click},
         {"Grafieken per om&zetgroep", "Grafiekenperomzetgroep1", &H::Grafiekenperomzetgroep1Click},
         {"-", nullptr, nullptr},
         {"&Raadplegen kassabonnen", "Raadplegenkassabonnen1", &H::Raadplegenkassabonnen1Click},
         {"&Exporteren/Importeren kassabonnen", "ExporterenImporterenkassabonnen1",
          &H::ExporterenImporterenkassabonnen1Click},
         {"-", "N2", nullptr},
         {"Plu-mutaties + &opschonen", "Plumutaties1", &H::Plumutaties1Click},
         {"-", nullptr, nullptr},
         {"&Log bekijken / opschonen", "Logbekijken1", &H::Logbekijken1Click}});
    ExporterenImporterenkassabonnen1 = MenuItems.value(QStringLiteral("ExporterenImporterenkassabonnen1"));

    QMenu* kassaopmaak = menu("&Kassaopmaak", "KassaopmaakMI", nullptr);
    vul(kassaopmaak, {{"&Weekcijfers naar bedrijfsmonitor", "Kassaopmaak1", &H::Kassaopmaak1Click}});

    Filiaal1 = menu("&Filiaal", "Filiaal1", nullptr);
    vul(Filiaal1, {{"Email naar hoofdkantoor", "EmailHoofdkantoor1", &H::EmailHoofdkantoor1Click},
                   {"-", nullptr, nullptr},
                   {"&Inlezen plu-mutaties hoofdkantoor", "Inlezenplumutatieshoofdkantoor1",
                    &H::Inlezenplumutatieshoofdkantoor1Click}});

    QMenu* help = menu("&Help", "Help1", "Help bij Ruvo");
    vul(help, {{"Help", "Helpfunctietoetsen1", nullptr},
               {"-", nullptr, nullptr},
               {"Copyrights...", "Copyrights1", &H::Copyrights1Click},
               {"-", nullptr, nullptr},
               {"&Telefoonnummers", "Telefoonnummers1", &H::Telefoonnummers1Click}});
    MenuItems.value(QStringLiteral("Helpfunctietoetsen1"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
}

void THoofdForm::Stap(const char* naam, const std::function<void()>& stap) {
    // One failing step is reported and the others still run, so that the registry store, the
    // settings and the title are always set up.
    try {
        stap();
    } catch (const std::exception& fout) {
        qWarning("Hoofdvenster, stap %s: %s", naam, fout.what());
        pel::ui::handleError(fout, this);
    }
}

void THoofdForm::FormCreate() {
    OphalenTimer->stop();
    HandmatigeActie = false;
    Stap("Kassa.ini", [this] { LeesKassaIni(); });
    Stap("Ruvo.ini", [this] { LeesRuvoIni(); });
    Filiaal1->menuAction()->setVisible(FiliaalModus == QLatin1String("JA"));
    ExporterenImporterenkassabonnen1->setVisible(BonnenUitwisseling == QLatin1String("JA"));
    pel::text::installDutchLocale();
    InstellingenRegister = std::make_unique<pel::sys::RegistryStore>(InstellingenSleutel());
    const int breedte = omgeving().schermBreedte ? omgeving().schermBreedte()
                        : QGuiApplication::primaryScreen()
                            ? QGuiApplication::primaryScreen()->geometry().width()
                            : 1024;
    if (breedte <= 800)
        ZetCompacteIndeling();
    Stap("Systeem.db", [this] { LeesWinkelSoort(); });
    const TVersionInfo versie;
    VersieTekst = versie.VersionText(acmRelease);
    // The boxes' caption from now on; not the display name, which would end every window title.
    QCoreApplication::setApplicationName(QStringLiteral("ZOV Kassa module"));
    setWindowTitle(QStringLiteral("ZOV Kassa module versie (") + VersieTekst + QStringLiteral(")"));
    Stap("logo's", [this] { ToonLogos(); });
}

void THoofdForm::LeesKassaIni() {
    FKassaIniOnleesbaar = bestaatOnleesbaar(kassaIni());
    if (FKassaIniOnleesbaar)
        return;
    const pel::sys::IniFile ini(kassaIni());
    HuidigeBedrijfNaam() =
        ini.readString(QStringLiteral("BEDRIJF"), QStringLiteral("BEDRIJFSNAAM")).trimmed();
    BedrijfNaamLabel->setText(HuidigeBedrijfNaam());
    Wachtwoord = ini.readString(QStringLiteral("DEFAULTS"), QStringLiteral("PW"));
    const QString a = QStringLiteral("AUTOMATISCH");
    AutomatischOphalen =
        ini.readString(a, QStringLiteral("AUTOMATISCHOPHALEN"), QStringLiteral("N")).trimmed() ==
        QLatin1String("J");
    ActiePrijzenMeesturen =
        ini.readString(a, QStringLiteral("ACTIEPRIJZENMEESTUREN"), QStringLiteral("N")).trimmed() ==
        QLatin1String("J");
    if (AutomatischOphalen) {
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
        TijdOphalen1 = tijd("TIJDOPHALEN1", "23:00");
        TijdOphalen2 = tijd("TIJDOPHALEN2", "00:00");
        TijdOphalen3 = tijd("TIJDOPHALEN3", "00:00");
    }
}

void THoofdForm::LeesRuvoIni() {
    const pel::sys::IniFile ini(ruvoIni());
    const QString nee = QStringLiteral("NEE");
    FiliaalModus = ini.readString(QStringLiteral("QUANDELIJN"), QStringLiteral("QUANDELIJN"), nee);
    BonnenUitwisseling = ini.readString(QStringLiteral("SORVAK"), QStringLiteral("SORVAK"), nee);
    OnlineBackup = ini.readString(QStringLiteral("BACKUP"), QStringLiteral("ONLINEBACKUP"), nee);
    PluMutatiesBijhouden = ini.readString(QStringLiteral("KASSA"), QStringLiteral("KASSA"), nee).trimmed() ==
                           QLatin1String("JA");
}

void THoofdForm::LeesWinkelSoort() {
    if (!HoofdDataModule)
        return; // no databases in this run (a window made on its own)
    // Read without holding the table exclusively: only one field is read, and the sibling
    // program may have it open.
    pel::db::Table systeem;
    systeem.setSession(&HoofdDataModule->RuvoSession);
    systeem.setDatabaseName(QStringLiteral("ZovReken"));
    systeem.setTableName(QStringLiteral("Systeem.db"));
    systeem.setReadOnly(true);
    systeem.open();
    systeem.first();
    WinkelSoort = systeem.eof() ? QString() : systeem.fieldByName(QStringLiteral("Soort")).asString();
    systeem.close();
}

void THoofdForm::ToonLogos() {
    const QString map = omgeving().plaatjesMap.isNull() ? ProgrammaDirectory() + QStringLiteral("/Plaatjes")
                                                        : omgeving().plaatjesMap;
    const TImagesForm plaatjes(map);
    for (const QString& f : plaatjes.Fouten())
        qWarning("%s", qPrintable(f));
    Image1->setPixmap(plaatjes.Achtergrond());
    ZovImage->setPixmap(
        plaatjes.ZovLogo().Beeld.scaled(ZovImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const TMakerGegevens maker = MakerGegevens(kassaIni());
    static_cast<KlikLabel*>(ZovImage)->klik = [web = maker.Web] { pel::sys::openWithDesktop(web); };
    ZovImage->setToolTip(maker.Web);

    const auto logos = plaatjes.LogosVoor(WinkelSoort);
    const int organisaties = 2; // the upper panels; the lower four are for sponsors
    for (int i = 0; i < FLogoPanelen.size(); ++i) {
        auto* paneel = static_cast<KlikLabel*>(FLogoPanelen[i]);
        paneel->clear();
        paneel->klik = nullptr;
        paneel->setToolTip(QString());
        paneel->setCursor(Qt::ArrowCursor);
        if (i < organisaties) {
            if (i < int(logos.size())) {
                paneel->setPixmap(logos[i].Beeld);
                paneel->setToolTip(logos[i].Hint);
                if (!logos[i].Web.isEmpty()) {
                    paneel->klik = [web = logos[i].Web] { pel::sys::openWithDesktop(web); };
                    paneel->setCursor(Qt::PointingHandCursor);
                }
            }
        } else {
            paneel->setText(i == FLogoPanelen.size() - 1 ? QStringLiteral("Hier kan uw sponsorlogo staan!")
                                                         : QStringLiteral("Hier kan uw sponsorlogo staan"));
        }
    }
    EMailLabel->setText(WinkelSoort == QLatin1String("K") ? maker.EMail : QString());
}

QWidget* THoofdForm::Onderdeel(const QString& naam) const {
    return FVlak->findChild<QWidget*>(naam);
}

void THoofdForm::ZetCompacteIndeling() {
    FCompact = true;
    const auto verschuif = [](QWidget* w, int dx, int dy) { w->move(w->x() + dx, w->y() + dy); };
    for (const char* n :
         {"ZovImage", "Shape7", "ColorBtn5", "ColorBtn6", "HelpdeskLabel", "EMailLabel", "Label9", "Label10"})
        verschuif(Onderdeel(QString::fromLatin1(n)), 0, -30);
    for (const char* n : {"ColorBtn5", "ColorBtn6"})
        verschuif(Onderdeel(QString::fromLatin1(n)), -150, 0);
    for (const char* n : {"HelpdeskLabel", "EMailLabel", "Label9", "Label10"})
        verschuif(Onderdeel(QString::fromLatin1(n)), -170, 0);
    Image1->resize(800, 549);
    for (QWidget* w : {static_cast<QWidget*>(TimerImage), static_cast<QWidget*>(TimerColorBtn),
                       static_cast<QWidget*>(BedrijfNaamLabel)})
        verschuif(w, -205, 0);
    for (int i = 0; i < FLogoPanelen.size(); ++i)
        verschuif(FLogoPanelen[i], -205, -50 - 17 * i);
    verschuif(PakketLabel, 0, -50);
    for (int i = 0; i < 6; ++i) {
        verschuif(FSnelKnoppen[i], 0, -65);
        verschuif(FSnelLijnen[i], 0, -65);
        FSnelLijnen[i]->resize(FSnelLijnen[i]->width() - 60, FSnelLijnen[i]->height());
        verschuif(FSnelLabels[i], -5, -65);
    }
    verschuif(BedrijfNaamLabel, 0, -135);
    FVlak->setMinimumSize(800, 549);
}

// --- Activation, keys, closing --------------------------------------------------------------------

void THoofdForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Each time the window appears, its next activation runs the activation steps; coming back
    // from a modal screen is no new appearance.
    if (!e->spontaneous())
        FActiveringGewapend = true;
}

bool THoofdForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && FActiveringGewapend && !FInActivering) {
        FActiveringGewapend = false;
        // After the event has been handled, so that the login shows over a window that is ready.
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
    return QMainWindow::event(e);
}

QString THoofdForm::BedrijfsTitel() const {
    return QStringLiteral("ZOV Kassa versie (") + VersieTekst + QStringLiteral(") ") +
           QStringLiteral("    ") + QString::number(HuidigBedrijfNummer) + QStringLiteral(" - ") +
           HuidigeBedrijfNaam();
}

QString THoofdForm::TijdenTekst() const {
    QString tekst = TijdOphalen1;
    if (TijdOphalen2 != QLatin1String("00:00"))
        tekst = TijdOphalen1 + QStringLiteral("/") + TijdOphalen2;
    if (TijdOphalen3 != QLatin1String("00:00"))
        tekst = TijdOphalen1 + QStringLiteral("/") + TijdOphalen2 + QStringLiteral("/") + TijdOphalen3;
    return tekst;
}

void THoofdForm::FormActivate() {
    if (FInActivering || FEindigt)
        return;
    FInActivering = true;
    struct Klaar {
        bool& b;
        ~Klaar() { b = false; }
    } klaar{FInActivering};

    Windows32 = !IsWow64();
    AanmeldingGelukt = false;
    if (FKassaIniOnleesbaar) {
        // Without the file the password is unknown; going on would skip the login.
        pel::ui::dialogs().error(QStringLiteral("Het bestand %1 kan niet worden gelezen.\n"
                                                "De Kassa-module wordt afgesloten.")
                                     .arg(QDir::toNativeSeparators(kassaIni())));
        DatabasesSluiten = true;
        close();
        BeeindigProgramma();
        return;
    }
    if (!Wachtwoord.isEmpty()) {
        TLoginForm login(Wachtwoord, kassaIni());
        login.ShowModal();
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
    const TBedrijfKoppeling& bedrijf =
        omgeving().bedrijf.Kies ? omgeving().bedrijf : StandaardBedrijfKoppeling();
    if (bedrijf.Kies)
        bedrijf.Kies(this);
    MenuItemsEnable();
    if (FEindigt || FSluitStappenGedaan) // "&Afsluiten" in the company window closed this window
        return;
    if (AutomatischOphalen) {
        TimerImage->show();
        OphalenTimer->setInterval(pel::ui::scaledInterval(50000));
        OphalenTimer->start();
        TimerColorBtn->setText(TijdenTekst());
        TimerColorBtn->setButtonColor(QColor(0, 128, 0));
        TimerColorBtn->show();
    }
    setWindowTitle(BedrijfsTitel());
    DatabasesSluiten = true;
}

bool THoofdForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A key travels up the parents when a control ignores it; look at it once, at its first
    // receiver, and only while this window (not a screen over it) has the keyboard.
    QWidget* focus = QApplication::focusWidget();
    const bool eerste = focus ? widget == focus : widget == this;
    if (!eerste || widget->window() != this || QApplication::activeModalWidget())
        return false;
    auto* toets = static_cast<QKeyEvent*>(e);
    toets->ignore();
    FormKeyDown(toets);
    return toets->isAccepted();
}

void THoofdForm::FormKeyDown(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F3: {
        e->accept();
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
        pel::sys::openWithDesktop(QDir::current().filePath(QStringLiteral("../Tarvix.hlp")));
        break;
    }
    case Qt::Key_F5:
    case Qt::Key_F12:
        e->accept();
        OpenGewoon(QStringLiteral("DiverseHulpprogrammasForm"), nullptr);
        break;
    default:
        break;
    }
    // After every key, so that the caption shows the company chosen with F3.
    setWindowTitle(BedrijfsTitel());
}

void THoofdForm::closeEvent(QCloseEvent* e) {
    if (!FSluitStappenGedaan) {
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
        OpenMetZandloper(QStringLiteral("BackupOnlineForm"), nullptr);
    OphalenTimer->stop();
    if (!HoofdDataModule)
        return;
    try {
        if (HoofdDataModule->BedrijfsKonstantenTabel.active())
            HoofdDataModule->BedrijfsKonstantenTabel.close();
        if (!DatabasesSluiten)
            return; // the database tools end the program themselves
        if (HoofdDataModule->RuvoBedrijfDatabase.connected())
            HoofdDataModule->RuvoBedrijfDatabase.close();
        if (HoofdDataModule->RuvoDatabase.connected())
            HoofdDataModule->RuvoDatabase.close();
        if (HoofdDataModule->RuvoSession.active())
            HoofdDataModule->RuvoSession.close();
    } catch (const std::exception& fout) {
        pel::ui::handleError(fout, this);
    }
}

void THoofdForm::BeeindigProgramma() {
    FEindigt = true;
    if (omgeving().beeindig)
        omgeving().beeindig();
    else
        QCoreApplication::quit();
}

void THoofdForm::MenuItemsEnable() {
    AlgemeenMI->setEnabled(true);
}

void THoofdForm::MenuItemsDisable() {
    AlgemeenMI->setEnabled(false);
}

// --- Shortcut buttons -----------------------------------------------------------------------------

void THoofdForm::ShortcutMouseMove(TColorBtn* knop) {
    knop->setButtonColor(Qt::white);
    knop->setFocus(Qt::MouseFocusReason);
}

void THoofdForm::Image1MouseMove() {
    for (TColorBtn* b : FSnelKnoppen)
        b->setButtonColor(donkerBlauw);
    ColorBtn5->setButtonColor(lichtBlauw);
}

// --- Timed readings -------------------------------------------------------------------------------

void THoofdForm::OphalenTimerTimer() {
    OphalenTimer->setInterval(pel::ui::scaledInterval(50000));
    // One reading of the clock serves all three slots, so two slots of one minute both run.
    const QString nu = pel::ui::currentTime().toString(QStringLiteral("hh:mm"));
    const struct {
        const QString& tijd;
        bool dagAfsluiting;
        bool altijd;
    } tijden[] = {{TijdOphalen1, DagAfsluiting1, true},
                  {TijdOphalen2, DagAfsluiting2, false},
                  {TijdOphalen3, DagAfsluiting3, false}};
    for (const auto& slot : tijden) {
        if (!(slot.altijd || slot.tijd != QLatin1String("00:00")) || nu != slot.tijd)
            continue;
        OphalenTimer->stop();
        TimerColorBtn->setText(QStringLiteral("Actief!"));
        TimerColorBtn->setButtonColor(QColor(255, 0, 0));
        // An error in the reading reaches the program's error handler and leaves the clock off
        // with "Actief!" showing, until the next activation switches it on again.
        if (omgeving().tijdOphalen)
            omgeving().tijdOphalen(*this, slot.dagAfsluiting);
        OphalenTimer->setInterval(pel::ui::scaledInterval(60000));
        OphalenTimer->start();
        TimerColorBtn->setText(TijdenTekst());
        TimerColorBtn->setButtonColor(QColor(0, 128, 0));
    }
}

// --- Opening screens ------------------------------------------------------------------------------

void THoofdForm::ToonScherm(const QString& naam, const SchermMaker& maak) {
    emit schermGeopend(naam);
    if (!maak) {
        pel::ui::dialogs().message(nogNiet);
        return;
    }
    const std::unique_ptr<pel::ui::Form> scherm = maak();
    scherm->ShowModal();
}

void THoofdForm::OpenGewoon(const QString& naam, const SchermMaker& maak) {
    ToonScherm(naam, maak);
}

void THoofdForm::OpenMetZandloper(const QString& naam, const SchermMaker& maak) {
    // An error is reported like any other rather than swallowed: the user must know the screen
    // did not do its work.
    try {
        const pel::ui::HourglassCursor zandloper(this);
        ToonScherm(naam, maak);
    } catch (const std::exception& fout) {
        pel::ui::handleError(fout, this);
    }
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

void THoofdForm::SelecteerprintersMIClick() {
    OpenMetZandloper(QStringLiteral("PrintersSelectForm"),
                     [] { return std::make_unique<TPrintersSelectForm>(); });
}

void THoofdForm::Aanpassenconfigbestand1Click() {
    IngevoerdeCode.clear();
    if (ToegangsCodeGoed(IngevoerdeCode, kassaIni()))
        OpenGewoon(QStringLiteral("IniFileAanpassenForm"), nullptr);
}

void THoofdForm::Reorganiserendatabase1Click() {
    DatabasesSluiten = false;
    OpenGewoon(QStringLiteral("ReorganiserenDatabaseForm"), nullptr);
}

void THoofdForm::Databaseonderhoud1Click() {
    DatabasesSluiten = false;
    OpenGewoon(QStringLiteral("DatabaseOnderhoudForm"), nullptr);
}

void THoofdForm::Backupmaken1Click() {
    OpenMetZandloper(QStringLiteral("BackupMakenForm"), nullptr);
}
void THoofdForm::Backupophalen1Click() {
    OpenMetZandloper(QStringLiteral("BackupOphalenForm"), nullptr);
}
void THoofdForm::BackupOnline1Click() {
    OpenMetZandloper(QStringLiteral("BackupOnlineForm"), nullptr);
}
void THoofdForm::Updatetabellen1Click() {
    OpenGewoon(QStringLiteral("UpdateDirForm"), nullptr);
}

void THoofdForm::Wachtwoordinstellen1Click() {
    OpenGewoon(QStringLiteral("WachtwoordInstellenForm"),
               [] { return std::make_unique<TWachtwoordInstellenForm>(kassaIni()); });
}

void THoofdForm::Wachtstand1Click() {
    showMinimized();
    QCoreApplication::processEvents();
    AanmeldingGelukt = false;
    TLoginForm login(Wachtwoord, kassaIni());
    login.setWindowState(Qt::WindowMinimized);
    login.ShowModal();
    AanmeldingGelukt = login.AanmeldingGelukt;
    if (AanmeldingGelukt) {
        showMaximized();
        return;
    }
    close();
    BeeindigProgramma();
}

void THoofdForm::HoofdfunctiesAfsluitenMIClick() {
    close();
}

void THoofdForm::Plus1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudArtikelenForm"), nullptr);
}
void THoofdForm::Actieprijzen1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudActiePrijzenForm"), nullptr);
}
void THoofdForm::Subgroepen1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudArtikelgroepenForm"), nullptr);
}
void THoofdForm::Hoofdgroepen1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudProduktieGroepenForm"), nullptr);
}
void THoofdForm::Kassagroepen1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudKassaGroepenForm"), nullptr);
}
void THoofdForm::Bedienden1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudBediendesForm"), nullptr);
}
void THoofdForm::Lichtkrant1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudLichtKrantForm"), nullptr);
}
void THoofdForm::Datumentijd1Click() {
    OpenMetZandloper(QStringLiteral("ZendDatumTijdForm"), nullptr);
}
void THoofdForm::Btwkodes1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudBtwKodesForm"), nullptr);
}
void THoofdForm::Afdelingen1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudAfdelingenForm"), nullptr);
}
void THoofdForm::Afrekenwijzen1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudAfrekenwijzenForm"), nullptr);
}
void THoofdForm::Kassa1Click() {
    OpenGewoon(QStringLiteral("OnderhoudKassaForm"), nullptr);
}

void THoofdForm::AlgemeenOnderhoudBedrijfsKonstantenMIClick() {
    emit schermGeopend(QStringLiteral("OnderhoudBedrijfsKonstantenForm"));
    const TBedrijfKoppeling& bedrijf =
        omgeving().bedrijf.Onderhoud ? omgeving().bedrijf : StandaardBedrijfKoppeling();
    try {
        const pel::ui::HourglassCursor zandloper(this);
        if (bedrijf.Onderhoud)
            bedrijf.Onderhoud(this);
        else
            pel::ui::dialogs().message(nogNiet);
    } catch (const std::exception& fout) {
        pel::ui::handleError(fout, this);
    }
}

void THoofdForm::Parameters1Click() {
    OpenMetZandloper(QStringLiteral("OnderhoudParametersForm"), nullptr);
}
void THoofdForm::Pluoverzicht1Click() {
    OpenMetZandloper(QStringLiteral("AfdrukkenArtikelenForm"), nullptr);
}

void THoofdForm::omzetgegevensvandekassa1Click() {
    HandmatigeActie = true;
    struct Terug {
        bool& b;
        ~Terug() { b = false; }
    } terug{HandmatigeActie};
    OpenGewoon(QStringLiteral("ImporterenOmzetgegevenskassaForm"), nullptr);
}

void THoofdForm::factuurgegevensvandekassas1Click() {
    OpenGewoon(QStringLiteral("ImporterenFactuurGegevenskassaForm"), nullptr);
}

void THoofdForm::exporterenplumutatiesnaarkassas1Click() {
    HandmatigeActie = true;
    struct Terug {
        bool& b;
        ~Terug() { b = false; }
    } terug{HandmatigeActie};
    OpenGewoon(QStringLiteral("ExportArtikelDigiForm"), nullptr);
}

void THoofdForm::Exporterenklantgegevens1Click() {
    OpenGewoon(QStringLiteral("ExportKlantGegevensForm"), nullptr);
}
void THoofdForm::OmzetOverzichten1Click() {
    OpenGewoon(QStringLiteral("OmzettenForm"), nullptr);
}
void THoofdForm::Omzetanalyse1Click() {
    OpenGewoon(QStringLiteral("OmzetAnalyseForm"), nullptr);
}
void THoofdForm::Grafieken1Click() {
    OpenGewoon(QStringLiteral("GrafiekenForm"), nullptr);
}
void THoofdForm::Grafiekenperomzetgroep1Click() {
    OpenGewoon(QStringLiteral("GrafiekenPerOmzetGroepForm"), nullptr);
}
void THoofdForm::Raadplegenkassabonnen1Click() {
    OpenGewoon(QStringLiteral("RaaplegenKassaBonnenForm"), nullptr);
}

void THoofdForm::ExporterenImporterenkassabonnen1Click() {
    if (BonnenUitwisseling != QLatin1String("JA"))
        return;
    HandmatigeActie = true;
    struct Terug {
        bool& b;
        ~Terug() { b = false; }
    } terug{HandmatigeActie};
    OpenGewoon(QStringLiteral("ExporterenImporterenKassabonnenForm"), nullptr);
}

void THoofdForm::Plumutaties1Click() {
    OpenMetZandloper(QStringLiteral("OverzichtPluMutatiesForm"), nullptr);
}
void THoofdForm::Logbekijken1Click() {
    OpenGewoon(QStringLiteral("LogBekijkenForm"), nullptr);
}
void THoofdForm::Kassaopmaak1Click() {
    OpenGewoon(QStringLiteral("WeekNaarBedrijfsMonitorForm"), nullptr);
}
void THoofdForm::EmailHoofdkantoor1Click() {
    OpenMetZandloper(QStringLiteral("EmailNaarHoofdkantoorForm"), nullptr);
}
void THoofdForm::Inlezenplumutatieshoofdkantoor1Click() {
    OpenMetZandloper(QStringLiteral("InlezenPluMutatiesForm"), nullptr);
}

void THoofdForm::Copyrights1Click() {
    OpenMetZandloper(QStringLiteral("CopyrightsForm"), [] { return std::make_unique<TCopyrightsForm>(); });
}

void THoofdForm::Telefoonnummers1Click() {
    OpenGewoon(QStringLiteral("TelefoonnummersForm"),
               [] { return std::make_unique<TTelefoonnummersForm>(MakerGegevens(kassaIni())); });
}

void THoofdForm::HelpdeskLabelClick() {
    Telefoonnummers1Click();
}

void THoofdForm::About1Click() {
    OpenMetZandloper(QStringLiteral("InfoForm"), [] { return std::make_unique<TInfoForm>(); });
}

void THoofdForm::Sysmon1Click() {
    // Shown without waiting; it lives until the main window goes.
    auto* monitor = new TSysMonForm(this);
    monitor->setAttribute(Qt::WA_DeleteOnClose);
    monitor->Show();
}

void THoofdForm::Inhoudsopgave1Click() {
    pel::sys::openWithDesktop(BasisDirectory + QStringLiteral("\\Ruvo50.hlp"));
}
