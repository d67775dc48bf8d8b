#pragma once
// A desktop that notes what it is asked to open or show instead of starting anything. It is the
// process's desktop service while it lives; the previous one comes back when it ends.
#include "platform/system/desktop.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace pel::test {

class RecordingDesktop {
public:
    RecordingDesktop() : previous_(pel::sys::setDesktopService(std::make_unique<Service>(*this))) {}
    ~RecordingDesktop() { pel::sys::setDesktopService(std::move(previous_)); }
    RecordingDesktop(const RecordingDesktop&) = delete;
    RecordingDesktop& operator=(const RecordingDesktop&) = delete;

    QList<QUrl> opened; // what openUrl was given
    QStringList shown;  // what showTextFile was given (host paths)
    bool answer = true; // what both return

private:
    class Service : public pel::sys::DesktopService {
    public:
        explicit Service(RecordingDesktop& owner) : owner_(owner) {}
        bool openUrl(const QUrl& url) override {
            owner_.opened << url;
            return owner_.answer;
        }
        bool showTextFile(const QString& hostPath) override {
            owner_.shown << hostPath;
            return owner_.answer;
        }

    private:
        RecordingDesktop& owner_;
    };

    std::unique_ptr<pel::sys::DesktopService> previous_;
};

} // namespace pel::test
