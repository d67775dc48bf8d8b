#pragma once
// The window title of a running driver, as the system's title registry reads it: a file
// "<pid>.title" in the registry folder holding the title in UTF-8 on one line, there exactly
// while the driver runs. Where the system layer is built its TitleRegistration does this.
#include <QString>

namespace tillsim {

class TitleFile {
public:
    // An empty folder registers nothing.
    TitleFile(const QString& registryFolder, const QString& title);
    ~TitleFile();
    TitleFile(const TitleFile&) = delete;
    TitleFile& operator=(const TitleFile&) = delete;

    QString path() const { return path_; }

private:
    QString path_;
};

} // namespace tillsim
