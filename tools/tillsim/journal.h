#pragma once
// The record of every run, so tests can assert what the system sent: one JSON line per run in
// <folder>/journal.jsonl, and a byte copy of each input file as <folder>/<run>-<file name>.
// The folder is locked from counting to appending, so drivers started side by side get distinct
// run numbers.
#include <QJsonObject>
#include <QLockFile>
#include <QString>
#include <memory>

namespace tillsim {

class Journal {
public:
    // An empty folder keeps no journal (every run is run 1).
    explicit Journal(const QString& folder, const QString& profileKey);

    int run() const { return run_; }
    int profileRun() const { return profileRun_; }

    // Copies the input file into the journal and returns the copy's file name (empty without journal).
    QString copyInput(const QString& hostPath) const;
    // Appends the record (with "run" and "profileRun" added) and releases the lock.
    void append(QJsonObject record);

private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    int run_ = 1;
    int profileRun_ = 1;
};

} // namespace tillsim
