#include "journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <stdexcept>

namespace tillsim {

namespace {
[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}
} // namespace

Journal::Journal(const QString& folder, const QString& profileKey) : folder_(folder) {
    if (folder_.isEmpty())
        return;
    if (!QDir().mkpath(folder_))
        fail(QString("journal folder %1 cannot be made").arg(folder_));
    lock_ = std::make_unique<QLockFile>(folder_ + "/journal.lock");
    lock_->setStaleLockTime(30000);
    if (!lock_->tryLock(30000))
        fail(QString("journal %1 stays locked").arg(folder_));
    QFile file(folder_ + "/journal.jsonl");
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        fail(QString("journal %1 cannot be read: %2").arg(file.fileName(), file.errorString()));
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        ++run_;
        if (QJsonDocument::fromJson(line).object().value("profile").toString() == profileKey)
            ++profileRun_;
    }
}

QString Journal::copyInput(const QString& hostPath) const {
    if (folder_.isEmpty())
        return {};
    const QString name = QString::number(run_) + "-" + QFileInfo(hostPath).fileName();
    const QString target = folder_ + "/" + name;
    QFile::remove(target);
    if (!QFile::copy(hostPath, target))
        fail(QString("input %1 cannot be copied into the journal").arg(hostPath));
    return name;
}

void Journal::append(QJsonObject record) {
    if (folder_.isEmpty())
        return;
    record.insert("run", run_);
    record.insert("profileRun", profileRun_);
    QFile file(folder_ + "/journal.jsonl");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
        file.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + "\n") < 0)
        fail(QString("journal %1 cannot be written: %2").arg(file.fileName(), file.errorString()));
    file.close();
    lock_.reset();
}

} // namespace tillsim
