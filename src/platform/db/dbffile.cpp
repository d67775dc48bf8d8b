#include "platform/db/dbffile.h"

#include "platform/db/errors.h"
#include "platform/db/storage.h"
#include "platform/text/textfile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace pel::db {

namespace {

// shapelib reports through hooks without a user pointer: the last error and the file to open are
// kept per thread for the call in progress.
thread_local QString tlsError;
thread_local QByteArray tlsTarget; // the real file name behind shapelib's "<base>.dbf"
thread_local bool tlsFlushFailed = false;

QByteArray withoutExtension(const QByteArray& name) {
    const qsizetype dot = name.lastIndexOf('.');
    const qsizetype slash = name.lastIndexOf('/');
    return dot > slash ? name.left(dot) : name;
}

// shapelib builds the name itself from the base name plus ".dbf" or ".DBF", so a file named
// "Kassa.Dbf" (or with any other extension) would not be found; send it to the real file.
SAFile hookOpen(const char* name, const char* access) {
    QByteArray n(name);
    if (!tlsTarget.isEmpty() && n.toLower().endsWith(".dbf") &&
        withoutExtension(n) == withoutExtension(tlsTarget))
        n = tlsTarget;
    return reinterpret_cast<SAFile>(std::fopen(n.constData(), access));
}

// A write counts as done only when it is on the disk.
int hookFlush(SAFile file) {
    auto* fp = reinterpret_cast<FILE*>(file);
    int r = std::fflush(fp);
    if (r == 0)
        r = ::fsync(fileno(fp));
    if (r != 0)
        tlsFlushFailed = true;
    return r;
}

void hookError(const char* message) {
    tlsError = QString::fromLocal8Bit(message);
}

SAHooks hooks() {
    SAHooks h;
    SASetupDefaultHooks(&h);
    h.FOpen = hookOpen;
    h.FFlush = hookFlush;
    h.Error = hookError;
    return h;
}

// Sets the redirect for one shapelib open or create.
struct TargetScope {
    explicit TargetScope(const QString& path) {
        tlsTarget = QFile::encodeName(path);
        tlsError.clear();
    }
    ~TargetScope() { tlsTarget.clear(); }
};

QString detail() {
    return tlsError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(tlsError);
}

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// The text encoding of a file.
struct Codec {
    enum class Kind { Cp1252, Utf8, Named };
    Kind kind = Kind::Cp1252;
    QByteArray name;

    QString decode(const QByteArray& bytes) const {
        switch (kind) {
        case Kind::Cp1252:
            return pel::text::fromCp1252(bytes);
        case Kind::Utf8:
            return QString::fromUtf8(bytes);
        case Kind::Named: {
            QStringDecoder dec(name.constData());
            return dec(bytes);
        }
        }
        return {};
    }
    QByteArray encode(const QString& text) const {
        switch (kind) {
        case Kind::Cp1252:
            return pel::text::toCp1252(text);
        case Kind::Utf8:
            return text.toUtf8();
        case Kind::Named: {
            QStringEncoder enc(name.constData());
            return enc(text);
        }
        }
        return {};
    }
};

Codec named(const QByteArray& name) {
    if (QStringDecoder(name.constData()).isValid())
        return {Codec::Kind::Named, name};
    return {}; // an encoding this system cannot convert: read it as Windows-1252
}

// The code page as shapelib reports it: "LDID/<n>" from the header's language driver byte, or
// the text of a .cpg file beside the table.
Codec codecFor(const QString& codePage) {
    const QString cp = codePage.trimmed().toUpper();
    if (cp.isEmpty())
        return {};
    if (cp.startsWith(QLatin1String("LDID/"))) {
        switch (cp.mid(5).toInt()) {
        case 0x01:
            return named("IBM437");
        case 0x02:
            return named("IBM850");
        case 0x64:
            return named("IBM852");
        case 0xC8:
            return named("windows-1250");
        case 0xC9:
            return named("windows-1251");
        default:
            return {}; // 0x03, 0x57 and the western drivers are Windows-1252
        }
    }
    if (cp == QLatin1String("UTF-8") || cp == QLatin1String("UTF8") || cp == QLatin1String("65001"))
        return {Codec::Kind::Utf8, {}};
    if (cp.contains(QLatin1String("1252")))
        return {};
    bool number = false;
    const int n = cp.toInt(&number);
    if (number && n >= 437 && n <= 999)
        return named("IBM" + QByteArray::number(n));
    if (number && n >= 1250 && n <= 1258)
        return named("windows-" + QByteArray::number(n));
    if (cp == QLatin1String("88591"))
        return named("ISO-8859-1");
    return named(cp.toLatin1());
}

// Reads the header ourselves before shapelib does, so that a foreign or cut-off file gives a
// clear message instead of whatever shapelib makes of it.
int validateHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EngineError(
            QStringLiteral("Het bestand %1 kan niet gelezen worden: %2.").arg(path, f.errorString()));
    const qint64 size = f.size();
    const QByteArray head = f.read(32);
    auto notDbf = [&]() { return EngineError(QStringLiteral("%1 is geen dBase-bestand.").arg(path)); };
    auto damaged = [&](const QString& why) {
        return EngineError(QStringLiteral("Het dBase-bestand %1 is beschadigd: %2.").arg(path, why));
    };
    if (head.size() < 32)
        throw notDbf();
    const auto u8 = [&](int i) { return quint8(head[i]); };
    static const quint8 versions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                      0x63, 0x7B, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
    if (std::find(std::begin(versions), std::end(versions), u8(0)) == std::end(versions))
        throw notDbf();
    const quint32 records = u8(4) | (u8(5) << 8) | (u8(6) << 16) | (quint32(u8(7)) << 24);
    const int headerLength = u8(8) | (u8(9) << 8);
    const int recordLength = u8(10) | (u8(11) << 8);
    if (u8(2) > 12 || u8(3) > 31 || headerLength < 33 || recordLength < 1)
        throw notDbf();
    if (headerLength > size)
        throw damaged(QStringLiteral("de kop is onvolledig"));
    const QByteArray descriptors = f.read(headerLength - 32);
    int fields = 0, width = 0;
    for (int at = 0;; at += 32, ++fields) {
        if (at >= descriptors.size())
            throw damaged(QStringLiteral("de veldbeschrijvingen zijn onleesbaar"));
        if (descriptors[at] == '\r')
            break;
        if (at + 32 > descriptors.size() || descriptors[at] == '\0')
            throw damaged(QStringLiteral("de veldbeschrijvingen zijn onleesbaar"));
        width += quint8(descriptors[at + 16]);
    }
    if (fields == 0)
        throw damaged(QStringLiteral("het bestand heeft geen velden"));
    if (width + 1 > recordLength)
        throw damaged(QStringLiteral("de veldbreedtes passen niet in de recordlengte"));
    if (qint64(headerLength) + qint64(records) * recordLength > size)
        throw damaged(QStringLiteral("er ontbreken records (%1 verwacht)").arg(records));
    return fields;
}

QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == u' ' || s[n - 1] == u'\0'))
        --n;
    return s.left(n);
}

} // namespace

struct DbfFile::Impl {
    QString path;
    bool readOnly = true;
    DBFHandle h = nullptr;
    QList<DbfField> fields;
    QList<int> offsets;
    int recordLength = 0;
    int headerLength = 0;
    QString codePage;
    Codec codec;

    ~Impl() { close(); }
    void close() {
        if (h)
            DBFClose(h);
        h = nullptr;
    }

    void openHandle() {
        const int expectedFields = validateHeader(path);
        SAHooks hk = hooks();
        TargetScope scope(path);
        h = DBFOpenLL(QFile::encodeName(path).constData(), readOnly ? "rb" : "rb+", &hk);
        if (!h)
            throw EngineError(
                QStringLiteral("Het dBase-bestand %1 kan niet geopend worden%2.").arg(path, detail()));
        if (DBFGetFieldCount(h) != expectedFields) {
            close();
            throw EngineError(
                QStringLiteral("Het dBase-bestand %1 is beschadigd: de veldbeschrijvingen zijn onleesbaar.")
                    .arg(path));
        }
        fields.clear();
        offsets.clear();
        for (int i = 0; i < DBFGetFieldCount(h); ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            int width = 0, decimals = 0;
            DBFGetFieldInfo(h, i, name, &width, &decimals);
            DbfField f;
            f.name = pel::text::fromCp1252(QByteArray(name));
            f.type = DBFGetNativeFieldType(h, i);
            f.width = width;
            f.decimals = decimals;
            fields.append(f);
            offsets.append(h->panFieldOffset[i]);
        }
        recordLength = h->nRecordLength;
        headerLength = h->nHeaderLength;
        const char* cp = DBFGetCodePage(h);
        codePage = cp ? QString::fromLatin1(cp) : QString();
        codec = codecFor(codePage);
        if (!readOnly) {
            const QDate today = QDate::currentDate();
            DBFSetLastModifiedDate(h, today.year() - 1900, today.month(), today.day());
        }
    }

    DBFHandle handle() const {
        if (!h)
            throw EngineError(QStringLiteral("Het dBase-bestand %1 is gesloten.").arg(path));
        return h;
    }

    void requireWritable() const {
        if (readOnly)
            throw EngineError(QStringLiteral("Het dBase-bestand %1 is alleen-lezen geopend.").arg(path));
    }

    void requireRecord(int record, int limit) const {
        if (record < 0 || record >= limit)
            throw EngineError(
                QStringLiteral("Record %1 bestaat niet in %2.").arg(record + 1).arg(fileName(path)));
    }

    QByteArray rawRecord(int record) const {
        requireRecord(record, DBFGetRecordCount(handle()));
        tlsError.clear();
        const char* raw = DBFReadTuple(h, record);
        if (!raw)
            throw EngineError(QStringLiteral("Record %1 van %2 is niet te lezen%3.")
                                  .arg(record + 1)
                                  .arg(fileName(path), detail()));
        return QByteArray(raw, recordLength);
    }

    void flush() {
        tlsFlushFailed = false;
        tlsError.clear();
        DBFUpdateHeader(handle());
        if (tlsFlushFailed)
            throw EngineError(
                QStringLiteral("Het dBase-bestand %1 kan niet bijgewerkt worden%2.").arg(path, detail()));
    }

    QVariant decode(const QByteArray& raw, int i) const {
        const DbfField& f = fields[i];
        const QByteArray bytes = raw.mid(offsets[i], f.width);
        switch (f.type) {
        case 'C': {
            const QString s = rightTrimmed(codec.decode(bytes));
            return s.isEmpty() ? QVariant() : QVariant(s);
        }
        case 'N':
        case 'F': {
            QByteArray t = bytes.trimmed();
            if (t.isEmpty() || t.startsWith('*'))
                return {};
            t.replace(',', '.');
            bool ok = false;
            if (f.type == 'N' && f.decimals == 0) {
                const qint64 n = t.toLongLong(&ok);
                if (ok)
                    return QVariant(n);
                const double d = t.toDouble(&ok);
                return ok ? QVariant(qint64(std::llround(d))) : QVariant();
            }
            const double d = t.toDouble(&ok);
            return ok ? QVariant(d) : QVariant();
        }
        case 'L':
            switch (bytes.isEmpty() ? ' ' : bytes[0]) {
            case 'T':
            case 't':
            case 'Y':
            case 'y':
                return true;
            case 'F':
            case 'f':
            case 'N':
            case 'n':
                return false;
            default:
                return {};
            }
        case 'D': {
            const QByteArray t = bytes.trimmed();
            if (t.size() != 8)
                return {};
            const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
            return d.isValid() ? QVariant(d) : QVariant();
        }
        default:
            return {};
        }
    }

    QByteArray encode(const QVariant& v, int i) const {
        const DbfField& f = fields[i];
        const bool null = !v.isValid() || v.isNull();
        auto refuse = [&](const QString& what) { throw ValidationError(what); };
        switch (f.type) {
        case 'C': {
            QByteArray b = null ? QByteArray() : codec.encode(v.toString());
            b.replace('\0', ' ');
            if (b.size() > f.width) {
                qsizetype cut = f.width;
                if (codec.kind == Codec::Kind::Utf8) // never keep half a character
                    while (cut > 0 && (quint8(b[cut]) & 0xC0) == 0x80)
                        --cut;
                b.truncate(cut);
            }
            return b.leftJustified(f.width, ' ');
        }
        case 'N':
        case 'F': {
            if (null)
                return QByteArray(f.width, ' ');
            QString text;
            bool integral = false;
            qint64 n = 0;
            double d = 0;
            switch (v.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Bool:
                integral = true;
                n = v.toLongLong();
                break;
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                d = v.toDouble();
                break;
            default: {
                bool ok = false;
                QString s = v.toString().trimmed();
                s.replace(u',', u'.');
                n = s.toLongLong(&ok);
                integral = ok;
                if (!ok)
                    d = s.toDouble(&ok);
                if (!ok)
                    refuse(QStringLiteral("'%1' is geen getal voor veld '%2'.").arg(v.toString(), f.name));
            }
            }
            if (!integral && !std::isfinite(d))
                refuse(QStringLiteral("'%1' is geen getal voor veld '%2'.").arg(v.toString(), f.name));
            if (integral && f.decimals == 0)
                text = QString::number(n);
            else if (f.decimals == 0)
                text = QString::number(double(std::llround(d)), 'f', 0);
            else
                text = QString::number(integral ? double(n) : d, 'f', f.decimals);
            if (text.size() > f.width)
                refuse(QStringLiteral("%1 past niet in veld '%2' (%3 posities).")
                           .arg(text, f.name)
                           .arg(f.width));
            return text.toLatin1().rightJustified(f.width, ' ');
        }
        case 'L':
            if (null)
                return QByteArray(1, '?').leftJustified(f.width, ' ');
            return QByteArray(1, v.toBool() ? 'T' : 'F').leftJustified(f.width, ' ');
        case 'D': {
            if (null)
                return QByteArray(f.width, ' ');
            QDate d;
            if (v.typeId() == QMetaType::QDate)
                d = v.toDate();
            else if (v.typeId() == QMetaType::QDateTime)
                d = v.toDateTime().date();
            else {
                const QString s = v.toString().trimmed();
                d = QDate::fromString(s, Qt::ISODate);
                if (!d.isValid())
                    d = QDate::fromString(s, QStringLiteral("d-M-yyyy"));
            }
            if (!d.isValid())
                refuse(
                    QStringLiteral("'%1' is geen geldige datum voor veld '%2'.").arg(v.toString(), f.name));
            return d.toString(QStringLiteral("yyyyMMdd")).toLatin1().leftJustified(f.width, ' ');
        }
        default:
            if (!null)
                refuse(QStringLiteral("Veld '%1' (type %2) kan niet geschreven worden.")
                           .arg(f.name, QChar::fromLatin1(f.type)));
            return {};
        }
    }
};

DbfFile::DbfFile(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
DbfFile::DbfFile(DbfFile&&) noexcept = default;
DbfFile& DbfFile::operator=(DbfFile&&) noexcept = default;
DbfFile::~DbfFile() = default;

DbfFile DbfFile::open(const QString& path, Mode mode) {
    if (!QFileInfo(path).isFile())
        throw EngineError(QStringLiteral("Het bestand %1 bestaat niet.").arg(path));
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->readOnly = mode == Mode::ReadOnly;
    impl->openHandle();
    return DbfFile(std::move(impl));
}

DbfFile DbfFile::create(const QString& path, const QList<DbfField>& fields) {
    if (fields.isEmpty())
        throw EngineError(QStringLiteral("Een dBase-tabel heeft minstens één veld nodig."));
    QStringList seen;
    for (const DbfField& f : fields) {
        const QByteArray name = pel::text::toCp1252(f.name);
        if (name.isEmpty() || name.size() > XBASE_FLDNAME_LEN_WRITE)
            throw EngineError(
                QStringLiteral("Veldnaam '%1' past niet in een dBase-tabel (1 tot 10 tekens).").arg(f.name));
        if (seen.contains(f.name, Qt::CaseInsensitive))
            throw EngineError(QStringLiteral("Veldnaam '%1' komt twee keer voor.").arg(f.name));
        seen.append(f.name);
        const bool sized =
            (f.type == 'C' && f.width >= 1 && f.width <= 254) ||
            ((f.type == 'N' || f.type == 'F') && f.width >= 1 && f.width <= 20 && f.decimals >= 0 &&
             f.decimals <= 15 && (f.decimals == 0 || f.decimals < f.width - 1)) ||
            (f.type == 'L' && f.width == 1) || (f.type == 'D' && f.width == 8);
        if (!sized)
            throw EngineError(
                QStringLiteral(
                    "Veld '%1': type %2 met breedte %3 en %4 decimalen kan niet in een dBase-tabel.")
                    .arg(f.name, QChar::fromLatin1(f.type))
                    .arg(f.width)
                    .arg(f.decimals));
    }
    // A stale code page file beside the new table would make its text read wrongly.
    const QFileInfo info(path);
    for (const QString& cpg :
         QDir(info.absolutePath()).entryList({info.completeBaseName() + QStringLiteral(".cpg")}, QDir::Files))
        QFile::remove(QDir(info.absolutePath()).filePath(cpg));
    {
        SAHooks hk = hooks();
        TargetScope scope(path);
        DBFHandle h = DBFCreateLL(QFile::encodeName(path).constData(), "LDID/87", &hk); // Windows-1252
        if (!h)
            throw EngineError(
                QStringLiteral("Het dBase-bestand %1 kan niet gemaakt worden%2.").arg(path, detail()));
        const QDate today = QDate::currentDate();
        DBFSetLastModifiedDate(h, today.year() - 1900, today.month(), today.day());
        for (const DbfField& f : fields)
            if (DBFAddNativeFieldType(h, pel::text::toCp1252(f.name).constData(), f.type, f.width,
                                      f.decimals) < 0) {
                DBFClose(h);
                throw EngineError(QStringLiteral("Veld '%1' kan niet aan %2 toegevoegd worden%3.")
                                      .arg(f.name, path, detail()));
            }
        tlsFlushFailed = false;
        DBFUpdateHeader(h);
        DBFClose(h);
        if (tlsFlushFailed)
            throw EngineError(QStringLiteral("Het dBase-bestand %1 kan niet geschreven worden.").arg(path));
    }
    return open(path, Mode::ReadWrite);
}

DbfField DbfFile::dbfFieldFor(const FieldDef& field) {
    switch (field.type) {
    case FieldType::String:
        return {field.name, 'C', field.size, 0};
    case FieldType::Smallint:
        return {field.name, 'N', 6, 0};
    case FieldType::Word:
        return {field.name, 'N', 5, 0};
    case FieldType::Integer:
    case FieldType::AutoInc:
        return {field.name, 'N', 11, 0};
    case FieldType::LargeInt:
        return {field.name, 'N', 20, 0};
    case FieldType::Float:
        return {field.name, 'N', 20, 6};
    case FieldType::Currency:
        return {field.name, 'N', 20, 4};
    case FieldType::BCD:
        return {field.name, 'N', 20, std::clamp(field.size, 0, 15)};
    case FieldType::Boolean:
        return {field.name, 'L', 1, 0};
    case FieldType::Date:
        return {field.name, 'D', 8, 0};
    default:
        throw EngineError(QStringLiteral("Veld '%1' van het type %2 kan niet in een dBase-tabel "
                                         "(memo-, blob- en tijdvelden worden niet ondersteund).")
                              .arg(field.name, fieldTypeName(field.type)));
    }
}

DbfFile DbfFile::create(const QString& path, const QList<FieldDef>& fields) {
    QList<DbfField> native;
    for (const FieldDef& f : fields)
        native.append(dbfFieldFor(f));
    return create(path, native);
}

QString DbfFile::path() const {
    return d_->path;
}
bool DbfFile::readOnly() const {
    return d_->readOnly;
}
QString DbfFile::codePage() const {
    return d_->codePage;
}
QList<DbfField> DbfFile::nativeFields() const {
    return d_->fields;
}

QList<FieldDef> DbfFile::fieldDefs() const {
    QList<FieldDef> out;
    for (const DbfField& f : d_->fields) {
        FieldDef def;
        def.name = f.name;
        switch (f.type) {
        case 'C':
            def.type = FieldType::String;
            def.size = f.width;
            break;
        case 'N':
            def.type = f.decimals > 0 ? FieldType::Float
                                      : (f.width >= 10 ? FieldType::LargeInt : FieldType::Integer);
            break;
        case 'F':
            def.type = FieldType::Float;
            break;
        case 'L':
            def.type = FieldType::Boolean;
            break;
        case 'D':
            def.type = FieldType::Date;
            break;
        default:
            def.type = FieldType::Unknown;
            def.size = f.width;
        }
        out.append(def);
    }
    return out;
}

int DbfFile::fieldIndex(const QString& name) const {
    for (int i = 0; i < d_->fields.size(); ++i)
        if (d_->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbfFile::recordCount() const {
    return DBFGetRecordCount(d_->handle());
}

QVariantList DbfFile::readRecord(int record) const {
    const QByteArray raw = d_->rawRecord(record);
    QVariantList values;
    values.reserve(d_->fields.size());
    for (int i = 0; i < d_->fields.size(); ++i)
        values.append(d_->decode(raw, i));
    return values;
}

QVariant DbfFile::value(int record, int field) const {
    if (field < 0 || field >= d_->fields.size())
        throw EngineError(
            QStringLiteral("Veld %1 bestaat niet in %2.").arg(field + 1).arg(fileName(d_->path)));
    return d_->decode(d_->rawRecord(record), field);
}

bool DbfFile::isDeleted(int record) const {
    d_->requireRecord(record, recordCount());
    return DBFIsRecordDeleted(d_->handle(), record) != 0;
}

void DbfFile::writeRecord(int record, const QVariantList& values) {
    d_->requireWritable();
    const int count = recordCount();
    d_->requireRecord(record, count + 1);
    if (values.size() != d_->fields.size())
        throw EngineError(QStringLiteral("%1 waarden voor %2 velden van %3.")
                              .arg(values.size())
                              .arg(d_->fields.size())
                              .arg(fileName(d_->path)));
    const bool existing = record < count;
    QByteArray raw = existing ? d_->rawRecord(record) : QByteArray(d_->recordLength, ' ');
    for (int i = 0; i < d_->fields.size(); ++i) {
        const char type = d_->fields[i].type;
        if (type != 'C' && type != 'N' && type != 'F' && type != 'L' && type != 'D') {
            d_->encode(values[i], i); // refuses a value for a field it cannot write
            continue;
        }
        if (existing && compareValues(d_->decode(raw, i), values[i]) == 0)
            continue; // unchanged: keep the bytes as the other program wrote them
        raw.replace(d_->offsets[i], d_->fields[i].width, d_->encode(values[i], i));
    }
    if (existing && raw == d_->rawRecord(record))
        return; // nothing changed
    tlsError.clear();
    if (!DBFWriteTuple(d_->handle(), record, raw.data()))
        throw EngineError(QStringLiteral("Record %1 van %2 kan niet geschreven worden%3.")
                              .arg(record + 1)
                              .arg(d_->path, detail()));
    d_->flush();
}

int DbfFile::appendRecord(const QVariantList& values) {
    const int record = recordCount();
    writeRecord(record, values);
    return record;
}

void DbfFile::setDeleted(int record, bool deleted) {
    d_->requireWritable();
    d_->requireRecord(record, recordCount());
    tlsError.clear();
    if (!DBFMarkRecordDeleted(d_->handle(), record, deleted ? 1 : 0))
        throw EngineError(QStringLiteral("Record %1 van %2 kan niet gemarkeerd worden%3.")
                              .arg(record + 1)
                              .arg(d_->path, detail()));
    d_->flush();
}

int DbfFile::pack() {
    int removed = 0;
    rewrite(true, &removed);
    return removed;
}

void DbfFile::clear() {
    rewrite(false, nullptr);
}

void DbfFile::rewrite(bool keepRecords, int* removed) {
    d_->requireWritable();
    d_->flush();
    const int count = recordCount();
    const int headerLength = d_->headerLength, recordLength = d_->recordLength;
    d_->close();
    QString failure;
    {
        QFile in(d_->path);
        QSaveFile out(d_->path); // written beside the original, renamed over it on commit
        if (!in.open(QIODevice::ReadOnly))
            failure = in.errorString();
        else if (!out.open(QIODevice::WriteOnly))
            failure = out.errorString();
        else {
            QByteArray header = in.read(headerLength);
            int kept = 0;
            QByteArray body;
            for (int r = 0; r < count && failure.isEmpty(); ++r) {
                const QByteArray rec = in.read(recordLength);
                if (rec.size() != recordLength)
                    failure = QStringLiteral("record %1 is onvolledig").arg(r + 1);
                else if (keepRecords && rec[0] != '*') {
                    body += rec;
                    ++kept;
                }
            }
            if (failure.isEmpty() && header.size() == headerLength) {
                const QDate today = QDate::currentDate();
                header[1] = char(today.year() - 1900);
                header[2] = char(today.month());
                header[3] = char(today.day());
                for (int b = 0; b < 4; ++b)
                    header[4 + b] = char((quint32(kept) >> (8 * b)) & 0xFF);
                body += '\x1A';
                if (out.write(header) != header.size() || out.write(body) != body.size() || !out.flush() ||
                    ::fsync(out.handle()) != 0 || !out.commit())
                    failure = out.errorString();
                else if (removed)
                    *removed = count - kept;
            } else if (failure.isEmpty()) {
                failure = QStringLiteral("de kop is onvolledig");
            }
            if (!failure.isEmpty())
                out.cancelWriting();
        }
    }
    try {
        d_->openHandle(); // the new file, or the untouched original after a failure
    } catch (const EngineError&) {
        if (failure.isEmpty())
            throw;
    }
    if (!failure.isEmpty())
        throw EngineError(
            QStringLiteral("Het dBase-bestand %1 kan niet herschreven worden: %2. Het bestand is "
                           "ongewijzigd.")
                .arg(d_->path, failure));
}

void DbfFile::saveCopy(const QString& target) const {
    const_cast<Impl&>(*d_).flush();
    QFile::remove(target);
    QFile in(d_->path);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(in.readAll()) != in.size() || !out.flush() || ::fsync(out.handle()) != 0)
        throw EngineError(
            QStringLiteral("Van %1 kan geen kopie gemaakt worden in %2.").arg(d_->path, target));
}

void DbfFile::restoreFrom(const QString& source) {
    d_->close();
    const bool moved =
        std::rename(QFile::encodeName(source).constData(), QFile::encodeName(d_->path).constData()) == 0;
    d_->openHandle();
    if (!moved)
        throw EngineError(QStringLiteral("%1 kan niet teruggezet worden uit %2.").arg(d_->path, source));
}

} // namespace pel::db
