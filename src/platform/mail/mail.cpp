#include "platform/mail/mail.h"

#include "platform/system/paths.h"
#include "platform/system/program.h"
#include "platform/text/systemerrors.h"

#include <QDebug>
#include <QProcess>
#include <QStandardPaths>

namespace pel::mail {

namespace {

class DesktopMail : public MailService {
public:
    int send(const Message& message) override {
        const QString program = desktopMailProgram();
        if (program.isEmpty()) {
            qWarning().noquote() << QStringLiteral("Geen mailprogramma: xdg-email is niet gevonden");
            return kNoMailProgram;
        }
        QStringList arguments;
        QString error;
        if (!desktopMailArguments(message, arguments, error)) {
            qWarning().noquote() << error;
            // what the mail program itself answers for an attachment it cannot find
            return 2;
        }
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted(10000)) {
            qWarning().noquote()
                << QStringLiteral("%1 kan niet worden gestart: %2").arg(program, pel::text::processErrorText(process));
            return kNoMailProgram;
        }
        // The old interface's compose dialog was modal too: wait, but keep the windows painted.
        pel::sys::waitUntil([&] { return process.state() == QProcess::NotRunning; }, -1);
        if (process.exitStatus() != QProcess::NormalExit) {
            qWarning().noquote() << QStringLiteral("%1 is afgebroken").arg(program);
            return kNoMailProgram;
        }
        return process.exitCode();
    }
};

std::unique_ptr<MailService>& installed() {
    static std::unique_ptr<MailService> service;
    return service;
}

} // namespace

MailService& mailService() {
    static DesktopMail builtIn;
    return installed() ? *installed() : builtIn;
}

std::unique_ptr<MailService> setMailService(std::unique_ptr<MailService> service) {
    std::unique_ptr<MailService> previous = std::move(installed());
    installed() = std::move(service);
    return previous;
}

int sendMail(const Message& message) {
    return mailService().send(message);
}

QString mailtoAddress(const QString& address) {
    QString bare = address;
    if (bare.startsWith(QLatin1String("SMTP:"), Qt::CaseInsensitive))
        bare = bare.mid(5);
    // Only the unreserved characters and "@" stay as they are: ",", "?", "&", "%", blanks and line
    // breaks would otherwise add recipients or headers to the URI.
    return QString::fromLatin1(bare.toUtf8().toPercentEncoding("@"));
}

bool desktopMailArguments(const Message& message, QStringList& arguments, QString& error) {
    arguments.clear();
    arguments << QStringLiteral("--utf8");
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.note.isEmpty())
        arguments << QStringLiteral("--body") << message.note;
    for (const Attachment& a : message.attachments) {
        try {
            arguments << QStringLiteral("--attach") << pel::sys::PathMapper::instance().toHost(a.path);
        } catch (const pel::sys::PathError& e) {
            error = QStringLiteral("Bijlage %1: %2").arg(a.path, e.message());
            return false;
        }
    }
    QStringList to;
    for (const Recipient& r : message.recipients)
        if (r.kind == RecipientClass::To)
            to << mailtoAddress(r.address);
    // One URI that begins with "mailto:", so no address is ever read as an option.
    if (!to.isEmpty())
        arguments << QStringLiteral("mailto:") + to.join(u',');
    return true;
}

QString desktopMailProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

} // namespace pel::mail
