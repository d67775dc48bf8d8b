#pragma once
// One running copy per key and user. The first start becomes the primary and listens; a later
// start tells the primary (which emits activationRequested(), so it can bring its window
// forward) and learns that it should end. The decision is taken under an exclusive file lock,
// so two starts at the same moment cannot both become primary.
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
    QLocalServer server_;
    int decided_ = -1; // -1 not yet, 0 secondary, 1 primary
};

} // namespace pel::sys
