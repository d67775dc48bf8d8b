#pragma once
// One running copy per key and user. The first start becomes the primary and listens; a later
// start tells the primary (which emits activationRequested(), so it can bring its window
// forward) and learns that it should end. The decision is taken under an exclusive file lock,
// so two starts at the same moment cannot both become primary.
//
// The socket and the lock lie in a folder of the user's that no one else can write: the session's
// runtime folder, else "pelmora-<uid>" in the temporary folder, made with mode 0700. A folder or
// socket that is a link, belongs to another user or that others can write is not trusted: the
// start goes on as the primary (without the check when the folder fails) and the log says why.
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace pel::sys {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides once, on the first call; later calls give the same answer.
    bool isPrimary();

signals:
    void activationRequested();

private:
    QString key_;
    QString socketName_;
    QString lockPath_;
    QString untrusted_; // why no folder could be trusted
    QLocalServer server_;
    int decided_ = -1; // -1 not yet, 0 secondary, 1 primary
};

} // namespace pel::sys
