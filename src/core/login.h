#pragma once
// The program's one password and the three installation codes, and the windows that ask for them:
// the login at activation and after standby, the access code before the configuration-file editor,
// and the window that changes the password.
//
// The password is kept in [DEFAULTS] PW of "Kassa.ini" as a salted Argon2id hash; empty means no
// password. A value from before hashing (clear text) still logs in, once: the login replaces it by
// its hash. The master password (accepted by the login), the master code (accepted instead of the
// old password when the password is changed) and the access code of the configuration-file editor
// are hashes in [BEHEER] of "Kassa.ini", taken in upper case; a code that is not set opens nothing.
#include "core/colorbtn.h"
#include "platform/widgets/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

// --- Storage ------------------------------------------------------------------------------------

// A salted Argon2id hash in the standard "$argon2id$..." text form.
QString WachtwoordHash(const QString& wachtwoord);
// True for a value in the hash form (anything else in [DEFAULTS] PW is a password in clear text).
bool IsWachtwoordHash(const QString& opgeslagen);
// The entry against a stored value: a hash is verified, clear text (also empty) must equal exactly.
bool WachtwoordKlopt(const QString& invoer, const QString& opgeslagen);

// "Kassa.ini" of the program's folder.
QString KassaIniPad();

enum class BeheerCode { MeesterWachtwoord, MeesterCode, ToegangsCode };
// Stores the hash of the value in upper case; an empty value removes the code.
void ZetBeheerCode(BeheerCode code, const QString& waarde, const QString& kassaIni = KassaIniPad());
// The entry, in upper case, against the stored code; false when the code is not set.
bool BeheerCodeKlopt(BeheerCode code, const QString& invoer, const QString& kassaIni = KassaIniPad());

// --- Windows ------------------------------------------------------------------------------------

// "Aanmelden gebruiker". Leaving the field checks the entry; the fourth wrong entry closes the
// window. After it closes, AanmeldingGelukt tells whether the login succeeded.
class TLoginForm : public pel::ui::Form {
    Q_OBJECT
public:
    // wachtwoord: the value the main window read from [DEFAULTS] PW at start.
    explicit TLoginForm(const QString& wachtwoord, const QString& kassaIni = KassaIniPad(),
                        QWidget* parent = nullptr);

    void FormCreate() override;
    void FormKeyDown(QKeyEvent* event) override;
    void FormClose(pel::ui::CloseAction& action) override;
    void WachtwoordEditExit();

    bool AanmeldingGelukt = false;
    int FoutePogingen() const { return FFoutePogingen; }

    QLabel* Label1;
    QLineEdit* WachtwoordEdit;
    TColorBtn* OkColorBtn;

private:
    void Aangemeld();

    QString FWachtwoord;
    QString FKassaIni;
    int FFoutePogingen = 0;
    bool FControleBezig = false;
};

// "Invoeren code": the access code before the configuration-file editor.
class TWachtwoordForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TWachtwoordForm(QWidget* parent = nullptr);

    void OpslaanBitBtnClick();
    void FormKeyDown(QKeyEvent* event) override;
    void FormClose(pel::ui::CloseAction& action) override;

    QString IngevoerdeCode; // what "&Doorgaan" took from the field

    QLabel* Label1;
    QLineEdit* CodeEdit;
    QPushButton* OpslaanBitBtn;
};

// Asks the access code; true when it matches (in any case of letters, spaces around it ignored).
// ingevoerdeCode receives what was typed ("" when the window was closed otherwise).
bool ToegangsCodeGoed(QString& ingevoerdeCode, const QString& kassaIni = KassaIniPad());

// "Wachtwoord instellen": changes [DEFAULTS] PW; the new password holds from the next start.
class TWachtwoordInstellenForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TWachtwoordInstellenForm(const QString& kassaIni = KassaIniPad(), QWidget* parent = nullptr);

    void FormCreate() override;
    void FormActivate() override;
    void FormKeyDown(QKeyEvent* event) override;
    void FormClose(pel::ui::CloseAction& action) override;
    // A "Kassa.ini" that cannot be written throws (the program's error handler reports it).
    void BtnOkClick();
    void BtnCancelClick();

    bool Opgeslagen() const { return FOpgeslagen; }

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* OudeWachtwoordEdit;
    QLineEdit* NieuweWachtwoordEdit;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

private:
    QString FKassaIni;
    QString FHuidigWachtwoord;
    bool FOpgeslagen = false;
};
