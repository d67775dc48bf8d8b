// The archivers of an installation: installed in the program's folder as "rar32" and "rar64" and in
// the base folder's "bin" as "arjl", it takes their command lines and writes and reads the ARJ
// format through Debian's arj (no free program writes RAR; the archive keeps the name it is given).
//
//   a [-switches] ARCHIVE FOLDER        packs the folder, its own name first in each entry
//   a [-switches] ARCHIVE FOLDER\*.*    packs what is in the folder
//   x [-switches] ARCHIVE TARGET\       unpacks into the target folder
//
// Paths may be Windows paths (mapped by the installation's drives) or host paths, relative ones
// to the working folder; the switches of the old archivers are accepted and add nothing (folders
// are always packed recursively, files replaced without asking); any other switch, or too few or
// too many names, ends with the usage on the error output. An archive is unpacked only when
// every entry stays inside the target folder as a plain file or folder: one absolute path, other
// drive, ".." or link refuses the whole archive before anything is written. It first lands in a
// folder of its own inside the target, is checked again there, and is then moved into place, so
// a failed unpack leaves the target as it was. On failure the program says why on its error
// output and ends with a non-zero code. With $TILLSIM_JOURNAL set every run is journaled as the
// substitute drivers journal theirs.
#include "tillsim/journal.h"
#include "arjkop.h"

#include "platform/system/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdio>

namespace {

struct Failure {
    QString message;
};

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

QString hostOf(const QString& path) {
    try {
        const QString host = pel::sys::PathMapper::instance().toHost(path);
        return QDir::isRelativePath(host) ? QDir::current().absoluteFilePath(host) : host;
    } catch (const pel::sys::PathError& e) {
        throw Failure{e.message()};
    }
}

QString arjProgram() {
    const QString arj = QStandardPaths::findExecutable(QStringLiteral("arj"));
    if (arj.isEmpty())
        throw Failure{QStringLiteral("het programma arj is niet geïnstalleerd")};
    return arj;
}

// Runs arj; its own output is shown only when it fails.
void runArj(const QStringList& arguments, const QString& workDir) {
    QProcess arj;
    arj.setProgram(arjProgram());
    arj.setArguments(arguments);
    arj.setWorkingDirectory(workDir);
    arj.setProcessChannelMode(QProcess::MergedChannels);
    arj.setStandardInputFile(QProcess::nullDevice());
    arj.start();
    if (!arj.waitForStarted(10000))
        throw Failure{QStringLiteral("arj kan niet worden gestart: %1").arg(arj.errorString())};
    arj.waitForFinished(-1);
    if (arj.exitStatus() != QProcess::NormalExit || arj.exitCode() != 0) {
        std::fprintf(stderr, "%s", arj.readAll().constData());
        throw Failure{QStringLiteral("arj is geëindigd met code %1").arg(arj.exitCode())};
    }
}

void pack(const QString& archiveArg, const QString& sourceArg) {
    QString source = sourceArg;
    bool contents = false;
    for (const QString& wildcard : {QStringLiteral("\\*.*"), QStringLiteral("/*.*"), QStringLiteral("\\*"),
                                    QStringLiteral("/*")})
        if (source.endsWith(wildcard)) {
            source.chop(wildcard.size());
            contents = true;
            break;
        }
    const QString folder = hostOf(source.isEmpty() ? QStringLiteral("/") : source);
    const QFileInfo info(folder);
    if (!info.isDir())
        throw Failure{QStringLiteral("de map %1 bestaat niet").arg(sourceArg)};
    const QString archive = hostOf(archiveArg);
    if (!QFileInfo(QFileInfo(archive).absolutePath()).isDir())
        throw Failure{QStringLiteral("de map van het archief %1 bestaat niet").arg(archiveArg)};
    // -r: recursive; -y: yes to every question; -i: no progress display.
    if (contents)
        runArj({"a", "-r", "-y", "-i", archive, "*"}, info.absoluteFilePath());
    else
        runArj({"a", "-r", "-y", "-i", archive, info.fileName()}, info.absolutePath());
    if (!QFileInfo(archive).isFile())
        throw Failure{QStringLiteral("arj heeft geen archief %1 geschreven").arg(archiveArg)};
}

// After the unpack into the staging folder: only plain files (one link each) and folders.
void checkUnpacked(const QString& staging) {
    QDirIterator it(staging, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            throw Failure{QStringLiteral("%1 kan niet worden gelezen").arg(path)};
        if (S_ISDIR(st.st_mode))
            continue;
        if (!S_ISREG(st.st_mode) || st.st_nlink != 1)
            throw Failure{QStringLiteral("het archief bevat een koppeling of bijzonder bestand: %1")
                              .arg(QDir(staging).relativeFilePath(path))};
    }
}

void moveIntoPlace(const QString& staging, const QString& targetArg) {
    QDirIterator it(staging, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        QString relative = QDir(staging).relativeFilePath(from);
        QString target = targetArg;
        if (!target.endsWith(u'\\') && !target.endsWith(u'/'))
            target += pel::sys::PathMapper::hasDriveLetter(target) ? u'\\' : u'/';
        // Each component is found without regard to case, as the tables' folders are.
        const QString to = hostOf(target + relative.replace(u'/', u'\\'));
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
            continue;
        // Another file system: copy beside the target, then replace it in one step.
        const QString beside = to + QStringLiteral(".arjl-nieuw");
        QFile::remove(beside);
        if (!QFile::copy(from, beside) ||
            ::rename(QFile::encodeName(beside).constData(), QFile::encodeName(to).constData()) != 0) {
            QFile::remove(beside);
            throw Failure{QStringLiteral("%1 kan niet worden geschreven").arg(to)};
        }
    }
}

void unpack(const QString& archiveArg, const QString& targetArg) {
    const QString archive = hostOf(archiveArg);
    if (!QFileInfo(archive).isFile())
        throw Failure{QStringLiteral("het archief %1 bestaat niet").arg(archiveArg)};
    const archiver::ArjArchive headers = archiver::readArjHeaders(archive);
    if (!headers.valid)
        throw Failure{QStringLiteral("%1 is geen bruikbaar ARJ-archief: %2").arg(archiveArg, headers.error)};
    for (const archiver::ArjEntry& e : headers.entries)
        if (const QString why = archiver::unsafeEntry(e); !why.isEmpty())
            throw Failure{QStringLiteral("het archief wordt niet uitgepakt: \"%1\" is %2").arg(e.name, why)};
    const QString target = hostOf(targetArg);
    if (!QFileInfo(target).isDir())
        throw Failure{QStringLiteral("de doelmap %1 bestaat niet").arg(targetArg)};
    QTemporaryDir staging(QDir(target).filePath(QStringLiteral(".arjl-XXXXXX")));
    if (!staging.isValid())
        throw Failure{QStringLiteral("in %1 kan niet worden geschreven").arg(targetArg)};
    runArj({"x", "-y", "-i", archive, staging.path() + u'/'}, staging.path());
    checkUnpacked(staging.path());
    moveIntoPlace(staging.path(), targetArg);
}

// The switches of the command lines that the programs give; they change nothing here (see above).
bool knownSwitch(const QString& option) {
    static const QStringList known{QStringLiteral("-r"),   QStringLiteral("-y"),   QStringLiteral("-v"),
                                   QStringLiteral("-va"),  QStringLiteral("-hf2"), QStringLiteral("-jm"),
                                   QStringLiteral("-jyno")};
    return known.contains(option, Qt::CaseInsensitive);
}

QString usage() {
    return QStringLiteral("gebruik: a [-r] [-va] [-jm] [-y] ARCHIEF MAP | a [...] ARCHIEF MAP\\*.* | "
                          "x [-v] [-hf2] [-jyno] [-y] ARCHIEF DOELMAP");
}

void journal(const QStringList& argv) {
    const QString folder = qEnvironmentVariable("TILLSIM_JOURNAL");
    if (folder.isEmpty())
        return;
    const QString name = QFileInfo(argv.value(0)).fileName();
    tillsim::Journal j(folder, name.toLower());
    QJsonObject record;
    record.insert("profile", name.toLower());
    record.insert("program", argv.value(0));
    record.insert("arguments", QJsonArray::fromStringList(argv.mid(1)));
    record.insert("workingFolder", QDir::currentPath());
    j.append(record);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList all;
    for (int i = 0; i < argc; ++i)
        all << QString::fromLocal8Bit(argv[i]);
    journal(all);
    QStringList args = all.mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst().toLower();
    QStringList operands;
    QString unknown;
    for (const QString& a : args)
        if (!a.startsWith(u'-'))
            operands << a;
        else if (unknown.isEmpty() && !knownSwitch(a))
            unknown = a;
    try {
        if (!unknown.isEmpty())
            throw Failure{QStringLiteral("onbekende optie %1\n").arg(unknown) + usage()};
        if (command == QLatin1String("a") && operands.size() == 2)
            pack(operands[0], operands[1]);
        else if (command == QLatin1String("x") && operands.size() == 2)
            unpack(operands[0], operands[1]);
        else
            throw Failure{usage()};
    } catch (const Failure& f) {
        say(QFileInfo(all.value(0)).fileName() + QStringLiteral(": ") + f.message);
        return 1;
    }
    return 0;
}
