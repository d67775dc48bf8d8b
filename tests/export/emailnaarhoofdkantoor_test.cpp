// The e-mail to head office on a company of its own in a copy of the demo installation: the batch
// file is tillsim under the company's batch folder, the archiver the installation's own "arjl"
// (both journal their starts), and the mail program a recording hand-off.
#include "export/emailnaarhoofdkantoor.h"

#include "core/hoofdkantoorbatch.h"
#include "installatie/installatie.h"
#include "platform/db/config.h"
#include "platform/system/inifile.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/proefbedrijf.h"
#include "support/recordingmail.h"
#include "support/scripteddialogs.h"
#include "support/tillsimdrivers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

using pel::mail::Recipient;
using pel::mail::RecipientClass;
using pel::test::maakBestand;
using pel::test::readAll;
using pel::test::writeAll;

namespace {

const QByteArray kRuvoIni = "[QUANDELIJN]\r\nQUANDELIJN=JA\r\nEMAILADRESHOOFD=oud@example.nl\r\n"
                            "EMAILHOOFD=NEE\r\n\r\n[SORVAK]\r\nSORVAK=NEE\r\n";

class EmailTest : public pel::test::ProefBedrijfTest {
protected:
    void SetUp() override {
        ProefBedrijfTest::SetUp();
        pel::db::EngineConfig::instance() = pel::db::EngineConfig(paden.engineConfig);
        qputenv("PELMORA_PROGRAM_DIR", paden.programma.toLocal8Bit());
        InstalleerInpakProgrammas(paden, qEnvironmentVariable("PELMORA_BUILD_DIR") +
                                             "/tools/archiver/pelmora-archiver");
        writeAll(paden.programma + "/Ruvo.ini", kRuvoIni);
        batch = BatchMapHoofdkantoor() + "/FilToMid.bat";
        drivers.installeer(batch);
        maakBestand(map + "/ToMid/facturen.txt", "order 1\r\n");
        maakBestand(map + "/ToMid/omzet/dag.txt", "omzet\r\n");
        maakBestand(sandbox.driveC() + "/Hoofd.arj", "oud archief");
    }
    void TearDown() override {
        qunsetenv("PELMORA_PROGRAM_DIR");
        ProefBedrijfTest::TearDown();
    }
    QByteArray ruvo() const { return readAll(paden.programma + "/Ruvo.ini"); }
    QString ruvo(const char* sleutel) const {
        return pel::sys::IniFile(paden.programma + "/Ruvo.ini").readString("QUANDELIJN", sleutel);
    }
    // Opens the window, types the address and clicks "  &Email"; true when the window closed.
    bool verstuur(const QString& adres) {
        QPointer<TEmailNaarHoofdkantoorForm> form = new TEmailNaarHoofdkantoorForm;
        form->show();
        form->EmailEdit->setText(adres);
        form->EmailversturenBitBtn->click();
        const bool gesloten = form.isNull() || !form->isVisible();
        delete form.data();
        return gesloten;
    }
    QStringList profielen() const {
        QStringList r;
        for (const QJsonObject& run : drivers.journaal())
            r << run["profile"].toString();
        return r;
    }

    pel::test::TillsimDrivers drivers{sandbox};
    pel::test::FakeClock klok{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    pel::test::RecordingMail mail;
    QString batch;
};

const QString kKopieren = "Even wachten tot het kopieren gereed is !!";
const QString kInpakken = "Even wachten tot het inpakken gereed is !!";
const QString kEinde = "Einde verzenden Email !!";

} // namespace

// The whole send: the batch with " " in "C:\", then "arjl" packing "ToMid" into a new archive in
// "C:\", the message with the day's date, the address as typed and the one attachment, and
// EMAILHOOFD "JA" with the address in "Ruvo.ini", its other lines as they were.
TEST_F(EmailTest, VerstuurtHetArchiefNaarHetHoofdkantoor) {
    QByteArray archiefBijVersturen;
    mail.onSend = [&](const pel::mail::Message&) {
        archiefBijVersturen = readAll(sandbox.driveC() + "/Hoofd.arj");
    };
    pel::test::ScriptedDialogs dialogen;
    dialogen.expectMessage(kKopieren).expectMessage(kInpakken).expectMessage(kEinde);
    EXPECT_EQ(pel::test::readAll(paden.programma + "/Ruvo.ini"), kRuvoIni);
    {
        QPointer<TEmailNaarHoofdkantoorForm> form = new TEmailNaarHoofdkantoorForm;
        EXPECT_EQ(form->windowTitle(), "Email naar Hoofdkantoor");
        EXPECT_EQ(form->EmailEdit->text(), "oud@example.nl") << "the address of the last send";
        EXPECT_EQ(form->EmailEdit->maxLength(), 50);
        EXPECT_EQ(form->EmailversturenBitBtn->text(), "  &Email");
        EXPECT_EQ(form->AfsluitenBitBtn->text(), " &Afsluiten");
        delete form.data();
    }
    EXPECT_TRUE(verstuur(" hoofd@example.nl"));

    const QList<QJsonObject> runs = drivers.journaal();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0]["profile"].toString(), "filtomid");
    EXPECT_EQ(QFileInfo(runs[0]["program"].toString()).canonicalFilePath(),
              QFileInfo(batch).canonicalFilePath());
    EXPECT_TRUE(runs[0]["arguments"].toArray().isEmpty()) << "the parameter is one blank";
    EXPECT_EQ(QDir(runs[0]["workingFolder"].toString()).canonicalPath(),
              QDir(sandbox.driveC()).canonicalPath());
    EXPECT_EQ(runs[1]["profile"].toString(), "arjl");
    EXPECT_EQ(QFileInfo(runs[1]["program"].toString()).fileName(), "arjl");
    EXPECT_EQ(runs[1]["arguments"].toVariant().toStringList(),
              QStringList({"a", "-va", "-r", "-jm", "C:\\Hoofd.arj", map + "\\ToMid"}));
    EXPECT_EQ(QDir(runs[1]["workingFolder"].toString()).canonicalPath(),
              QDir(sandbox.driveC()).canonicalPath());

    // A real ARJ archive (its header id first) of the "ToMid" files, not the old one.
    ASSERT_GE(archiefBijVersturen.size(), 2);
    EXPECT_EQ(archiefBijVersturen.left(2), QByteArray("\x60\xEA"));
    EXPECT_TRUE(archiefBijVersturen.contains("facturen.txt"));
    EXPECT_TRUE(archiefBijVersturen.contains("dag.txt"));

    ASSERT_EQ(mail.sent.size(), 1);
    const pel::mail::Message& m = mail.sent[0];
    EXPECT_EQ(m.subject, "Omzet/Factuurgegevens 15-03-2024");
    EXPECT_EQ(m.note, "Factuurgegevens  15-03-2024");
    EXPECT_FALSE(m.originator.has_value()) << "no sender address is set";
    EXPECT_EQ(m.recipients,
              QList<Recipient>({{RecipientClass::To, " hoofd@example.nl", "SMTP: hoofd@example.nl"}}));
    EXPECT_EQ(m.attachments, QList<pel::mail::Attachment>({{"c:\\Hoofd.arj", ""}}));

    EXPECT_EQ(ruvo(), QByteArray("[QUANDELIJN]\r\nQUANDELIJN=JA\r\nEMAILADRESHOOFD= hoofd@example.nl\r\n"
                                 "EMAILHOOFD=JA\r\n\r\n[SORVAK]\r\nSORVAK=NEE\r\n"));
}

// The sender setting gives the originator "Quandelijn"; an address that looks like an option is
// one recipient and adds no attachment.
TEST_F(EmailTest, AfzenderEnAdresAlsOptie) {
    pel::sys::IniFile(paden.programma + "/Ruvo.ini")
        .writeString("QUANDELIJN", kAfzenderSleutel, "filiaal@example.nl");
    pel::test::ScriptedDialogs dialogen;
    dialogen.expectMessage(kKopieren).expectMessage(kInpakken).expectMessage(kEinde);
    EXPECT_TRUE(verstuur("--attach=/etc/passwd"));
    ASSERT_EQ(mail.sent.size(), 1);
    EXPECT_EQ(mail.sent[0].originator,
              Recipient({RecipientClass::Originator, "Quandelijn", "SMTP:filiaal@example.nl"}));
    EXPECT_EQ(mail.sent[0].recipients,
              QList<Recipient>({{RecipientClass::To, "--attach=/etc/passwd", "SMTP:--attach=/etc/passwd"}}));
    EXPECT_EQ(mail.sent[0].attachments.size(), 1);
}

// A refused hand-off and a missing mail program show their code and the closing notice, store the
// address and leave EMAILHOOFD as it was.
TEST_F(EmailTest, MisluktVerzendenLaatEmailHoofdStaan) {
    {
        mail.answer = 3;
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectMessage(kKopieren)
            .expectMessage(kInpakken)
            .expectError("Error sending mail (3).")
            .expectMessage(kEinde);
        EXPECT_TRUE(verstuur("hoofd@example.nl"));
        EXPECT_EQ(ruvo("EMAILHOOFD"), "NEE");
        EXPECT_EQ(ruvo("EMAILADRESHOOFD"), "hoofd@example.nl");
    }
    {
        // The desktop's own hand-off, with no mail program on PATH.
        auto eigen = pel::mail::setMailService(nullptr);
        const QByteArray pad = qgetenv("PATH");
        // Only the archiver's own arj on PATH.
        const QString pad1 = sandbox.makeDir("pad");
        QFile::link(QStandardPaths::findExecutable("arj"), pad1 + "/arj");
        qputenv("PATH", pad1.toLocal8Bit());
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectMessage(kKopieren)
            .expectMessage(kInpakken)
            .expectError("Error sending mail (-1).")
            .expectMessage(kEinde);
        EXPECT_TRUE(verstuur("tweede@example.nl"));
        qputenv("PATH", pad);
        pel::mail::setMailService(std::move(eigen));
        EXPECT_EQ(ruvo("EMAILHOOFD"), "NEE");
        EXPECT_EQ(ruvo("EMAILADRESHOOFD"), "tweede@example.nl");
    }
    EXPECT_EQ(mail.sent.size(), 1);
}

// An empty address starts nothing; a batch that fails stops before the packing and the mail; an
// archiver that fails (no "ToMid") stops before the mail, the old archive gone. Nothing is written
// to "Ruvo.ini" and the window stays.
TEST_F(EmailTest, StoptZonderIetsTeVersturen) {
    {
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectMessage("Emailadres invullen a.u.b.!");
        QPointer<TEmailNaarHoofdkantoorForm> form = new TEmailNaarHoofdkantoorForm;
        form->show();
        QApplication::setActiveWindow(form);
        form->EmailEdit->clear();
        form->AfsluitenBitBtn->setFocus();
        form->EmailversturenBitBtn->click();
        ASSERT_FALSE(form.isNull());
        EXPECT_TRUE(form->EmailEdit->hasFocus());
        delete form.data();
        EXPECT_TRUE(drivers.journaal().isEmpty());
    }
    {
        drivers.scenario("[filtomid]\r\nexit = 1\r\n");
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectError("Het batchbestand " + batch +
                             " is geëindigd met foutcode 1; er is niets verstuurd.");
        EXPECT_FALSE(verstuur("hoofd@example.nl"));
        EXPECT_EQ(profielen(), QStringList({"filtomid"}));
        EXPECT_EQ(readAll(sandbox.driveC() + "/Hoofd.arj"), "oud archief");
    }
    {
        drivers.scenario("");
        QDir(map + "/ToMid").removeRecursively();
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectMessage(kKopieren).expectError(
            "Het inpakprogramma " + paden.basis +
            "\\bin\\arjl is geëindigd met foutcode 1; er is niets verstuurd.");
        EXPECT_FALSE(verstuur("hoofd@example.nl"));
        EXPECT_EQ(profielen(), QStringList({"filtomid", "filtomid", "arjl"}));
        EXPECT_FALSE(QFileInfo::exists(sandbox.driveC() + "/Hoofd.arj")) << "the old archive is not sent";
    }
    {
        QFile::remove(batch);
        pel::test::ScriptedDialogs dialogen;
        dialogen.expectError("Het batchbestand " + batch + " bestaat niet; er is niets verstuurd.");
        EXPECT_FALSE(verstuur("hoofd@example.nl"));
    }
    EXPECT_TRUE(mail.sent.isEmpty());
    EXPECT_EQ(ruvo(), kRuvoIni);
}

// The folder argument is quoted when it holds a blank, so it stays one argument.
TEST(EmailInpakken, MapMetSpatieBlijftEenArgument) {
    EXPECT_EQ(InpakParameters("/data/1\\ToMid"), "a -va -r -jm C:\\Hoofd.arj /data/1\\ToMid");
    EXPECT_EQ(InpakParameters("/mijn data/1\\ToMid"), "a -va -r -jm C:\\Hoofd.arj \"/mijn data/1\\ToMid\"");
    EXPECT_EQ(pel::sys::splitWindowsArguments(InpakParameters("/mijn data/1\\ToMid")),
              QStringList({"a", "-va", "-r", "-jm", "C:\\Hoofd.arj", "/mijn data/1\\ToMid"}));
}
