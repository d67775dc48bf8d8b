#pragma once
// The folder walk that the database tools and the main window use to visit (and delete) every file
// of a folder tree.
#include <QString>
#include <QVariant>

#include <functional>

// The attributes a visited file is reported with, as the old system numbered them.
enum TBestandAttribuut : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faArchive = 0x20,
};

// Gets the walk's value, the file's folder (ending in "\") and its name and attributes; false
// stops the whole walk.
using TBestandGevonden =
    std::function<bool(const QVariant& waarde, const QString& map, const QString& naam, int attributen)>;

// Visits every file matching the mask (empty: "*.*"; several masks separated by ";", without regard
// to case) in the folder (empty: the current folder; a Windows or host path, given a closing "\"
// when it lacks one) and in all its sub-folders, depth first: the files of a folder, in name order,
// before its sub-folders. Folders themselves are not visited, and a link to a folder is not
// followed, so the walk never leaves the tree. The folder handed to the callback is the given one
// with the sub-folders' names after it, each ending in "\". Returns false when the callback stopped
// the walk.
bool BestandenDoorlopen(const QString& map, const QString& masker, const TBestandGevonden& gevonden,
                        const QVariant& waarde = {});
