/*
 * Announces the running process by a file named after its process id and takes it away again when
 * the object is destroyed. The path is remembered only once the file is in place, so an object
 * that registered nothing removes nothing.
 */
#include "titlefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <stdexcept>

namespace tillsim {

TitleFile::TitleFile(const QString& registryFolder, const QString& title) {
    if (registryFolder.isEmpty())
        return;
    QDir().mkpath(registryFolder);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString target = registryFolder + "/" + pid + ".title";
    // Written aside and renamed, so a reader never sees half a title; the aside name does not
    // end in ".title".
    const QString aside = registryFolder + "/." + pid + ".title.new";
    QFile file(aside);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QString(title).replace('\r', ' ').replace('\n', ' ').toUtf8() + '\n') < 0)
        throw std::runtime_error(
            QString("title registry %1 cannot be written").arg(registryFolder).toStdString());
    file.close();
    // QFile::rename does not overwrite, so a file left under the same process id must go first.
    // The close above has already flushed the title to disk.
    QFile::remove(target);
    if (!QFile::rename(aside, target))
        throw std::runtime_error(
            QString("title registry %1 cannot be written").arg(registryFolder).toStdString());
    path_ = target;
}

TitleFile::~TitleFile() {
    if (!path_.isEmpty())
        QFile::remove(path_);
}

} // namespace tillsim
