#pragma once
// The small windows: the progress window of the company creation, the copyrights and contact
// windows of the help menu, the holder of the logos, and two windows that only a developer opens
// (the info window and the system monitor).
#include "platform/widgets/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <vector>

class QAction;
class QMenuBar;

// The maker's addresses and numbers, shown in the contact window and on the main window.
struct TMakerGegevens {
    QString Web;
    QString EMail;
    QString Telefoon;
};
// From [LOGOS] of "Kassa.ini" (WEBSITE, EMAIL, TELEFOON), with the project's own defaults.
TMakerGegevens MakerGegevens(const QString& kassaIni);

// A progress bar that stays on top while a long step runs. Closing hides it; its owner frees it.
class TVoortgangForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TVoortgangForm(QWidget* parent = nullptr);

    void InitForm(const QString& titel, int maximum);
    void InitProgress(int maximum);
    // One step further; past the maximum the bar stays full.
    void IncProgress();
    void FormClose(pel::ui::CloseAction& action) override;

    QProgressBar* ProgressBar1;
};

class TCopyrightsForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TCopyrightsForm(QWidget* parent = nullptr);

    void FormActivate() override {}
    void AkkoordBitBtnClick();
    void FormClose(pel::ui::CloseAction& action) override;

    QLabel* ZovImage;
    QLabel* DatumPanel; // the build date
    QPlainTextEdit* CopyrightMemo;
    QPushButton* AkkoordBitBtn;
};

class TTelefoonnummersForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TTelefoonnummersForm(const TMakerGegevens& maker, QWidget* parent = nullptr);

    void FormCreate() override {}
    void AfsluitenBitBtnClick();
    // Opens the maker's web site in the desktop's browser.
    void WebAlgemeenLabelClick();
    void FormClose(pel::ui::CloseAction& action) override;

    QLabel* KopLabel;
    QLabel* WebAlgemeenLabel;
    QPlainTextEdit* OnderwerpenMemo;
    QPushButton* AfsluitenBitBtn;

private:
    TMakerGegevens FMaker;
};

// One logo of the images holder: the picture and where a click on it leads.
struct TLogo {
    QString Naam; // component name ("ZovLogo", "G1Logo", ...)
    QString Hint; // the organisation's name
    QString Web;  // its web site; empty: no click
    QPixmap Beeld;
};

// The holder of the logos; never shown. Each picture is read from the pictures folder when a file
// of its name is there ("<naam>.jpg", ".jpeg", ".gif", ".png"); otherwise a plain drawn stand-in
// with the organisation's name takes its place, so a missing or damaged file never leaves a gap.
class TImagesForm : public pel::ui::Form {
    Q_OBJECT
public:
    // plaatjesMap: a host folder; empty gives the stand-ins only.
    explicit TImagesForm(const QString& plaatjesMap, QWidget* parent = nullptr);

    // The maker's logo.
    const TLogo& ZovLogo() const { return FZov; }
    // The logos of the organisations that support the program for trade kind "G", "K", "B" or
    // "V"; empty for any other kind.
    std::vector<TLogo> LogosVoor(const QString& winkelSoort) const;
    // The background picture of the main window.
    QPixmap Achtergrond() const { return FAchtergrond; }

    // Why a picture file could not be used, per file (for the log).
    const QStringList& Fouten() const { return FFouten; }

private:
    QPixmap laad(const QString& naam, const QString& tekst, QSize maat, QColor kleur);

    QString FMap;
    TLogo FZov;
    QMap<QString, std::vector<TLogo>> FPerSoort;
    QPixmap FAchtergrond;
    QStringList FFouten;
};

// "Info": the product family's logo and the program's; opened by nothing in the program.
class TInfoForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* parent = nullptr);
    void FormClose(pel::ui::CloseAction& action) override;

    QLabel* Image1;
    QLabel* Image2;
    QPushButton* AkkoordBitBtn;
};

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
    QLineEdit* LockEdit;    // size of PELMORA.LCK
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
