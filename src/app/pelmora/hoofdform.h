#pragma once
// The program's one main window: the menu bar, the shortcut buttons and function keys that open
// every screen, the labels and logos, and the display of the timed readings. Creating it reads the
// settings the whole program shares; showing it asks the password and the company, whether or not the
// window manager activates it, and no entry or key works before they passed; closing it offers the
// online backup and closes the databases.
#include "core/colorbtn.h"
#include "core/programmainstellingen.h"
#include "core/schermen.h"
#include "platform/widgets/form.h"

#include <QFrame>
#include <QLabel>
#include <QDateTime>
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
    // After the login: with one company in the list it is chosen without asking, else the choice is
    // shown. False when nothing was chosen.
    std::function<bool(QWidget* venster)> Kies;
    // F3: the choice, always shown.
    std::function<void(QWidget* venster)> Toon;
};
// The company screens of this program.
TBedrijfKoppeling StandaardBedrijfKoppeling();
// The current company's name, which the company choice and this window set.
QString& HuidigeBedrijfNaam();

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
        // one) and returns when it is over; default (empty): a new hidden turnover-import window
        // runs it. TeLaatGestart is the line its log gets when it starts after its minute.
        std::function<void(THoofdForm& venster, bool dagAfsluiting)> tijdOphalen;
    };
    static Omgeving& omgeving();

    explicit THoofdForm(QWidget* parent = nullptr);
    ~THoofdForm() override;

    // Life cycle. FormActivate runs the login and company choice: once each time the window is
    // shown, on its activation or right after the show, whichever comes first.
    void FormCreate();
    void FormActivate();
    // Refuses the close while a reading or export run is in progress, saying why.
    void FormCloseQuery(bool& canClose);
    // Returns after the close steps; the window is then closed by the caller (closeEvent).
    void FormClose();
    void FormKeyDown(QKeyEvent* event);
    void OphalenTimerTimer();
    void MenuItemsEnable();

    // The caption after activation: version, number and name of the current company.
    QString BedrijfsTitel() const;
    // The times text of the timer display.
    QString TijdenTekst() const;
    bool CompacteIndeling() const { return FCompact; }

    // One entry of the menus, as the window builds it and as choosing it opens its screen.
    struct Ingang {
        enum Soort { Menu, Submenu, Lijn, Scherm, Actie };
        // What the entry does around the opening of its screen.
        enum Stap : unsigned {
            HandBediend = 1,        // HandmatigeActie is set while the screen is open
            DatabasesOpenLaten = 2, // the screen ends the program itself: closing leaves the databases
            MetToegangscode = 4,    // only after the access code
            AlleenMetBonnen = 8,    // only with the receipts exchange switched on
        };
        Soort soort;
        const char* tekst; // the caption
        const char* naam;  // the item's object name
        TOpening wijze = TOpening::Gewoon;
        const char* scherm = nullptr; // the screen it opens (a form's name in TSchermen)
        unsigned stappen = 0;
        void (THoofdForm::*actie)() = nullptr; // an entry that opens no screen
        const char* hint = nullptr;            // a menu's status tip
    };
    // Every entry of the menus in their order; the shortcut buttons and the helpdesk text open entries.
    static const QList<Ingang>& Ingangen();
    // What choosing the entry of that name does (nothing before the login and company choice passed).
    void OpenIngang(const QString& naam);
    // Opens a screen the way an entry does, also for the keys and the close.
    void OpenScherm(const QString& scherm, TOpening wijze);
    // The login and the company choice passed: entries and keys work.
    bool Toegang() const { return FToegang; }

    // The entries that open no screen.
    void HoofdmenuConfiguratieschermMIClick();
    void HoofdmenuPrinterinstellingenMIClick();
    void Wachtstand1Click();
    void Updatetabellen1Click();
    void HoofdfunctiesAfsluitenMIClick();
    void Helpfunctietoetsen1Click() {}
    void HelpdeskLabelClick();
    void WachtstandColorBtnClick() { Wachtstand1Click(); }
    void Locatie1Click() {}

    // Mouse over a shortcut button or its label: that button white and focused; over the
    // background: every button its own colour again.
    void ShortcutMouseMove(TColorBtn* knop);
    void Image1MouseMove();

    // Fields.
    QString BasisDirectory; // set by the start-up right after creation
    QString VersieTekst;
    std::unique_ptr<pel::sys::RegistryStore> InstellingenRegister;
    QString Wachtwoord;
    QString IngevoerdeCode;
    QString OnlineBackup;
    bool Windows32 = true;
    bool AanmeldingGelukt = false;
    QString TijdOphalen1, TijdOphalen2, TijdOphalen3;
    bool DagAfsluiting1 = false, DagAfsluiting2 = false, DagAfsluiting3 = false;
    // While a timed reading runs: empty, or why it starts after its configured minute.
    QString TeLaatGestart;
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

private:
    // Per slot: the configured minute (date and time) last seen, and one that is due but waits for
    // another run to end. A minute is seen once, so its reading runs once, late if need be.
    QDateTime FOphalenGezien[3];
    QDateTime FOphalenWachtend[3];
    bool FOphalenBezig = false;
    void tijdOphalen(bool dagAfsluiting);

public:

signals:
    // A screen opened from here; for logging and tests.
    void schermGeopend(const QString& naam);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ZetToegang(bool aan);
    // The activation steps, unless they already ran since the window was shown.
    void ActiveerEenmaal();
    void MaakMenu();
    void MaakOnderdelen();
    void ZetCompacteIndeling();
    void ZetTekstBreed();
    void ZetTekstRechts(QLabel* label, int rechts, int y);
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
    bool FToegang = false; // the login and company choice passed
    bool FInActivering = false;
    bool FSluitStappenGedaan = false;
    bool FEindigt = false;
    bool FKassaIniOnleesbaar = false; // exists but could not be read: the password is unknown
};

// The main window of the run (not owned); null before it is created.
extern THoofdForm* HoofdForm;
