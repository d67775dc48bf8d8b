#include "platform/system/inifile.h"

#include "platform/text/systemerrors.h"
#include "platform/text/textfile.h"

#include <QFile>
#include <QSaveFile>

namespace pel::sys {

namespace {

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;              // section or key name
    QString value;             // for keys
    qsizetype valueOffset = 0; // byte offset of the value within the line (keys)
};

QString stripBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s.at(b) == u' ' || s.at(b) == u'\t'))
        ++b;
    while (e > b && (s.at(e - 1) == u' ' || s.at(e - 1) == u'\t'))
        --e;
    return s.mid(b, e - b);
}

} // namespace

IniFile::IniFile(const QString& hostPath, Encoding encoding)
    : path_(hostPath), encoding_(encoding), fileEncoding_(encoding) {}

QByteArray IniFile::encode(const QString& text) const {
    return fileEncoding_ == Encoding::Utf8 ? text.toUtf8() : text::toCp1252(text);
}

static Parsed parseLine(const IniFile::Line& line, IniFile::Encoding encoding) {
    auto decode = [encoding](const QByteArray& b) {
        return encoding == IniFile::Encoding::Utf8 ? QString::fromUtf8(b) : text::fromCp1252(b);
    };
    Parsed p;
    const QByteArray& raw = line.text;
    // A byte-order mark written by an editor must not hide the first section.
    qsizetype i = raw.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < raw.size() && (raw.at(i) == ' ' || raw.at(i) == '\t'))
        ++i;
    if (i == raw.size() || raw.at(i) == ';')
        return p;
    if (raw.at(i) == '[') {
        const qsizetype close = raw.indexOf(']', i + 1);
        p.kind = Kind::Section;
        p.name = stripBlanks(decode(raw.mid(i + 1, close < 0 ? -1 : close - i - 1)));
        return p;
    }
    const qsizetype eq = raw.indexOf('=');
    if (eq < 0)
        return p;
    p.kind = Kind::Key;
    p.name = stripBlanks(decode(raw.mid(i, eq - i)));
    p.valueOffset = eq + 1;
    p.value = decode(raw.mid(eq + 1));
    return p;
}

QList<IniFile::Line> IniFile::load(bool forWriting) const {
    QList<Line> lines;
    fileEncoding_ = encoding_;
    QFile file(path_);
    if (!file.exists())
        return lines;
    if (!file.open(QIODevice::ReadOnly)) {
        const QString msg = QStringLiteral("Instellingenbestand '%1' kan niet worden gelezen: %2")
                                .arg(pel::text::shownPath(path_), pel::text::fileErrorText(file));
        if (forWriting)
            throw IniError(msg);
        qWarning().noquote() << msg;
        return lines;
    }
    const QByteArray bytes = file.readAll();
    // A file that an editor saved as UTF-8 with its mark is read, and written back, as UTF-8.
    if (text::byteOrderMark(bytes) == text::ByteOrderMark::Utf8)
        fileEncoding_ = Encoding::Utf8;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        Line l;
        l.text = bytes.mid(start, i - start);
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n') {
            l.ending = "\r\n";
            ++i;
        } else {
            l.ending = QByteArray(1, c);
        }
        lines << l;
        start = i + 1;
    }
    if (start < n)
        lines << Line{bytes.mid(start), QByteArray()};
    return lines;
}

void IniFile::save(const QList<Line>& lines) const {
    QByteArray bytes;
    for (const Line& l : lines)
        bytes += l.text + l.ending;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw IniError(QStringLiteral("Instellingenbestand '%1' kan niet worden geschreven: %2")
                           .arg(pel::text::shownPath(path_), pel::text::fileErrorText(file)));
}

namespace {

// Positions of a section's lines: [header, end) where end is the next header or the file's end.
struct Span {
    qsizetype header = -1;
    qsizetype end = -1;
};

QList<Span> findSections(const QList<IniFile::Line>& lines, const QString& section,
                         IniFile::Encoding encoding) {
    QList<Span> spans;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed p = parseLine(lines.at(i), encoding);
        if (p.kind != Kind::Section)
            continue;
        if (!spans.isEmpty() && spans.last().end < 0)
            spans.last().end = i;
        if (p.name.compare(section, Qt::CaseInsensitive) == 0)
            spans << Span{i, -1};
    }
    if (!spans.isEmpty() && spans.last().end < 0)
        spans.last().end = lines.size();
    return spans;
}

} // namespace

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const QList<Line> lines = load(false);
    const QList<Span> spans = findSections(lines, section, fileEncoding_);
    if (spans.isEmpty())
        return def;
    for (qsizetype i = spans.first().header + 1; i < spans.first().end; ++i) {
        const Parsed p = parseLine(lines.at(i), fileEncoding_);
        if (p.kind == Kind::Key && p.name.compare(key, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const QString s = readString(section, key).trimmed();
    bool ok = false;
    int v = 0;
    if (s.startsWith(u'$'))
        v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(u"0x", Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else if (!s.isEmpty() && (s.at(0).isDigit() || s.at(0) == u'-' || s.at(0) == u'+'))
        v = s.toInt(&ok, 10);
    return ok ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    QList<Line> lines = load(true);
    const QList<Span> spans = findSections(lines, section, fileEncoding_);
    auto newLine = [&](const QString& text) { return Line{encode(text), "\r\n"}; };
    auto endLast = [&](qsizetype index) {
        // A line that gets a successor needs a line break of its own.
        if (index >= 0 && index < lines.size() && lines[index].ending.isEmpty())
            lines[index].ending = "\r\n";
    };
    if (spans.isEmpty()) {
        endLast(lines.size() - 1);
        lines << newLine(u'[' + section + u']') << newLine(key + u'=' + clean);
        save(lines);
        return;
    }
    const Span s = spans.first();
    qsizetype lastContent = s.header;
    for (qsizetype i = s.header + 1; i < s.end; ++i) {
        const Parsed p = parseLine(lines.at(i), fileEncoding_);
        if (p.kind == Kind::Key && p.name.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i].text = lines[i].text.left(p.valueOffset) + encode(clean);
            save(lines);
            return;
        }
        if (!lines.at(i).text.trimmed().isEmpty())
            lastContent = i;
    }
    endLast(lastContent);
    lines.insert(lastContent + 1, newLine(key + u'=' + clean));
    save(lines);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

QStringList IniFile::readSections() const {
    QStringList out;
    for (const Line& l : load(false)) {
        const Parsed p = parseLine(l, fileEncoding_);
        if (p.kind == Kind::Section && !out.contains(p.name, Qt::CaseInsensitive))
            out << p.name;
    }
    return out;
}

QStringList IniFile::readSection(const QString& section) const {
    QStringList out;
    for (const QString& kv : readSectionValues(section))
        out << kv.left(kv.indexOf(u'='));
    return out;
}

QStringList IniFile::readSectionValues(const QString& section) const {
    const QList<Line> lines = load(false);
    const QList<Span> spans = findSections(lines, section, fileEncoding_);
    QStringList out;
    QStringList seen;
    if (spans.isEmpty())
        return out;
    for (qsizetype i = spans.first().header + 1; i < spans.first().end; ++i) {
        const Parsed p = parseLine(lines.at(i), fileEncoding_);
        if (p.kind == Kind::Key && !p.name.isEmpty() && !seen.contains(p.name, Qt::CaseInsensitive)) {
            seen << p.name;
            out << p.name + u'=' + p.value;
        }
    }
    return out;
}

bool IniFile::sectionExists(const QString& section) const {
    return !readSection(section).isEmpty();
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return readSection(section).contains(key, Qt::CaseInsensitive);
}

void IniFile::eraseSection(const QString& section) {
    QList<Line> lines = load(true);
    const QList<Span> spans = findSections(lines, section, fileEncoding_);
    if (spans.isEmpty())
        return;
    for (auto it = spans.rbegin(); it != spans.rend(); ++it)
        lines.remove(it->header, it->end - it->header);
    save(lines);
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    QList<Line> lines = load(true);
    const QList<Span> spans = findSections(lines, section, fileEncoding_);
    if (spans.isEmpty())
        return;
    for (qsizetype i = spans.first().header + 1; i < spans.first().end; ++i) {
        const Parsed p = parseLine(lines.at(i), fileEncoding_);
        if (p.kind == Kind::Key && p.name.compare(key, Qt::CaseInsensitive) == 0) {
            lines.remove(i);
            save(lines);
            return;
        }
    }
}

} // namespace pel::sys
