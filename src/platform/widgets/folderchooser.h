#pragma once
// The drive-and-folder chooser of the table browser, and the file list that follows it.
//
// DriveComboBox lists the mapped drive letters ("C:", upper case) and the host root "/"; choosing
// one moves the folder list to that drive's folder. DirectoryListBox shows the path from the
// drive's root down to the current folder, then the current folder's sub-folders (sorted without
// regard to case); a double click or Enter on an entry opens it. FileListBox lists the files of a
// folder that match a mask such as "*.db;*.dbf" (without regard to case), sorted.
#include <QComboBox>
#include <QListWidget>

namespace pel::ui {

class DirectoryListBox;

class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);
    void refresh(); // the drives again from the path mapper
    // The drive of a host folder: "C:" when it lies in C's folder, "/" otherwise.
    QString driveOf(const QString& hostFolder) const;
    QString drive() const { return currentText(); }
    void setDrive(const QString& drive);
    // The host folder of a drive entry.
    QString driveFolder(const QString& drive) const;
    void setDirList(DirectoryListBox* list);

signals:
    void driveChanged(const QString& drive);

private:
    DirectoryListBox* dirList_ = nullptr;
};

class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);
    // Host path or Windows path ("C:\Data"); a folder that does not exist is refused (false).
    bool setDirectory(const QString& folder);
    QString directory() const { return directory_; }
    // The top of the path shown: the drive folder that holds the directory, or "/".
    QString root() const { return root_; }
    // Opens the entry in the given row.
    void openRow(int row);

signals:
    void directoryChanged(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    QString root_ = QStringLiteral("/");
    QString directory_;
};

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
    void setMask(const QString& mask); // "*.db;*.dbf"
    QString mask() const { return mask_; }
    void setDirectory(const QString& folder);
    QString directory() const { return directory_; }
    void refresh();
    QString fileName(int row) const;       // the name as it is on disk
    QString filePath(int row) const;       // directory + "/" + name
    QStringList selectedFileNames() const; // in list order

private:
    QString mask_ = QStringLiteral("*.*");
    QString directory_;
};

} // namespace pel::ui
