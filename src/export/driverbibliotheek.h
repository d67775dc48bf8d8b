#pragma once
// The till driver library: the library file "digi.ini" in the "Kassa" folder under the base folder,
// whose function _driver takes one text command and gives a whole number (0 for success). The file
// is Windows code that this program cannot load, so a host process loads it: the program named by
// [Programs] DriverLibraryHost of the platform settings (a Windows host runs through the
// compatibility runner), started once per run with the library file as its argument. It writes
// "OK" on a line of its own once the library and its entry are loaded; then each command goes to it
// as one line and it answers with one line holding the whole number. Ending the host frees the
// library, so the commands of one run share one connection.
//
// A host that answers no whole number, or nothing within [COMMUNICATIE] MAXWACHTTIJD, fails that
// command with kGeenAntwoord and is ended; the run's further commands fail the same way.
#include <QString>

#include <memory>

class QProcess;

class DriverBibliotheek {
public:
    DriverBibliotheek();
    ~DriverBibliotheek(); // frees the library
    DriverBibliotheek(const DriverBibliotheek&) = delete;
    DriverBibliotheek& operator=(const DriverBibliotheek&) = delete;

    // The result of a command that the host did not answer with a whole number.
    static constexpr int kGeenAntwoord = -1;

    // Starts the host on BasisDirectory + "\Kassa\digi.ini"; false when the file, the host or the
    // library's entry is missing (the caller shows NietGevonden()). maxWachttijd in seconds.
    bool Laad(const QString& basisDirectory, int maxWachttijd);
    bool Geladen() const;
    // One command (it holds no line break: the caller checks what it puts in).
    int _driver(const QString& opdracht);
    // Ends the host.
    void Vrij();

    // BasisDirectory + "\Kassa\digi.ini not found".
    static QString NietGevonden(const QString& basisDirectory);
    // The library file.
    static QString Bestand(const QString& basisDirectory);

private:
    bool leesRegel(QString& regel);

    std::unique_ptr<QProcess> host_;
    int wachtMs_ = 600000;
};

// [COMMUNICATIE] MAXWACHTTIJD of "Kassa.ini" in seconds (600 when it is no positive whole number).
int DriverBibliotheekWachttijd();
