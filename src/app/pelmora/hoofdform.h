#pragma once
// The program's one main window. For now a plain window with its title; the menus, the shortcut
// buttons and the timed readings come with their own work.
#include <QMainWindow>
#include <QString>

class THoofdForm : public QMainWindow {
    Q_OBJECT
public:
    explicit THoofdForm(QWidget* parent = nullptr);

    QString BasisDirectory; // set by the start-up right after creation
};

// The main window of the run (not owned); null before it is created.
extern THoofdForm* HoofdForm;
