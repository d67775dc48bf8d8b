#pragma once
// A mail hand-off that notes every message instead of handing it to a mail program, and answers
// with the code the test sets. It is the process's hand-off while it lives; the previous one comes
// back when it ends. Header only; tests that use it link pelmora_mail.
#include "platform/mail/mail.h"

#include <QList>

#include <functional>
#include <memory>

namespace pel::test {

class RecordingMail {
public:
    RecordingMail() : previous_(pel::mail::setMailService(std::make_unique<Service>(*this))) {}
    ~RecordingMail() { pel::mail::setMailService(std::move(previous_)); }
    RecordingMail(const RecordingMail&) = delete;
    RecordingMail& operator=(const RecordingMail&) = delete;

    QList<pel::mail::Message> sent;                        // every message handed over
    int answer = 0;                                        // what each hand-off returns
    std::function<void(const pel::mail::Message&)> onSend; // runs at the hand-off (to look at files then)

private:
    class Service : public pel::mail::MailService {
    public:
        explicit Service(RecordingMail& owner) : owner_(owner) {}
        int send(const pel::mail::Message& message) override {
            owner_.sent << message;
            if (owner_.onSend)
                owner_.onSend(message);
            return owner_.answer;
        }

    private:
        RecordingMail& owner_;
    };

    std::unique_ptr<pel::mail::MailService> previous_;
};

} // namespace pel::test
