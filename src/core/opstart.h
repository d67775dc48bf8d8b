#pragma once
// The start-up of Pelmora: every step before the main window, each of which can end the program.
// The program's entry creates the main window when Start() reports Gestart and runs the event loop.
#include "core/exceptionhandler.h"
#include "core/hoofddatamodule.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace pel::db {
class EngineConfig;
}
namespace pel::sys {
class SingleInstance;
}

// The current company's number; 0 until the company choice sets it.
extern int HuidigBedrijfNummer;

// The engine's version as decimal text, such as "500".
QString BdeVersie(const pel::db::EngineConfig& config);

// Makes the engine's shared-file setting (LOCAL SHARE in the configuration's INIT section) "TRUE"
// (flag set) or "FALSE". Without an INIT section nothing happens. When the value differs, without
// regard to case (a missing value differs too), it is written, the user is warned and true is
// returned; the new value holds from the next start.
bool ControleerLocalShare(bool gedeeld, pel::db::EngineConfig& config);


// The base folder: the path of alias RuvoDatabase without its last 13 characters ("\Data\Default");
// empty when the path is shorter.
QString BasisDirectory(const pel::db::EngineConfig& config);
QString BasisDirectory();

// The folder of the program's own "Kassa.ini", "Ruvo.ini" and log file: $PELMORA_PROGRAM_DIR when
// set (an installation outside the program's folder, the demo, tests), else the executable's folder.
QString ProgrammaDirectory();

enum class OpstartResultaat {
    Gestart,         // ready for the main window
    TeOudeEngine,    // version message shown
    AlActief,        // another instance runs and was brought forward; nothing shown
    LocalShareGezet, // the shared-file setting was changed; warned
    DatabaseFout,    // the databases could not be opened; warned
    SchermTeSmal,    // the screen is narrower than 800 pixels; message shown
    ConfiguratieFout // the shared-file setting had to change but could not be written; error shown
};

class TOpstart {
public:
    struct Omgeving {
        std::function<QSize()> schermGrootte;    // default: the primary screen's size
        QString instantieSleutel;                // default: one per user and installation
        pel::db::EngineConfig* config = nullptr; // default: the process's engine configuration
    };

    TOpstart();
    explicit TOpstart(Omgeving omgeving);
    ~TOpstart();

    OpstartResultaat Start();

    // The main window, once created; a second start brings it forward.
    void ZetHoofdVenster(QWidget* venster);

    QString basisDirectory;                       // set by Start()
    std::unique_ptr<THoofdDataModule> dataModule; // after Gestart
    TExceptionHandler exceptionHandler;

private:
    void BrengNaarVoren();

    Omgeving omgeving_;
    std::unique_ptr<pel::sys::SingleInstance> instantie_;
    QPointer<QWidget> hoofdVenster_;
};
