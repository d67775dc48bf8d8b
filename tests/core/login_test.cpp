// The password, the installation codes and the three windows that ask for them.
#include "core/login.h"
#include "platform/system/inifile.h"
#include "support/sandbox.h"
#include "support/scripteddialogs.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shown after each of the first three wrong passwords; the fourth closes the login without it.
const QString fout = "Wachtwoord niet goed; opnieuw aanmelden !";

// Opens the file anew on every call, so the tests see what a form has stored and not a value read
// earlier.
QString opgeslagenPw(const pel::test::Sandbox& s) {
    return pel::sys::IniFile(s.kassaIni()).readString("DEFAULTS", "PW");
}

// Types each entry and leaves the field, as Enter does.
void probeer(TLoginForm& form, const QStringList& invoer) {
    // Calls the exit handler directly, so the form needs neither to be shown nor to have the
    // focus. The loop does not stop after a success; the tests therefore put the right password
    // last.
    for (const QString& tekst : invoer) {
        form.WachtwoordEdit->setText(tekst);
        form.WachtwoordEditExit();
    }
}

} // namespace

// Two hashes of one password differ by their salt, so stored hashes can't be compared as strings;
// WachtwoordKlopt has to do it.
TEST(Wachtwoord, OpslagAlsHashEnVergelijking) {
    const QString h1 = WachtwoordHash("Geheim 1");
    const QString h2 = WachtwoordHash("Geheim 1");
    EXPECT_TRUE(IsWachtwoordHash(h1));
    EXPECT_NE(h1, h2) << "every hash has its own salt";
    EXPECT_FALSE(h1.contains("Geheim"));

    // Each row is typed text, stored text and the expected answer. Stored text that is no hash is
    // compared exactly, with case and spaces: "OUD" does not match "oud". An empty stored password
    // accepts only an empty entry, while three spaces are a real password that an empty entry does
    // not match.
    const struct {
        const char* invoer;
        QString opgeslagen;
        bool goed;
    } gevallen[] = {
        {"Geheim 1", h1, true}, {"geheim 1", h1, false}, {"Geheim 1 ", h1, false}, {"", h1, false},
        {"oud", "oud", true},   {"OUD", "oud", false},   {" oud", "oud", false},   {"", "", true},
        {"x", "", false},       {"   ", "   ", true},    {"", "   ", false},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(WachtwoordKlopt(g.invoer, g.opgeslagen), g.goed)
            << g.invoer << " / " << g.opgeslagen.toStdString();
}

TEST(Wachtwoord, BeheerCodesInHoofdlettersEnAlleenAlsHash) {
    pel::test::Sandbox s;
    EXPECT_FALSE(BeheerCodeKlopt(BeheerCode::MeesterWachtwoord, ""))
        << "a code that is not set opens nothing";
    // Unlike passwords, these codes ignore case: "Sleutel" is set here, and both "sleutel" and
    // "SLEUTEL" open it.
    ZetBeheerCode(BeheerCode::MeesterWachtwoord, "Sleutel");
    ZetBeheerCode(BeheerCode::ToegangsCode, "config");
    EXPECT_TRUE(BeheerCodeKlopt(BeheerCode::MeesterWachtwoord, "sleutel"));
    EXPECT_TRUE(BeheerCodeKlopt(BeheerCode::MeesterWachtwoord, "SLEUTEL"));
    // Each code is tied to its own kind. "config" is valid as ToegangsCode but not here, and
    // MeesterCode has not been set at all.
    EXPECT_FALSE(BeheerCodeKlopt(BeheerCode::MeesterWachtwoord, "config"));
    EXPECT_FALSE(BeheerCodeKlopt(BeheerCode::MeesterCode, "sleutel"));
    // The content is put in capitals first, so the code would be found in whatever case it had
    // been written.
    EXPECT_FALSE(s.readFile("programma/Kassa.ini").toUpper().contains("SLEUTEL"));

    // Clear text put into the file by hand is not taken as a code.
    pel::sys::IniFile(s.kassaIni()).writeString("BEHEER", "MEESTERCODE", "OPEN");
    EXPECT_FALSE(BeheerCodeKlopt(BeheerCode::MeesterCode, "open"));
    // Setting an empty code takes the old one away, after which "sleutel" no longer opens
    // anything.
    ZetBeheerCode(BeheerCode::MeesterWachtwoord, "");
    EXPECT_FALSE(BeheerCodeKlopt(BeheerCode::MeesterWachtwoord, "sleutel"));
}

// Each row: the stored password, the entries typed one after the other, the messages expected,
// and whether the login succeeds.
TEST(LoginForm, PogingenEnEinde) {
    pel::test::Sandbox s;
    // Set before the rows run: the row that types "baas" succeeds through this code, although the
    // stored password is "kassa".
    ZetBeheerCode(BeheerCode::MeesterWachtwoord, "Baas");
    const QString hash = WachtwoordHash("kassa");
    const struct {
        const char* naam;
        QString wachtwoord;
        QStringList invoer;
        int meldingen;
        bool gelukt;
    } gevallen[] = {
        {"goed in een keer", hash, {"kassa"}, 0, true},
        {"derde fout, dan goed", hash, {"a", "KASSA", "kassa ", "kassa"}, 3, true},
        {"vierde fout sluit", hash, {"a", "b", "c", "d"}, 3, false},
        {"meesterwachtwoord in kleine letters", hash, {"baas"}, 0, true},
        {"spaties zijn een wachtwoord", "   ", {"", "   "}, 1, true},
        {"zonder wachtwoord opent leeg veld", "", {""}, 0, true},
    };
    for (const auto& g : gevallen) {
        pel::test::ScriptedDialogs dialogs;
        // The messages are queued before the form gets any input, because the exit handler shows
        // them while the entries are being typed.
        for (int i = 0; i < g.meldingen; ++i)
            dialogs.expectMessage(fout);
        TLoginForm form(g.wachtwoord, s.kassaIni());
        probeer(form, g.invoer);
        EXPECT_EQ(form.AanmeldingGelukt, g.gelukt) << g.naam;
        // A failed login has one more wrong attempt than messages, since the fourth closes without
        // one: 3 + 1 = 4. A success after three wrong entries gives 3 + 0 = 3.
        EXPECT_EQ(form.FoutePogingen(), g.meldingen + (g.gelukt ? 0 : 1)) << g.naam;
        dialogs.verify();
    }
}

// Closing the window without an entry must leave AanmeldingGelukt false, so a caller can rely on
// that flag and not on the window being gone.
TEST(LoginForm, AnderSluitenIsNietAangemeld) {
    pel::test::Sandbox s;
    TLoginForm form("x", s.kassaIni());
    form.Show();
    form.Close();
    EXPECT_FALSE(form.AanmeldingGelukt);
    EXPECT_FALSE(form.isVisible());
}

// A password from before hashing logs in once and is replaced by its hash.
TEST(LoginForm, OudWachtwoordInKlareTekstWordtHash) {
    pel::test::Sandbox s;
    // The file and the form get the same clear text. The form replaces the stored value by a hash
    // only while the file still holds what it was given, as the second half shows.
    pel::sys::IniFile(s.kassaIni()).writeString("DEFAULTS", "PW", "Winkel");
    TLoginForm form("Winkel", s.kassaIni());
    probeer(form, {"Winkel"});
    ASSERT_TRUE(form.AanmeldingGelukt);
    const QString nu = opgeslagenPw(s);
    EXPECT_TRUE(IsWachtwoordHash(nu));
    EXPECT_TRUE(WachtwoordKlopt("Winkel", nu));
    EXPECT_FALSE(s.readFile("programma/Kassa.ini").contains("Winkel"));

    // A login after standby with the value read at start leaves a password changed meanwhile.
    const QString gewijzigd = WachtwoordHash("Nieuw");
    pel::sys::IniFile(s.kassaIni()).writeString("DEFAULTS", "PW", gewijzigd);
    // This form still has the old "Winkel" while the file already holds the hash of "Nieuw". The
    // login succeeds against the old value, but the newer hash must not be overwritten.
    TLoginForm later("Winkel", s.kassaIni());
    probeer(later, {"Winkel"});
    EXPECT_TRUE(later.AanmeldingGelukt);
    EXPECT_EQ(opgeslagenPw(s), gewijzigd);
}

// Typed for real: the field takes the full 20 characters and Enter leaves it, which checks it.
TEST(LoginForm, LangWachtwoordGetyptEnEnter) {
    pel::test::Sandbox s;
    const QString lang = "twintig-tekens-lang!";
    TLoginForm form(WachtwoordHash(lang), s.kassaIni());
    form.Show();
    form.activateWindow();
    // Without an active window the field gets no real keyboard focus, and Enter could not make it
    // lose that focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.WachtwoordEdit->setFocus();
    // 23 characters are typed; the last three, "xyz", must be dropped at the limit of 20.
    QTest::keyClicks(form.WachtwoordEdit, lang + "xyz");
    EXPECT_EQ(form.WachtwoordEdit->text(), lang);
    QTest::keyClick(form.WachtwoordEdit, Qt::Key_Return);
    EXPECT_TRUE(form.AanmeldingGelukt);
    EXPECT_FALSE(form.isVisible());
}

TEST(WachtwoordInstellenForm, OudWachtwoordOfMeestercodeEnNieuwAlsHash) {
    pel::test::Sandbox s;
    ZetBeheerCode(BeheerCode::MeesterCode, "Herstel");
    pel::sys::IniFile(s.kassaIni()).writeString("DEFAULTS", "PW", WachtwoordHash("eerste"));

    {
        pel::test::ScriptedDialogs dialogs;
        dialogs.expectMessage("Oude wachtwoord niet goed !");
        const QString voor = opgeslagenPw(s);
        TWachtwoordInstellenForm form(s.kassaIni());
        // Differs from the stored "eerste" only in its capital. The change is refused and the
        // stored text must stay identical, salt included.
        form.OudeWachtwoordEdit->setText("Eerste");
        form.NieuweWachtwoordEdit->setText("tweede");
        form.BtnOkClick();
        EXPECT_FALSE(form.Opgeslagen());
        EXPECT_EQ(opgeslagenPw(s), voor);
    }
    // The rows build on each other, so their order matters. The first replaces "eerste"; the
    // second gets in with the master code in lower case and sets two spaces; the third gives those
    // two spaces as the old password and removes the password.
    const struct {
        const char* oud;
        const char* nieuw;
    } wissels[] = {{"eerste", "tweede"}, {"herstel", "  "}, {"  ", ""}};
    for (const auto& w : wissels) {
        TWachtwoordInstellenForm form(s.kassaIni());
        form.OudeWachtwoordEdit->setText(w.oud);
        form.NieuweWachtwoordEdit->setText(w.nieuw);
        form.BtnOkClick();
        ASSERT_TRUE(form.Opgeslagen()) << w.oud;
        const QString nu = opgeslagenPw(s);
        if (QString(w.nieuw).isEmpty()) {
            EXPECT_EQ(nu, "") << "an empty new password removes it";
        } else {
            EXPECT_TRUE(IsWachtwoordHash(nu));
            EXPECT_TRUE(WachtwoordKlopt(w.nieuw, nu));
            // Searches for the whole value between "=" and the line end, because two spaces on
            // their own could occur elsewhere in the file.
            EXPECT_FALSE(s.readFile("programma/Kassa.ini").contains(QByteArray("=") + w.nieuw + "\r"));
        }
    }
}

TEST(WachtwoordInstellenForm, OnschrijfbaarBestandGeeftFout) {
    pel::test::Sandbox s;
    s.makeDir("programma/Kassa.ini"); // a folder where the file should be
    TWachtwoordInstellenForm form(s.kassaIni());
    form.NieuweWachtwoordEdit->setText("nieuw");
    // The error reaches the caller instead of being swallowed, and Opgeslagen() stays false, so a
    // failed change is never reported as saved.
    EXPECT_THROW(form.BtnOkClick(), pel::sys::IniError);
    EXPECT_FALSE(form.Opgeslagen());
}

TEST(WachtwoordForm, ToegangscodeInElkeSchrijfwijze) {
    pel::test::Sandbox s;
    ZetBeheerCode(BeheerCode::ToegangsCode, "Instel");
    const struct {
        const char* getypt;
        bool goed;
    } gevallen[] = {{"  instel ", true}, {"INSTEL", true}, {"instel2", false}, {"", false}};
    for (const auto& g : gevallen) {
        pel::test::ScriptedDialogs dialogs;
        // Plays the user while the dialog is modal: types the code, presses the button and returns
        // the result. The cast relies on the form expected under this name being a
        // TWachtwoordForm.
        dialogs.expectModal("WachtwoordForm", [&](QDialog& d) {
            auto& form = static_cast<TWachtwoordForm&>(d);
            form.CodeEdit->setText(g.getypt);
            form.OpslaanBitBtnClick();
            return int(pel::ui::mrOk);
        });
        // A value that must be replaced: the function hands back the text exactly as typed, so "
        // instel " keeps its spaces even though the comparison ignores them.
        QString code = "oud";
        EXPECT_EQ(ToegangsCodeGoed(code, s.kassaIni()), g.goed) << g.getypt;
        EXPECT_EQ(code, g.getypt);
    }
    // Closed without "&Doorgaan": nothing typed, nothing opens, no message.
    pel::test::ScriptedDialogs dialogs;
    // Cancelling must also clear the "oud" passed in, so a caller does not go on with an earlier
    // code.
    dialogs.expectModal("WachtwoordForm", [](QDialog&) { return int(pel::ui::mrCancel); });
    QString code = "oud";
    EXPECT_FALSE(ToegangsCodeGoed(code, s.kassaIni()));
    EXPECT_EQ(code, "");
}
