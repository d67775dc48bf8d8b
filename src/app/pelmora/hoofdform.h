#pragma once
// The program's one main window: the menu bar, the shortcut buttons and function keys that open
// every screen, the labels and logos, and the display of the timed readings. Creating it reads the
// settings the whole program shares; activating it asks the password and the company; closing it
// offers the online backup and closes the databases.
#include "core/colorbtn.h"
#include "platform/widgets/form.h"

#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
namespace pel::sys {
class RegistryStore;
}

// The main window's links to the company choice, kept apart so that the window can be tried out
// with stand-ins.
struct TBedrijfKoppeling {
    // At activation: with one company in the list it is chosen without asking, else the choice is
    // shown. False when nothing was chosen.
    std::function<bool(QWidget* venster)> Kies;
    // F3: the choice, always shown.
    std::function<void(QWidget* venster)> Toon;
    // "Stamgegevens": the company maintenance.
    std::function<void(QWidget* venster)> Onderhoud;
};
// The company screens of this program.
TBedrijfKoppeling StandaardBedrijfKoppeling();
// The current company's name, which the company choice and this window set.
QString& HuidigeBedrijfNaam();

// Switches of "Ruvo.ini" that the exports and imports read, as read at creation (untrimmed).
extern QString FiliaalModus;
extern QString BonnenUitwisseling;
// PLU-change logging: [KASSA] KASSA of "Ruvo.ini", trimmed, is "JA".
extern bool PluMutatiesBijhouden;

class THoofdForm : public QMainWindow {
    Q_OBJECT
public:
    // What the window takes from its surroundings; tests replace parts of it before creating one.
    struct Omgeving {
        std::function<int()> schermBreedte; // default: the primary screen's width
        TBedrijfKoppeling bedrijf;          // default: StandaardBedrijfKoppeling()
        std::function<void()> beeindig;     // ends the application; default: the event loop quits
        QString plaatjesMap;                // default: the program folder's "Plaatjes"
        // Runs one timed reading (an end-of-day reading when the flag is set, else an interim
        // one) and returns when it is over; empty: the clock starts no reading.
        std::function<void(THoofdForm& venster, bool dagAfsluiting)> tijdOphalen;
    };
    static Omgeving& omgeving();

    explicit THoofdForm(QWidget* parent = nullptr);
    ~THoofdForm() override;

    // Life cycle.
    void FormCreate();
    void FormActivate();
    // Returns after the close steps; the window is then closed by the caller (closeEvent).
    void FormClose();
    void FormKeyDown(QKeyEvent* event);
    void OphalenTimerTimer();
    void MenuItemsEnable();
    void MenuItemsDisable();

    // The caption after activation: version, number and name of the current company.
    QString BedrijfsTitel() const;
    // The times text of the timer display.
    QString TijdenTekst() const;
    bool CompacteIndeling() const { return FCompact; }

    // Menu handlers (the entries call them; tests may too).
    void HoofdmenuConfiguratieschermMIClick();
    void HoofdmenuPrinterinstellingenMIClick();
    void SelecteerprintersMIClick();
    void Aanpassenconfigbestand1Click();
    void Reorganiserendatabase1Click();
    void Databaseonderhoud1Click();
    void Backupmaken1Click();
    void Backupophalen1Click();
    void BackupOnline1Click();
    void Updatetabellen1Click();
    void Wachtwoordinstellen1Click();
    void Wachtstand1Click();
    void HoofdfunctiesAfsluitenMIClick();
    void Plus1Click();
    void Actieprijzen1Click();
    void Subgroepen1Click();
    void Hoofdgroepen1Click();
    void Kassagroepen1Click();
    void Bedienden1Click();
    void Lichtkrant1Click();
    void Datumentijd1Click();
    void Btwkodes1Click();
    void Afdelingen1Click();
    void Afrekenwijzen1Click();
    void Kassa1Click();
    void AlgemeenOnderhoudBedrijfsKonstantenMIClick();
    void Parameters1Click();
    void Pluoverzicht1Click();
    void omzetgegevensvandekassa1Click();
    void factuurgegevensvandekassas1Click();
    void exporterenplumutatiesnaarkassas1Click();
    void Exporterenklantgegevens1Click();
    void OmzetOverzichten1Click();
    void Omzetanalyse1Click();
    void Grafieken1Click();
    void Grafiekenperomzetgroep1Click();
    void Raadplegenkassabonnen1Click();
    void ExporterenImporterenkassabonnen1Click();
    void Plumutaties1Click();
    void Logbekijken1Click();
    void Kassaopmaak1Click();
    void EmailHoofdkantoor1Click();
    void Inlezenplumutatieshoofdkantoor1Click();
    void Helpfunctietoetsen1Click() {}
    void Copyrights1Click();
    void Telefoonnummers1Click();
    void HelpdeskLabelClick();
    void WachtstandColorBtnClick() { Wachtstand1Click(); }
    // Reached by nothing in the menus: kept for the developer.
    void About1Click();
    void Sysmon1Click();
    void Inhoudsopgave1Click();
    void Locatie1Click() {}

    // Mouse over a shortcut button or its label: that button white and focused; over the
    // background: every button its own colour again.
    void ShortcutMouseMove(TColorBtn* knop);
    void Image1MouseMove();

    // Fields.
    QString BasisDirectory; // set by the start-up right after creation
    QString VersieTekst;
    QString WinkelSoort;
    std::unique_ptr<pel::sys::RegistryStore> InstellingenRegister;
    QString Wachtwoord;
    QString IngevoerdeCode;
    QString OnlineBackup;
    bool Windows32 = true;
    bool AanmeldingGelukt = false;
    bool AutomatischOphalen = false;
    QString TijdOphalen1, TijdOphalen2, TijdOphalen3;
    bool DagAfsluiting1 = false, DagAfsluiting2 = false, DagAfsluiting3 = false;
    bool HandmatigeActie = false;
    bool ActiePrijzenMeesturen = false;
    bool DatabasesSluiten = false;
    QString TempDirectory;

    // Components.
    QMenu* SysteemMI = nullptr;
    QMenu* AlgemeenMI = nullptr;
    QMenu* Filiaal1 = nullptr;
    QAction* ExporterenImporterenkassabonnen1 = nullptr;
    QMap<QString, QAction*> MenuItems; // every entry and menu by name
    QLabel* Image1;
    QLabel* ZovImage;
    QLabel* TimerImage;
    TColorBtn* TimerColorBtn;
    TColorBtn* ExpArtColorBtn;
    TColorBtn* ExpKlantColorBtn;
    TColorBtn* ImpOmzColorBtn;
    TColorBtn* ImpFactColorBtn;
    TColorBtn* PluColorBtn;
    TColorBtn* KopieMakenColorBtn;
    TColorBtn* ColorBtn5;
    TColorBtn* ColorBtn6;
    TColorBtn* WachtstandColorBtn;
    QLabel* HelpdeskLabel;
    QLabel* EMailLabel;
    QLabel* PakketLabel;
    QLabel* BedrijfNaamLabel;
    QLabel* Label9;
    QLabel* Label10;
    QTimer* OphalenTimer;

signals:
    // A screen opened from here; for logging and tests.
    void schermGeopend(const QString& naam);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using SchermMaker = std::function<std::unique_ptr<pel::ui::Form>()>;
    // Plain: the screen is created and shown modally; an error reaches the program's error handler.
    void OpenGewoon(const QString& naam, const SchermMaker& maak);
    // With the hourglass on the main window around it; an error is reported the same way.
    void OpenMetZandloper(const QString& naam, const SchermMaker& maak);
    void ToonScherm(const QString& naam, const SchermMaker& maak);
    void MaakMenu();
    void MaakOnderdelen();
    void ZetCompacteIndeling();
    void LeesKassaIni();
    void LeesRuvoIni();
    void LeesWinkelSoort();
    void ToonLogos();
    void Stap(const char* naam, const std::function<void()>& stap);
    void BeeindigProgramma();
    QWidget* Onderdeel(const QString& naam) const;

    QWidget* FVlak = nullptr;
    QList<TColorBtn*> FSnelKnoppen; // the six shortcut buttons
    QList<QLabel*> FSnelLabels;
    QList<QFrame*> FSnelLijnen;
    QList<QLabel*> FLogoPanelen; // Panel21 to Panel26
    QMap<QLabel*, QString> FLogoWeb;
    bool FCompact = false;
    bool FActiveringGewapend = false;
    bool FInActivering = false;
    bool FSluitStappenGedaan = false;
    bool FEindigt = false;
    bool FKassaIniOnleesbaar = false; // exists but could not be read: the password is unknown
};

// The main window of the run (not owned); null before it is created.
extern THoofdForm* HoofdForm;
