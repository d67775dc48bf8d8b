/*
 * Reads the scenario's ini text into sections and works out from them what a single run has to do.
 * load checks only the form of the lines and keeps the values as raw text; settingsFor then lays
 * the sections that apply over each other, from general to specific, and converts the values as it
 * goes. File contents are made last, from a fixture or through unescape. A loaded scenario is not
 * changed by settingsFor, so it can serve one run after another.
 */
#include "scenario.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <stdexcept>

namespace tillsim {

namespace {

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// Reads the exit code as well as the times, so a negative exit code is refused too. A unit is not
// understood: "200ms" fails.
int toMs(const QString& key, const QString& value) {
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 0)
        fail(QString("scenario: %1 = '%2' is not a whole number of 0 or more").arg(key, value));
    return n;
}

Outcome toOutcome(const QString& value) {
    static const QHash<QString, Outcome> names{{"ok", Outcome::Ok},
                                               {"fail", Outcome::Fail},
                                               {"short", Outcome::Short},
                                               {"missing", Outcome::Missing},
                                               {"unreadable", Outcome::Unreadable},
                                               {"never-writes", Outcome::NeverWrites},
                                               {"stale", Outcome::Stale}};
    const auto it = names.constFind(value.toLower());
    if (it == names.constEnd())
        fail(QString(
                 "scenario: unknown outcome '%1' (ok, fail, short, missing, unreadable, never-writes, stale)")
                 .arg(value));
    return *it;
}

// Quotes protect blanks at the ends of a value, which load trims outside them. A lone quote mark
// is too short to be a pair and stays as it is.
QString stripQuotes(const QString& v) {
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

Scenario Scenario::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QString("scenario %1 cannot be read: %2").arg(path, file.errorString()));
    Scenario s;
    s.folder_ = QFileInfo(path).absolutePath();
    const QString text = QStringDecoder(QStringDecoder::Utf8)(file.readAll());
    QString section;
    bool filesSection = false;
    int lineNo = 0;
    for (QString line : text.split('\n')) {
        ++lineNo;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                fail(QString("scenario %1 line %2: section without ']'").arg(path).arg(lineNo));
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            // [n] and [n.files] share one Section under "n": the six characters of ".files" are
            // cut off, and the flag sends the lines that follow to the files list instead of the
            // values.
            filesSection = section.endsWith(".files");
            if (filesSection)
                section.chop(6);
            s.sections_[section];
            continue;
        }
        // The first '=' parts key from value, so a value may hold more of them but a file name
        // cannot. An '=' at position 0 leaves no key and is refused.
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0 || section.isEmpty())
            fail(QString("scenario %1 line %2: expected 'key = value' inside a section")
                     .arg(path)
                     .arg(lineNo));
        const QString key = line.left(eq).trimmed();
        const QString value = stripQuotes(line.mid(eq + 1).trimmed());
        Section& sec = s.sections_[section];
        if (filesSection) {
            // Any name is accepted here, and one given twice is kept twice; settingsFor lets the
            // last one stand.
            sec.files.append({key, value});
            continue;
        }
        static const QStringList known{"outcome", "delay", "linger", "hold", "exit", "title", "result",
                                       "sales", "leave-out", "trailing-empty-line", "window", "answer"};
        if (!known.contains(key.toLower()))
            fail(QString("scenario %1 line %2: unknown key '%3'").arg(path).arg(lineNo).arg(key));
        // The value is not checked yet: a bad number or outcome throws only when settingsFor meets
        // a section that applies to the run. A repeated key keeps its last value.
        sec.values.insert(key.toLower(), value);
    }
    return s;
}

RunSettings Scenario::settingsFor(const QString& profileKey, QChar make, int profileRun, const QString& request) const {
    RunSettings r;
    const QString key = profileKey.toLower();
    // From general to specific, in lower case as load stored the names. Make N, profile DigiDrv,
    // request 0390 and run 2 give default, n, n@0390, digidrv, digidrv@0390, digidrv#2. Without a
    // request the two "@" names drop out.
    QStringList order{"default", QString(make).toLower()};
    if (!request.isEmpty())
        order << QString(make).toLower() + "@" + request.toLower();
    order << key;
    if (!request.isEmpty())
        order << key + "@" + request.toLower();
    order << key + "#" + QString::number(profileRun);
    QList<QPair<QString, QString>> files;
    for (const QString& name : order) {
        const auto it = sections_.constFind(name);
        if (it == sections_.constEnd())
            continue;
        // The hash yields its keys in no fixed order, which does no harm as each key sets a field
        // of its own. Between sections the order of the list decides.
        for (auto v = it->values.constBegin(); v != it->values.constEnd(); ++v) {
            if (v.key() == "outcome")
                r.outcome = toOutcome(v.value());
            else if (v.key() == "delay")
                r.delayMs = toMs(v.key(), v.value());
            else if (v.key() == "linger")
                r.lingerMs = toMs(v.key(), v.value());
            else if (v.key() == "hold")
                r.holdMs = toMs(v.key(), v.value());
            else if (v.key() == "exit")
                r.exitCode = toMs(v.key(), v.value());
            else if (v.key() == "title")
                r.title = v.value();
            else if (v.key() == "result")
                r.resultFile = v.value();
            else if (v.key() == "sales")
                r.salesFile = QFileInfo(v.value()).isRelative() ? folder_ + "/" + v.value() : v.value();
            else if (v.key() == "answer")
                r.answerFile = QFileInfo(v.value()).isRelative() ? folder_ + "/" + v.value() : v.value();
            else if (v.key() == "leave-out")
                r.leaveOut = v.value().split(',', Qt::SkipEmptyParts);
            else if (v.key() == "window")
                r.windowMs = toMs(v.key(), v.value());
            else if (v.key() == "trailing-empty-line")
                r.trailingEmptyLine = v.value().compare("yes", Qt::CaseInsensitive) == 0 ||
                                      v.value().compare("ja", Qt::CaseInsensitive) == 0;
        }
        for (const auto& f : it->files) {
            // A later section naming the same file replaces the earlier content.
            files.erase(std::remove_if(files.begin(), files.end(),
                                       [&](const auto& e) {
                                           return e.first.compare(f.first, Qt::CaseInsensitive) == 0;
                                       }),
                        files.end());
            files.append(f);
        }
    }
    // Bounded so that a forgotten scenario never leaves a process behind for long.
    r.holdMs = qMin(r.holdMs, 60000);
    for (QString& name : r.leaveOut)
        name = name.trimmed();
    // Done after the merge, so a fixture whose entry was replaced by a later section is not opened
    // and need not exist. A leading '@' names a fixture, whose bytes are taken without unescaping;
    // a text that must itself begin with '@' can start with \x40.
    for (const auto& [name, value] : files) {
        FileToWrite f{name, {}};
        if (value.startsWith('@')) {
            QString fixture = value.mid(1);
            if (QFileInfo(fixture).isRelative())
                fixture = folder_ + "/" + fixture;
            QFile in(fixture);
            if (!in.open(QIODevice::ReadOnly))
                fail(QString("scenario: fixture %1 for %2 cannot be read").arg(fixture, name));
            f.bytes = in.readAll();
        } else {
            f.bytes = unescape(value);
        }
        r.files.append(f);
    }
    return r;
}

QByteArray Scenario::unescape(const QString& text) {
    QString value = text;
    value.replace(QStringLiteral("%VANDAAG%"), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    QByteArray out;
    QString plain;
    // Text gathers in plain and is encoded together. It must be flushed before a raw byte is
    // added, or that byte would land ahead of the text preceding it: ab\x9dc gives "ab", the byte
    // 9d, then "c".
    auto flush = [&] {
        if (!plain.isEmpty())
            out += QStringEncoder("windows-1252")(plain);
        plain.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as text.
        if (c != '\\' || i + 1 >= value.size()) {
            plain += c;
            continue;
        }
        const QChar n = value[++i];
        // The known letters win over a path: C:\temp would get a tab, so it has to be written
        // C:\\temp.
        if (n == 'r') {
            plain += '\r';
        } else if (n == 'n') {
            plain += '\n';
        } else if (n == 't') {
            plain += '\t';
        } else if (n == '\\') {
            plain += '\\';
        } else if (n == 'x' && i + 2 < value.size()) {
            // Reached only with two characters left after the x; a shorter tail such as \x4 at the
            // end stays as written. The byte goes out past the encoder, unchanged.
            bool ok = false;
            const int byte = value.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok)
                fail(QString("scenario: bad escape \\x%1").arg(value.mid(i + 1, 2)));
            flush();
            out += char(byte);
            i += 2;
        } else {
            // Unknown escapes stay as written, so Windows paths in contents survive.
            plain += '\\';
            plain += n;
        }
    }
    flush();
    return out;
}

} // namespace tillsim
