#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <cmath>

namespace pel::db {

namespace {

bool isIntegerType(FieldType t) {
    return t == FieldType::Smallint || t == FieldType::Integer || t == FieldType::Word ||
           t == FieldType::AutoInc || t == FieldType::LargeInt;
}

bool isFloatType(FieldType t) {
    return t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD;
}

bool isTextType(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo || t == FieldType::FmtMemo;
}

template <typename F> auto converting(const F& f) {
    try {
        return f();
    } catch (const pel::text::ConversionError& e) {
        throw ValidationError(e.message());
    }
}

bool isDamaged(const QVariant& v) {
    return v.typeId() == qMetaTypeId<DamagedValue>();
}

// A value that its field cannot hold (a table opened to repair it) is read as no value of the
// field's type: that would be one made up.
void refuseDamaged(const QVariant& v, const FieldDef& def) {
    if (isDamaged(v))
        throw ValidationError(QStringLiteral("Veld '%1' houdt een beschadigde waarde: %2")
                                  .arg(def.name, v.value<DamagedValue>().fault));
}

} // namespace

Field::Field(DataSet& dataSet, int index, const FieldDef& def)
    : dataSet_(&dataSet), index_(index), def_(def) {}

bool Field::readOnly() const {
    return def_.type == FieldType::AutoInc || !dataSet_->canModify();
}

int Field::displayWidth() const {
    switch (def_.type) {
    case FieldType::String:
        return def_.size > 0 ? def_.size : 20;
    case FieldType::Boolean:
        return 5;
    case FieldType::Date:
    case FieldType::Time:
        return 10;
    case FieldType::DateTime:
        return 19;
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Blob:
    case FieldType::Graphic:
        return 10;
    default:
        return 10;
    }
}

QVariant Field::value() const {
    return dataSet_->readValue(index_);
}

const QVariant& Field::valueRef() const {
    return dataSet_->readValue(index_);
}

bool Field::isNull() const {
    const QVariant& v = dataSet_->readValue(index_);
    return !v.isValid() || v.isNull();
}

QString Field::asString() const {
    const QVariant& v = dataSet_->readValue(index_);
    if (v.typeId() == QMetaType::QString) // texts as they are, without a copy of the value
        return *static_cast<const QString*>(v.constData());
    return textOf(v);
}

QString Field::textOf(const QVariant& v) const {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    if (isDamaged(v)) { // as stored, so that it can be seen and mended
        const QVariant stored = v.value<DamagedValue>().stored;
        if (stored.typeId() == QMetaType::QByteArray)
            return QString::fromLatin1(stored.toByteArray().toHex(' '));
        if (stored.typeId() == QMetaType::Double)
            return pel::text::floatToStr(stored.toDouble());
        return stored.toString();
    }
    switch (def_.type) {
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return pel::text::floatToStr(v.toDouble());
    case FieldType::Date:
        return pel::text::dateToStr(v.toDate());
    case FieldType::Time:
        return pel::text::timeToStr(v.toTime());
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return pel::text::dateToStr(dt.date());
        return pel::text::dateToStr(dt.date()) + u' ' + pel::text::timeToStr(dt.time());
    }
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

qint64 Field::asInteger() const {
    const QVariant& v = dataSet_->readValue(index_);
    if (v.typeId() == QMetaType::LongLong) // how the storages deliver every integer type
        return *static_cast<const qint64*>(v.constData());
    if (!v.isValid() || v.isNull())
        return 0;
    refuseDamaged(v, def_);
    if (isIntegerType(def_.type))
        return v.toLongLong();
    if (isFloatType(def_.type))
        return qRound64(v.toDouble());
    if (def_.type == FieldType::Boolean)
        return v.toBool() ? 1 : 0;
    return converting([&] { return pel::text::strToInt(v.toString().trimmed()); });
}

double Field::asFloat() const {
    return floatOf(dataSet_->readValue(index_));
}

double Field::floatOf(const QVariant& v) const {
    if (v.typeId() == QMetaType::Double) // how the storages deliver every floating-point type
        return *static_cast<const double*>(v.constData());
    if (v.typeId() == QMetaType::LongLong && isIntegerType(def_.type)) // and every integer type
        return double(*static_cast<const qint64*>(v.constData()));
    if (!v.isValid() || v.isNull())
        return 0.0;
    refuseDamaged(v, def_);
    if (isIntegerType(def_.type) || isFloatType(def_.type))
        return v.toDouble();
    if (def_.type == FieldType::Boolean)
        return v.toBool() ? 1.0 : 0.0;
    if (isTextType(def_.type))
        return converting([&] { return pel::text::strToFloat(v.toString().trimmed()); });
    throw ValidationError(QStringLiteral("Veld '%1' heeft geen getalwaarde").arg(def_.name));
}

pel::text::Decimal Field::asDecimal() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    refuseDamaged(v, def_);
    if (isIntegerType(def_.type))
        return pel::text::Decimal::fromUnits(v.toLongLong(), 0);
    if (isTextType(def_.type))
        return converting([&] { return pel::text::strToDecimal(v.toString().trimmed()); });
    const int places = def_.type == FieldType::BCD && def_.size > 0 ? def_.size : 4;
    return converting([&] { return pel::text::Decimal::fromDouble(asFloat()).rounded(places); });
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    refuseDamaged(v, def_);
    switch (def_.type) {
    case FieldType::Date:
        return v.toDate().startOfDay();
    case FieldType::Time:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case FieldType::DateTime:
        return v.toDateTime();
    default:
        return coerceValue(v, FieldDef{def_.name, FieldType::DateTime, 0, false}).toDateTime();
    }
}

QDate Field::asDate() const {
    // A date field's own value: by way of a date-time it would ask the time zone on every call.
    if (def_.type == FieldType::Date) {
        const QVariant v = value();
        refuseDamaged(v, def_);
        return v.isValid() && !v.isNull() ? v.toDate() : QDate();
    }
    return asDateTime().date();
}

QTime Field::asTime() const {
    const QVariant v = value();
    refuseDamaged(v, def_);
    if (def_.type == FieldType::Time)
        return v.toTime();
    return asDateTime().time();
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return false;
    refuseDamaged(v, def_);
    if (def_.type == FieldType::Boolean)
        return v.toBool();
    if (isIntegerType(def_.type) || isFloatType(def_.type))
        return v.toDouble() != 0;
    const QString s = v.toString().trimmed();
    return !s.isEmpty() && QStringLiteral("TtYyJj1").contains(s.at(0));
}

QByteArray Field::asBytes() const {
    const QVariant v = value();
    refuseDamaged(v, def_);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return v.toString().toUtf8();
}

QString Field::displayText() const {
    return displayTextOf(dataSet_->readValue(index_));
}

QString Field::displayTextOf(const QVariant& v) const {
    switch (def_.type) {
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return QStringLiteral("(MEMO)");
    case FieldType::Graphic:
        return QStringLiteral("(GRAPHIC)");
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        break;
    }
    if (!v.isValid() || v.isNull())
        return {};
    if (!displayFormat_.isEmpty() && !isDamaged(v)) {
        if (isFloatType(def_.type) || isIntegerType(def_.type))
            return pel::text::formatFloat(displayFormat_, v.toDouble());
        switch (def_.type) {
        case FieldType::Date:
            return pel::text::formatDate(displayFormat_, v.toDate());
        case FieldType::Time:
            return pel::text::formatTime(displayFormat_, v.toTime());
        case FieldType::DateTime:
            return pel::text::formatDateTime(displayFormat_, v.toDateTime());
        default:
            break;
        }
    }
    return textOf(v);
}

void Field::setValue(const QVariant& value) {
    dataSet_->writeValue(index_, value);
}

void Field::setAsString(const QString& text) {
    if (text.isEmpty() && !isTextType(def_.type)) {
        clear();
        return;
    }
    if (isFloatType(def_.type)) {
        setValue(converting([&] { return pel::text::strToFloat(text.trimmed()); }));
        return;
    }
    setValue(text);
}

void Field::setAsInteger(qint64 value) {
    setValue(QVariant::fromValue<qint64>(value));
}

void Field::setAsFloat(double value) {
    setValue(value);
}

void Field::setAsDecimal(const pel::text::Decimal& value) {
    if (isIntegerType(def_.type) && value.scale() == 0) {
        setAsInteger(value.units());
        return;
    }
    setValue(value.toDouble());
}

void Field::setAsDateTime(const QDateTime& value) {
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

void Field::setAsDate(const QDate& value) {
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

void Field::setAsTime(const QTime& value) {
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

void Field::setAsBoolean(bool value) {
    setValue(value);
}

void Field::setAsBytes(const QByteArray& value) {
    setValue(value);
}

void Field::clear() {
    setValue(QVariant());
}

} // namespace pel::db
