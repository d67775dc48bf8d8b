#pragma once
#include "platform/widgets/form.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

class QAction;
class QMenuBar;

// "Systeem monitor": the engine's lock registry files and the open databases; a developer's tool
// that nothing in the program opens.
class TSysMonForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TSysMonForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void Timer1Timer();
    void Manual1Click();
    void Automatic1Click();
    void Rate1Click();
    void Netdir1Click();
    void Netdir2Click();
    void Active1Click();
    void State1Click();
    void Owner1Click();
    void Databases1Click();
    void Components1Click();
    // Refreshes once, also when hidden (Timer1Timer refreshes only a visible window).
    void Ververs();

    QString NetDir;     // the session's network control folder (the lock registry's folder)
    QString PrivateDir; // the session's private folder
    QPlainTextEdit* Memo1;
    QLineEdit* LockEdit;    // size of the lock registry file
    QLineEdit* LevendEdit;  // number of live processes (liveness files)
    QLineEdit* PrivateEdit; // the private folder
    QTimer* Timer1;
    QMenuBar* MainMenu1;
    QAction* ActiveMI;
    QAction* StateMI;
    QAction* OwnerMI;
    QAction* DatabasesMI;
    QAction* ComponentsMI;
    QAction* AutomaticMI;
};
