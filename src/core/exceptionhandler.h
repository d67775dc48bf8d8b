#pragma once
// The program's handler of errors that no window handled itself: the error box, then the program
// carries on with the next event.
#include <QObject>
#include <exception>

class TExceptionHandler {
public:
    // A value that a field refused: "Ongeldige waarde voor dit veld." and the focus back to the field.
    // Any other error: its message with the names of the owning form and of the control.
    void ToonFout(QObject* sender, const std::exception& fout);

    // Makes ToonFout the application's handler (the object must outlive the event loop).
    void Installeer();
};
