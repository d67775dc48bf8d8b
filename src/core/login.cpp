/*
 * Stores and checks the login password and the administration codes, and shows the windows in
 * which they are typed. Secrets are written to the settings file as Argon2id hashes, and checks
 * run through WachtwoordKlopt, with BeheerCodeKlopt in front of it for the codes. The login window
 * checks when its field loses the focus, which a click on the button or the Enter key brings
 * about, and reports the outcome in AanmeldingGelukt. The other two windows work from a button
 * click; all three hide on closing, so the caller can still read their result.
 */
#include "core/login.h"

#include "core/opstart.h"
#include "platform/system/inifile.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <sodium.h>

#include <functional>
#include <stdexcept>

namespace {

// The login password is kept under PW in the section DEFAULTS; the administration codes have their
// own section, BEHEER, with one key per code.
const QString defaults = QStringLiteral("DEFAULTS");
const QString pw = QStringLiteral("PW");
const QString beheer = QStringLiteral("BEHEER");

// These names are the keys in the settings file. Changing one would make codes that are already
// stored impossible to find.
QString sleutel(BeheerCode code) {
    switch (code) {
    case BeheerCode::MeesterWachtwoord:
        return QStringLiteral("MEESTERWACHTWOORD");
    case BeheerCode::MeesterCode:
        return QStringLiteral("MEESTERCODE");
    case BeheerCode::ToegangsCode:
        break;
    }
    return QStringLiteral("TOEGANGSCODE");
}

// Must run before any other libsodium call. The static variable makes the start happen once, also
// with several threads; a failure is remembered, so later calls throw again without another
// attempt.
void zorgVoorSodium() {
    // sodium_init gives 0 on the first start, 1 when the library was already started and -1 on
    // failure, so both 0 and 1 count as success.
    static const bool klaar = sodium_init() >= 0;
    if (!klaar)
        throw std::runtime_error("De beveiligingsbibliotheek kan niet worden gestart.");
}

void zetVensterStijl(pel::ui::Form& form, const QString& titel) {
    form.setWindowTitle(titel);
    form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    // With Enter moving the focus, pressing it in the login field leaves that field and so starts
    // the password check.
    form.KeyPreview = true;
    form.EnterMovesFocus = true;
}

// A length of 0 sets no limit of its own and leaves the default of QLineEdit in place; the code
// window uses this.
QLineEdit* wachtwoordVeld(QWidget* ouder, const char* naam, int lengte) {
    auto* veld = pel::ui::makeNamed<QLineEdit>(ouder, naam);
    veld->setEchoMode(QLineEdit::Password);
    if (lengte > 0)
        veld->setMaxLength(lengte);
    return veld;
}

// Calls its handler when the watched field loses the focus to another control of its window; a
// message box or another program taking the focus does not count.
class VerlaatFilter : public QObject {
public:
    // The filter becomes a child of the field it watches, so it is destroyed with that field and
    // the caller need not keep the pointer.
    VerlaatFilter(QWidget* veld, std::function<void()> handler)
        : QObject(veld), handler_(std::move(handler)) {
        veld->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const auto reden = static_cast<QFocusEvent*>(event)->reason();
            // Opening the field's own context menu counts as a popup and so does not trigger the
            // check either.
            if (reden != Qt::ActiveWindowFocusReason && reden != Qt::PopupFocusReason)
                handler_();
        }
        // Returning false passes the event on; otherwise the field would not process its own loss
        // of focus and could keep showing a cursor.
        return false;
    }

private:
    std::function<void()> handler_;
};

} // namespace

// The result contains the random salt and the cost settings next to the hash, so the same password
// gives a different text each time. Two results can therefore not be compared with each other; use
// WachtwoordKlopt.
QString WachtwoordHash(const QString& wachtwoord) {
    zorgVoorSodium();
    const QByteArray tekst = wachtwoord.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The length is counted in UTF-8 bytes, not characters. The call fails when the required
    // memory cannot be obtained; the exception then prevents anything from being stored in place
    // of the hash.
    if (crypto_pwhash_str(hash, tekst.constData(), static_cast<unsigned long long>(tekst.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Onvoldoende geheugen om het wachtwoord te beveiligen.");
    return QString::fromLatin1(hash);
}

// Looks only at the prefix that libsodium gives its Argon2id texts; whether the rest is well
// formed shows when it is verified.
bool IsWachtwoordHash(const QString& opgeslagen) {
    return opgeslagen.startsWith(QLatin1String("$argon2id$"));
}

// Accepts both forms of a stored password: a value that is not a hash is compared literally, with
// case counting. When no password is stored, an empty entry matches.
bool WachtwoordKlopt(const QString& invoer, const QString& opgeslagen) {
    if (!IsWachtwoordHash(opgeslagen))
        return invoer == opgeslagen;
    zorgVoorSodium();
    // The hash text is plain ASCII, so this conversion loses nothing, and the byte array supplies
    // the closing zero that the verify function needs. The entry must be encoded as in
    // WachtwoordHash, or accented letters would not match.
    const QByteArray hash = opgeslagen.toLatin1();
    const QByteArray tekst = invoer.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), tekst.constData(),
                                    static_cast<unsigned long long>(tekst.size())) == 0;
}

QString KassaIniPad() {
    return ProgrammaDirectory() + QStringLiteral("/Kassa.ini");
}

// The code is put in upper case before hashing and BeheerCodeKlopt does the same with the entry,
// so "Abc" and "aBC" are equal. Both sides must change together, because a stored hash cannot be
// converted. An empty value removes the key.
void ZetBeheerCode(BeheerCode code, const QString& waarde, const QString& kassaIni) {
    pel::sys::IniFile ini(kassaIni);
    if (waarde.isEmpty())
        ini.deleteKey(beheer, sleutel(code));
    else
        ini.writeString(beheer, sleutel(code), WachtwoordHash(waarde.toUpper()));
}

bool BeheerCodeKlopt(BeheerCode code, const QString& invoer, const QString& kassaIni) {
    const QString hash = pel::sys::IniFile(kassaIni).readString(beheer, sleutel(code)).trimmed();
    // Only a hash counts: a code typed into the file by hand in clear text opens nothing.
    return IsWachtwoordHash(hash) && WachtwoordKlopt(invoer.toUpper(), hash);
}

// --- TLoginForm -----------------------------------------------------------------------------------

TLoginForm::TLoginForm(const QString& wachtwoord, const QString& kassaIni, QWidget* parent)
    : pel::ui::Form(parent), FWachtwoord(wachtwoord), FKassaIni(kassaIni) {
    setObjectName(QStringLiteral("LoginForm"));
    zetVensterStijl(*this, QStringLiteral("Aanmelden gebruiker"));
    Label1 = new QLabel(QStringLiteral("Wachtwoord"), this);
    // As long as the password window allows, so that every password it stores can be typed here.
    WachtwoordEdit = wachtwoordVeld(this, "WachtwoordEdit", 20);
    OkColorBtn = new TColorBtn(QStringLiteral("Ok"), this);
    OkColorBtn->setObjectName(QStringLiteral("OkColorBtn"));
    OkColorBtn->setButtonColor(QColor(0, 0, 128));
    OkColorBtn->setFontColor(Qt::white);
    auto* rij = new QHBoxLayout;
    rij->addWidget(Label1);
    rij->addWidget(WachtwoordEdit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rij);
    layout->addWidget(OkColorBtn, 0, Qt::AlignRight);
    resize(300, 110);
    pel::ui::centreOnScreen(*this);
    // Clicking "Ok" moves the focus off the field, which checks the entry; the button has no
    // action of its own. Without a focus change (field already left) a click checks too.
    connect(OkColorBtn, &QPushButton::clicked, this, [this] {
        if (!FControleBezig && isVisible() && !AanmeldingGelukt &&
            QApplication::focusWidget() != WachtwoordEdit)
            WachtwoordEditExit();
    });
    // The filter is the usual route to the check; the button handler above covers the case where
    // the focus was already elsewhere.
    new VerlaatFilter(WachtwoordEdit, [this] {
        if (!FControleBezig)
            WachtwoordEditExit();
    });
    ensureCreated();
}

void TLoginForm::FormCreate() {
    AanmeldingGelukt = false;
    FFoutePogingen = 0;
}

// The flag is set before closing, so that a loss of focus during the closing finds the login
// completed and starts no new check.
void TLoginForm::Aangemeld() {
    AanmeldingGelukt = true;
    Close();
}

// Tries the master password first, then the user's own. A successful login closes the window; a
// wrong entry keeps it open until the fourth attempt.
void TLoginForm::WachtwoordEditExit() {
    if (AanmeldingGelukt || FControleBezig)
        return;
    // The message box and setFocus below move the focus while this method is still running; the
    // flag keeps that from starting a second check. The guard clears it on every way out,
    // exceptions included.
    FControleBezig = true;
    const auto klaar = qScopeGuard([this] { FControleBezig = false; });
    const QString invoer = WachtwoordEdit->text();
    // A login by master password skips the conversion below, since the entry is then not the
    // user's password and its hash must not replace it.
    if (BeheerCodeKlopt(BeheerCode::MeesterWachtwoord, invoer, FKassaIni)) {
        Aangemeld();
        return;
    }
    if (WachtwoordKlopt(invoer, FWachtwoord)) {
        // An empty password is left empty, and one that is already a hash needs no conversion.
        if (!FWachtwoord.isEmpty() && !IsWachtwoordHash(FWachtwoord)) {
            // A password from before hashing: from now on only its hash is kept, unless the file
            // holds another value by now (a password changed in this run stays). The login stands
            // even when the file cannot be written.
            try {
                pel::sys::IniFile ini(FKassaIni);
                if (ini.readString(defaults, pw) == FWachtwoord)
                    ini.writeString(defaults, pw, WachtwoordHash(invoer));
            } catch (const std::exception& fout) {
                qWarning("Wachtwoord niet beveiligd opgeslagen: %s", fout.what());
            }
        }
        Aangemeld();
        return;
    }
    ++FFoutePogingen;
    // Attempts 1, 2 and 3 give the message and another try; the fourth closes the window with
    // AanmeldingGelukt false.
    if (FFoutePogingen < 4) {
        pel::ui::dialogs().message(QStringLiteral("Wachtwoord niet goed; opnieuw aanmelden !"));
        // Returning the focus also prepares the next attempt, because the check runs when the
        // field is left again.
        WachtwoordEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    AanmeldingGelukt = false;
    Close();
}

void TLoginForm::FormKeyDown(QKeyEvent* event) {
    (void)event; // Enter and Shift+Enter move the focus (EnterMovesFocus)
}

// Hiding keeps the object alive, so AanmeldingGelukt can be read after the window has closed.
void TLoginForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}

// --- TWachtwoordForm ------------------------------------------------------------------------------

TWachtwoordForm::TWachtwoordForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("WachtwoordForm"));
    zetVensterStijl(*this, QStringLiteral("Invoeren code"));
    Label1 = new QLabel(QStringLiteral("Code"), this);
    CodeEdit = wachtwoordVeld(this, "CodeEdit", 0);
    OpslaanBitBtn = new QPushButton(QStringLiteral("&Doorgaan"), this);
    OpslaanBitBtn->setObjectName(QStringLiteral("OpslaanBitBtn"));
    auto* rij = new QHBoxLayout;
    rij->addWidget(Label1);
    rij->addWidget(CodeEdit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rij);
    layout->addWidget(OpslaanBitBtn, 0, Qt::AlignRight);
    resize(280, 100);
    pel::ui::centreOnScreen(*this);
    connect(OpslaanBitBtn, &QPushButton::clicked, this, &TWachtwoordForm::OpslaanBitBtnClick);
    ensureCreated();
}

void TWachtwoordForm::OpslaanBitBtnClick() {
    // Only this button copies the text. Closing the window in another way leaves IngevoerdeCode
    // untouched, so what was typed is ignored.
    IngevoerdeCode = CodeEdit->text();
    Close();
}

void TWachtwoordForm::FormKeyDown(QKeyEvent* event) {
    (void)event;
}

void TWachtwoordForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}

// Shows the code window and waits until it closes. The typed text goes back to the caller also
// when the code is wrong; it is cleared first, so that no earlier value remains if something fails
// on the way.
bool ToegangsCodeGoed(QString& ingevoerdeCode, const QString& kassaIni) {
    ingevoerdeCode.clear();
    TWachtwoordForm form;
    form.ShowModal();
    ingevoerdeCode = form.IngevoerdeCode;
    // Blanks around the code are ignored for the check only; the caller gets the text as typed.
    return BeheerCodeKlopt(BeheerCode::ToegangsCode, ingevoerdeCode.trimmed(), kassaIni);
}

// --- TWachtwoordInstellenForm ---------------------------------------------------------------------

TWachtwoordInstellenForm::TWachtwoordInstellenForm(const QString& kassaIni, QWidget* parent)
    : pel::ui::Form(parent), FKassaIni(kassaIni) {
    setObjectName(QStringLiteral("WachtwoordInstellenForm"));
    zetVensterStijl(*this, QStringLiteral("Wachtwoord instellen"));
    Label1 = new QLabel(QStringLiteral("Oude wachtwoord"), this);
    Label2 = new QLabel(QStringLiteral("Nieuwe wachtwoord"), this);
    // Both fields allow 20 characters, the same as the login field. Change these limits together,
    // or a new password could be longer than the login accepts.
    OudeWachtwoordEdit = wachtwoordVeld(this, "OudeWachtwoordEdit", 20);
    NieuweWachtwoordEdit = wachtwoordVeld(this, "NieuweWachtwoordEdit", 20);
    BtnOk = new QPushButton(QStringLiteral("&Opslaan"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("&Annuleren"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    setCancelButton(BtnCancel);
    auto* raster = new QGridLayout;
    raster->addWidget(Label1, 0, 0);
    raster->addWidget(OudeWachtwoordEdit, 0, 1);
    raster->addWidget(Label2, 1, 0);
    raster->addWidget(NieuweWachtwoordEdit, 1, 1);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch(1);
    knoppen->addWidget(BtnOk);
    knoppen->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(raster);
    layout->addLayout(knoppen);
    resize(340, 130);
    pel::ui::centreOnScreen(*this);
    connect(BtnOk, &QPushButton::clicked, this, &TWachtwoordInstellenForm::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TWachtwoordInstellenForm::BtnCancelClick);
    ensureCreated();
}

// The current password is read once, when the window is created; BtnOkClick compares with this
// copy and not with the file.
void TWachtwoordInstellenForm::FormCreate() {
    FHuidigWachtwoord = pel::sys::IniFile(FKassaIni).readString(defaults, pw, QString());
}

// With the text selected, typing replaces whatever was left in the field.
void TWachtwoordInstellenForm::FormActivate() {
    OudeWachtwoordEdit->selectAll();
}

// The master code can stand in for the old password, so a forgotten one can be replaced. It is
// tried only when the password itself does not match. The new password may be empty, but is typed
// once and not asked for again.
void TWachtwoordInstellenForm::BtnOkClick() {
    const QString oud = OudeWachtwoordEdit->text();
    if (!WachtwoordKlopt(oud, FHuidigWachtwoord) &&
        !BeheerCodeKlopt(BeheerCode::MeesterCode, oud, FKassaIni)) {
        pel::ui::dialogs().message(QStringLiteral("Oude wachtwoord niet goed !"));
        OudeWachtwoordEdit->setFocus();
        return;
    }
    // Empty removes the password; anything else, spaces too, is kept as its hash.
    const QString nieuw = NieuweWachtwoordEdit->text();
    // Removing the password writes an empty value and keeps the key. If hashing throws,
    // writeString is not reached and the old password remains.
    pel::sys::IniFile(FKassaIni).writeString(defaults, pw,
                                             nieuw.isEmpty() ? QString() : WachtwoordHash(nieuw));
    // Set only after the write, so the caller can tell a saved password from a cancelled window.
    FOpgeslagen = true;
    Close();
}

void TWachtwoordInstellenForm::BtnCancelClick() {
    Close();
}

void TWachtwoordInstellenForm::FormKeyDown(QKeyEvent* event) {
    (void)event;
}

// Hides in all cases, after saving as well as after cancelling; the owner decides when the object
// goes.
void TWachtwoordInstellenForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}
