#pragma once
// Handing a message to the user's mail program, which shows it prepared for the user to send (the
// program does not send anything itself). The message is described as the old mail interface took
// it: a subject, a note text, an originator and recipients with a name and an address
// ("SMTP:office@example.nl"), and attachments by path (Windows or host path).
//
// The built-in hand-off is the desktop's mail program through xdg-email, waited for while the
// event loop runs. It hands over the subject, the note text, the To recipients' addresses and the
// attachments; xdg-email takes no originator and no display names, so the mail program sends from
// its own account. Every recipient address goes inside one mailto: URI, percent-encoded, so an
// address can add no option, header, recipient or attachment; no shell sees any of it.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace pel::mail {

enum class RecipientClass { Originator = 0, To = 1 };

struct Recipient {
    RecipientClass kind = RecipientClass::To;
    QString name;
    QString address; // as the old interface took it, "SMTP:" in front
    bool operator==(const Recipient&) const = default;
};

struct Attachment {
    QString path;     // Windows or host path
    QString fileName; // name to show; empty: the file's own
    bool operator==(const Attachment&) const = default;
};

struct Message {
    QString subject;
    QString note;
    std::optional<Recipient> originator;
    QList<Recipient> recipients;
    QList<Attachment> attachments;
    bool operator==(const Message&) const = default;
};

// The result when no mail program can be reached; otherwise a hand-off gives its program's own
// code (0: handed over).
constexpr int kNoMailProgram = -1;

class MailService {
public:
    virtual ~MailService() = default;
    virtual int send(const Message& message) = 0;
};

// The current hand-off (the desktop's until replaced).
MailService& mailService();
// Installs a hand-off and returns the one it replaces (nullptr for the built-in one).
std::unique_ptr<MailService> setMailService(std::unique_ptr<MailService> service);
// mailService().send(message).
int sendMail(const Message& message);

// The built-in hand-off's parts, for its tests.
// The address without its "SMTP:" (any case), percent-encoded for a mailto: URI ("@" kept).
QString mailtoAddress(const QString& address);
// xdg-email's arguments for the message; attachments mapped to host paths. False (and error set)
// when an attachment's path cannot be mapped.
bool desktopMailArguments(const Message& message, QStringList& arguments, QString& error);
// The program the built-in hand-off starts: "xdg-email" found on PATH, empty when there is none.
QString desktopMailProgram();

} // namespace pel::mail
