// The hand-off to the desktop's mail program: xdg-email is a fake of the test's own on PATH that
// writes down its arguments and ends with a chosen code.
#include "platform/mail/mail.h"
#include "platform/system/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using pel::mail::Message;
using pel::mail::Recipient;
using pel::mail::RecipientClass;

namespace {

class MailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oudPad = qgetenv("PATH");
        pel::sys::PathMapper::instance().setDrive(u'C', dir.filePath("C"));
        QDir().mkpath(dir.filePath("C"));
        QFile bijlage(dir.filePath("C/Hoofd.arj"));
        ASSERT_TRUE(bijlage.open(QIODevice::WriteOnly));
    }
    void TearDown() override {
        qputenv("PATH", oudPad);
        pel::sys::PathMapper::instance().reload();
    }
    // A fake xdg-email that ends with `code`, alone on PATH.
    void nepProgramma(int code) {
        QDir().mkpath(dir.filePath("bin"));
        const QString pad = dir.filePath("bin/xdg-email");
        QFile f(pad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\nexit %2\n")
                    .arg(dir.filePath("argumenten"))
                    .arg(code)
                    .toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        qputenv("PATH", dir.filePath("bin").toLocal8Bit());
    }
    QStringList argumenten() const {
        QFile f(dir.filePath("argumenten"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList r = QString::fromUtf8(f.readAll()).split(QChar(0));
        r.removeLast();
        return r;
    }
    Message bericht(const QString& adres) const {
        Message m;
        m.subject = "Omzet/Factuurgegevens 15-03-2024";
        m.note = "Factuurgegevens  15-03-2024";
        m.originator = Recipient{RecipientClass::Originator, "Quandelijn", "SMTP:filiaal@example.nl"};
        m.recipients << Recipient{RecipientClass::To, adres, "SMTP:" + adres};
        m.attachments << pel::mail::Attachment{"c:\\Hoofd.arj", {}};
        return m;
    }

    QTemporaryDir dir;
    QByteArray oudPad;
};

} // namespace

// The message reaches the mail program whole: subject, note, the attachment as a host path and the
// recipient in one mailto: URI; its exit code is the result.
TEST_F(MailTest, GeeftBerichtAanMailprogramma) {
    nepProgramma(0);
    EXPECT_EQ(pel::mail::sendMail(bericht("hoofd@example.nl")), 0);
    EXPECT_EQ(argumenten(), QStringList({"--utf8", "--subject", "Omzet/Factuurgegevens 15-03-2024", "--body",
                                         "Factuurgegevens  15-03-2024", "--attach",
                                         dir.filePath("C/Hoofd.arj"), "mailto:hoofd@example.nl"}));
    nepProgramma(3);
    EXPECT_EQ(pel::mail::sendMail(bericht("hoofd@example.nl")), 3);
}

// Whatever the address holds, it stays one recipient inside the URI: no option, header, further
// recipient or attachment.
TEST_F(MailTest, AdresBlijftEenOntvanger) {
    const struct {
        QString adres;
        QString uri;
    } gevallen[] = {
        {"--attach=/etc/passwd", "mailto:--attach%3D%2Fetc%2Fpasswd"},
        {" hoofd@example.nl", "mailto:%20hoofd@example.nl"},
        {"a@b.nl?attach=/etc/passwd", "mailto:a@b.nl%3Fattach%3D%2Fetc%2Fpasswd"},
        {"a@b.nl&body=x", "mailto:a@b.nl%26body%3Dx"},
        {"a@b.nl,c@d.nl", "mailto:a@b.nl%2Cc@d.nl"},
        {"a@b.nl\r\nBcc: c@d.nl", "mailto:a@b.nl%0D%0ABcc%3A%20c@d.nl"},
        {"50%@b.nl", "mailto:50%25@b.nl"},
    };
    nepProgramma(0);
    for (const auto& g : gevallen) {
        EXPECT_EQ(pel::mail::sendMail(bericht(g.adres)), 0);
        const QStringList a = argumenten();
        ASSERT_FALSE(a.isEmpty());
        EXPECT_EQ(a.last(), g.uri) << g.adres.toStdString();
        EXPECT_EQ(a.count("--attach"), 1) << g.adres.toStdString();
        EXPECT_EQ(a.size(), 8) << g.adres.toStdString();
    }
}

// No mail program on PATH gives -1; a message without recipients or attachment hands over no URI
// and no attachment; an attachment on a drive that is not mapped is not handed over.
TEST_F(MailTest, GeenMailprogrammaEnLegeDelen) {
    qputenv("PATH", dir.filePath("leeg").toLocal8Bit());
    EXPECT_EQ(pel::mail::sendMail(bericht("hoofd@example.nl")), pel::mail::kNoMailProgram);

    nepProgramma(0);
    Message m;
    m.subject = "Onderwerp";
    EXPECT_EQ(pel::mail::sendMail(m), 0);
    EXPECT_EQ(argumenten(), QStringList({"--utf8", "--subject", "Onderwerp"}));

    m.attachments << pel::mail::Attachment{"Q:\\Hoofd.arj", {}};
    QFile::remove(dir.filePath("argumenten"));
    EXPECT_EQ(pel::mail::sendMail(m), 2);
    EXPECT_TRUE(argumenten().isEmpty());
}
