#pragma once
// The two windows of the Systeem menu that hand the database to a program of its own and end
// Pelmora: "Reorganiseren database" starts the table rebuilder Tabelherstel, "Database onderhoud"
// the table browser Tabelkijk, both from the folder "bin" under the base folder.
#include "platform/widgets/form.h"

#include <functional>

class QLabel;
class QPushButton;

// What both windows share: their lines of text, "&Doorgaan" and "&Afsluiten".
class TDatabaseProgrammaForm : public pel::ui::Form {
    Q_OBJECT
public:
    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    // Starts the program (parameter " ", working folder "C:", shown normally, without waiting)
    // and ends Pelmora; a program that does not start is reported and the window stays.
    void DoorgaanBitBtnClick();

    // Ends the program after the start; by default the event loops end.
    std::function<void()> BeeindigProgramma;
    // Starts the program (StartProgramma by default): file, parameters, working folder, show mode.
    std::function<bool(const QString&, const QString&, const QString&, int)> Start;

    QString BasisDir;
    QLabel* Label1;
    QPushButton* DoorgaanBitBtn;
    QPushButton* AfsluitenBitBtn;

protected:
    TDatabaseProgrammaForm(QWidget* parent, const char* naam, const QString& titel, const QStringList& regels,
                           const QString& programma);

private:
    QString FProgramma;
};

class TReorganiserenDatabaseForm : public TDatabaseProgrammaForm {
    Q_OBJECT
public:
    explicit TReorganiserenDatabaseForm(QWidget* parent = nullptr);
};

class TDatabaseOnderhoudForm : public TDatabaseProgrammaForm {
    Q_OBJECT
public:
    explicit TDatabaseOnderhoudForm(QWidget* parent = nullptr);
};
