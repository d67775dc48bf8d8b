/*
 * Three list widgets let the user walk the host's folders by drive. A drive picked in the combo
 * goes to the linked folder list through setDirectory(), and the list's directoryChanged signal
 * comes back to set the drive that holds the new folder. The folder list rebuilds its rows from
 * root_ and directory_ in fill(). The file list is not wired to the others here and gets its
 * folder through its own setDirectory().
 */
#include "platform/widgets/folderchooser.h"

#include "platform/system/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace pel::ui {
namespace {
constexpr int kPathRole = Qt::UserRole + 1;

QString clean(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// The slash is added before comparing so that "/data2" does not count as inside "/data"; "/" is
// handled apart because "//" would match no clean path.
bool inside(const QString& folder, const QString& root) {
    if (root == u"/")
        return folder.startsWith(u'/');
    return folder == root || folder.startsWith(root + u'/');
}
} // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    refresh();
    // textActivated fires only for a choice by the user, so setDrive() called from
    // directoryChanged does not send the list back to the drive's top folder.
    connect(this, &QComboBox::textActivated, this, [this](const QString& d) {
        if (dirList_)
            dirList_->setDirectory(driveFolder(d));
        emit driveChanged(d);
    });
}

void DriveComboBox::refresh() {
    // The choice is kept by its text, as clear() drops it; when that drive is gone, the first
    // entry stays current.
    const QString current = currentText();
    clear();
    for (const QString& d : pel::sys::PathMapper::instance().drives())
        addItem(d.toUpper());
    addItem(QStringLiteral("/"));
    if (!current.isEmpty())
        setDrive(current);
}

QString DriveComboBox::driveFolder(const QString& drive) const {
    if (drive.size() >= 1 && drive != u"/") {
        const QString f = pel::sys::PathMapper::instance().driveFolder(drive[0].toUpper());
        if (!f.isEmpty())
            return clean(f);
    }
    return QStringLiteral("/");
}

QString DriveComboBox::driveOf(const QString& hostFolder) const {
    const QString f = clean(hostFolder);
    QString best = QStringLiteral("/");
    qsizetype bestLength = 0;
    for (const QString& d : pel::sys::PathMapper::instance().drives()) {
        const QString root = driveFolder(d);
        // With C: at /srv/c and D: at /srv/c/data, the folder /srv/c/data/x gives D:, the longer
        // root. A drive mapped to "/" is passed over, so its folders report "/".
        if (root != u"/" && inside(f, root) && root.size() > bestLength) {
            best = d.toUpper();
            bestLength = root.size();
        }
    }
    return best;
}

void DriveComboBox::setDrive(const QString& drive) {
    const int i = findText(drive.toUpper());
    if (i >= 0)
        setCurrentIndex(i);
}

void DriveComboBox::setDirList(DirectoryListBox* list) {
    dirList_ = list;
    if (!list)
        return;
    connect(list, &DirectoryListBox::directoryChanged, this,
            [this](const QString& folder) { setDrive(driveOf(folder)); });
}

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openRow(row(item)); });
}

bool DirectoryListBox::setDirectory(const QString& folder) {
    QString host;
    try {
        host = pel::sys::hostPath(folder);
    } catch (const std::exception&) {
        return false;
    }
    // No member has changed up to here, so a refused folder leaves the old list and root in place.
    if (!QFileInfo(host).isDir())
        return false;
    host = clean(host);
    // The path is shown from the drive that holds the folder: the longest drive folder around it,
    // else the host root.
    QString best = QStringLiteral("/");
    for (const QString& d : pel::sys::PathMapper::instance().drives()) {
        const QString r = clean(pel::sys::PathMapper::instance().driveFolder(d[0]));
        if (inside(host, r) && r.size() > best.size())
            best = r;
    }
    root_ = best;
    const bool changed = host != directory_;
    directory_ = host;
    fill();
    if (changed)
        emit directoryChanged(directory_);
    return true;
}

void DirectoryListBox::fill() {
    clear();
    // The path from the root down, each step indented one level further.
    QStringList chain;
    // For root /srv/c and directory /srv/c/data/x the climb gives x, data, /srv/c, and prepending
    // turns it round. The test for "/" ends the loop if root_ is not met.
    for (QString p = directory_;; p = clean(p + QStringLiteral("/.."))) {
        chain.prepend(p);
        if (p == root_ || p == u"/")
            break;
    }
    int depth = 0;
    for (const QString& p : chain) {
        const QString name = depth == 0 ? p : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, this);
        item->setData(kPathRole, p);
        ++depth;
    }
    // Done before the sub-folders are added, while the last row is still the current folder.
    setCurrentRow(count() - 1);
    QStringList subs =
        QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + s, this);
        item->setData(kPathRole, clean(directory_ + u'/' + s));
    }
}

void DirectoryListBox::openRow(int r) {
    // The path is copied out of the item first, because setDirectory() clears the list and deletes
    // the item. Row -1 has no item and does nothing.
    if (QListWidgetItem* i = item(r))
        setDirectory(i->data(kPathRole).toString());
}

void DirectoryListBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        openRow(currentRow());
        return;
    }
    QListWidget::keyPressEvent(e);
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

void FileListBox::setMask(const QString& mask) {
    mask_ = mask.isEmpty() ? QStringLiteral("*.*") : mask;
    refresh();
}

void FileListBox::setDirectory(const QString& folder) {
    directory_ = folder;
    refresh();
}

void FileListBox::refresh() {
    clear();
    // An empty path would make QDir read the program's working directory.
    if (directory_.isEmpty())
        return;
    QStringList patterns = mask_.split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
        p = p.trimmed();
        // To Qt "*.*" asks for a dot in the name; as "*" it also lists files without an extension.
        if (p == u"*.*")
            p = QStringLiteral("*");
    }
    QDir dir(directory_);
    dir.setNameFilters(patterns);
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // QDir's name filters ignore case already (its default), so "Kassa.DB" matches "*.db".
    for (const QString& f : dir.entryList())
        addItem(f);
}

QString FileListBox::fileName(int r) const {
    const QListWidgetItem* i = item(r);
    return i ? i->text() : QString();
}

QString FileListBox::filePath(int r) const {
    const QString n = fileName(r);
    return n.isEmpty() ? QString() : directory_ + u'/' + n;
}

QStringList FileListBox::selectedFileNames() const {
    QStringList names;
    for (int r = 0; r < count(); ++r)
        if (item(r)->isSelected())
            names << item(r)->text();
    return names;
}

} // namespace pel::ui
