// The direction of the libraries, read from the sources: every #include of src/ and tools/ may only
// reach its own folder or a folder that its folder stands on. Links go one way only:
//   platform <- core <- export <- import <- reports <- masterdata <- app/pelmora
// where the chain is an upper bound: reports read the day tables, not the readers, so reports and
// masterdata do not reach import (only the main window does);
// and inside the platform text <- system, text <- db <- widgets <- report (widgets and report also
// use the system services; image, net and mail stand on text and system only). Tabelkijk and the
// substitute drivers and the table rebuilder Tabelherstel stand on the platform only; the
// installation tool on core.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Each folder with the folders it stands on directly; what those stand on follows.
const QHash<QString, QStringList>& rule() {
    static const QHash<QString, QStringList> r{
        {"platform/text", {}},
        {"platform/system", {"platform/text"}},
        {"platform/db", {"platform/text"}},
        {"platform/widgets", {"platform/db", "platform/system"}},
        {"platform/report", {"platform/widgets"}},
        {"platform/image", {"platform/text", "platform/system"}},
        {"platform/net", {"platform/text", "platform/system"}},
        {"platform/mail", {"platform/text", "platform/system"}},
        {"platform", {"platform/report", "platform/image", "platform/net", "platform/mail"}},
        {"core", {"platform"}},
        {"export", {"core"}},
        {"import", {"export"}},
        {"reports", {"export"}},
        {"masterdata", {"reports"}},
        {"app/pelmora", {"masterdata", "import"}},
        {"tabelkijk", {"platform"}},
        {"app/tabelkijk", {"tabelkijk"}},
        {"tools/tillsim", {"platform"}},
        {"tools/archiver", {"platform", "tools/tillsim"}},
        {"tools/tabelherstel", {"platform"}},
        {"tools/installatie", {"core"}},
    };
    return r;
}

// The folders a folder may include from, itself included.
QSet<QString> reach(const QString& folder) {
    QSet<QString> seen{folder};
    QStringList todo{folder};
    while (!todo.isEmpty())
        for (const QString& below : rule().value(todo.takeLast()))
            if (!seen.contains(below)) {
                seen.insert(below);
                todo << below;
            }
    return seen;
}

// The rule's folder that holds a file (its path below the root, "src/" left off), or empty.
QString folderOf(QString path) {
    if (path.startsWith("src/"))
        path.remove(0, 4);
    QString best;
    for (auto it = rule().cbegin(); it != rule().cend(); ++it)
        if (it.key() != "platform" && path.startsWith(it.key() + '/') && it.key().size() > best.size())
            best = it.key();
    return best;
}

struct Include {
    QString file; // below the root
    int line = 0;
    QString text; // as written
    QString target; // the included file below the root; empty for headers of Qt, the system, ...
};

// The includes of one source file. A quoted name is looked up beside the file, then under src/
// and tools/ (the include roots); an angled one only under the roots.
QList<Include> includesOf(const QDir& root, const QString& file) {
    static const QRegularExpression directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    QList<Include> found;
    QFile f(root.filePath(file));
    if (!f.open(QIODevice::ReadOnly))
        return found;
    const QString here = QFileInfo(file).path();
    int line = 0;
    while (!f.atEnd()) {
        ++line;
        const auto m = directive.match(QString::fromUtf8(f.readLine()));
        if (!m.hasMatch())
            continue;
        Include inc{file, line, m.captured(2), {}};
        QStringList candidates;
        if (m.captured(1) == "\"")
            candidates << here + '/' + inc.text;
        candidates << "src/" + inc.text << "tools/" + inc.text;
        for (const QString& c : candidates)
            if (QFileInfo(root.filePath(c)).isFile()) {
                inc.target = QDir::cleanPath(c);
                break;
            }
        found << inc;
    }
    return found;
}

// One line per include that runs against the rule, and per source folder the rule does not name.
QStringList violations(const QString& rootPath) {
    const QDir root(rootPath);
    QStringList out;
    for (const char* top : {"src", "tools"}) {
        QDirIterator it(root.filePath(top), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = root.relativeFilePath(it.next());
            const QString from = folderOf(file);
            if (from.isEmpty()) {
                out << QString("%1: its folder has no place in the layering rule").arg(file);
                continue;
            }
            const QSet<QString> allowed = reach(from);
            for (const Include& inc : includesOf(root, file)) {
                if (inc.target.isEmpty())
                    continue;
                const QString to = folderOf(inc.target);
                if (!allowed.contains(to))
                    out << QString("%1:%2: includes \"%3\" of %4, which %5 may not use")
                               .arg(inc.file)
                               .arg(inc.line)
                               .arg(inc.text, to.isEmpty() ? inc.target : to, from);
            }
        }
    }
    out.sort();
    return out;
}

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

} // namespace

TEST(Layering, TheSourcesKeepTheDirection) {
    const QString source = qEnvironmentVariable("PELMORA_SOURCE_DIR");
    ASSERT_TRUE(QFileInfo(source + "/src/core").isDir()) << "PELMORA_SOURCE_DIR: " << source.toStdString();
    const QStringList wrong = violations(source);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
}

// A small tree with one header in each folder and one include per case.
TEST(Layering, AnIncludeAgainstTheDirectionIsFound) {
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"src/platform/widgets/a.cpp", "#include \"platform/db/h.h\"", true},
        {"src/platform/widgets/b.cpp", "#include \"platform/text/h.h\"", true},
        {"src/platform/report/a.cpp", "#include \"platform/system/h.h\"", true},
        {"src/platform/db/a.cpp", "#include \"h.h\"", true},
        {"src/core/a.cpp", "#include \"platform/report/h.h\"", true},
        {"src/app/pelmora/a.cpp", "#include \"masterdata/h.h\"", true},
        {"src/app/pelmora/b.cpp", "#include \"platform/image/h.h\"", true},
        {"src/app/pelmora/d.cpp", "#include \"import/h.h\"", true},
        {"src/reports/a.cpp", "#include \"export/h.h\"", true},
        {"src/masterdata/a.cpp", "#include <QString>", true},
        {"tools/installatie/a.cpp", "#include \"core/h.h\"", true},
        {"tools/tillsim/a.cpp", "#include \"platform/system/h.h\"", true},
        {"src/platform/db/b.cpp", "#include \"platform/widgets/h.h\"", false},
        {"src/platform/db/c.cpp", "  #  include <platform/system/h.h>", false},
        {"src/platform/text/a.cpp", "#include \"platform/system/h.h\"", false},
        {"src/platform/system/a.cpp", "#include \"platform/db/h.h\"", false},
        {"src/platform/image/a.cpp", "#include \"platform/widgets/h.h\"", false},
        {"src/platform/widgets/c.cpp", "#include \"platform/report/h.h\"", false},
        {"src/platform/report/b.cpp", "#include \"core/h.h\"", false},
        {"src/core/b.cpp", "#include \"masterdata/h.h\"", false},
        {"src/reports/b.cpp", "#include \"import/h.h\"", false},
        {"src/masterdata/c.cpp", "#include \"import/h.h\"", false},
        {"src/masterdata/b.cpp", "#include \"app/pelmora/h.h\"", false},
        {"src/tabelkijk/a.cpp", "#include \"core/h.h\"", false},
        {"src/app/tabelkijk/a.cpp", "#include \"core/h.h\"", false},
        {"src/app/pelmora/c.cpp", "#include \"tabelkijk/h.h\"", false},
        {"tools/tillsim/b.cpp", "#include \"core/h.h\"", false},
        {"tools/installatie/b.cpp", "#include \"masterdata/h.h\"", false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* folder :
         {"platform/text", "platform/system", "platform/db", "platform/widgets", "platform/report",
          "platform/image", "core", "export", "import", "masterdata", "tabelkijk", "app/pelmora"})
        write(dir.filePath(QString("src/%1/h.h").arg(folder)), "#pragma once\n");
    QStringList expected;
    for (const Case& c : cases) {
        write(dir.filePath(c.file), QByteArray("// a source\n") + c.include + "\n");
        if (!c.allowed)
            expected << QString(c.file) + ":2:";
    }
    QStringList found = violations(dir.path());
    for (QString& line : found)
        line = line.section(' ', 0, 0);
    expected.sort();
    EXPECT_EQ(found, expected);

    // A folder that the rule does not place is reported too, so that a new library gets its place.
    write(dir.filePath("src/nieuw/a.cpp"), "\n");
    EXPECT_TRUE(violations(dir.path()).contains("src/nieuw/a.cpp: its folder has no place in the layering rule"));
}
