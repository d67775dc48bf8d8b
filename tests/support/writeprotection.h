#pragma once
// Tests run as root, and root writes where the permission bits forbid it. While a
// HonourWriteProtection lives, the calling thread gives up the capability that overrides them (it
// stays permitted and comes back at the end), so that a write-protected file or folder is
// write-protected for the test as for any user. For a process that is not root it changes nothing.
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pel::test {

class HonourWriteProtection {
public:
    HonourWriteProtection() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0; // this thread
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct without[2] = {saved_[0], saved_[1]};
        without[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        active_ = ::syscall(SYS_capset, &header_, without) == 0;
    }
    ~HonourWriteProtection() {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    HonourWriteProtection(const HonourWriteProtection&) = delete;
    HonourWriteProtection& operator=(const HonourWriteProtection&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// Takes the write permission from a file or folder while it lives and gives it back at the end.
class WriteProtected {
public:
    explicit WriteProtected(const QString& path) : path_(path), before_(QFile::permissions(path)) {
        QFile::setPermissions(path, before_ & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                QFileDevice::WriteGroup | QFileDevice::WriteOther));
    }
    ~WriteProtected() { QFile::setPermissions(path_, before_); }
    WriteProtected(const WriteProtected&) = delete;
    WriteProtected& operator=(const WriteProtected&) = delete;

private:
    QString path_;
    QFileDevice::Permissions before_;
};

} // namespace pel::test
