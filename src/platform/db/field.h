#pragma once
// A field of a data set's current record, with the old engine's typed access (AsString, AsInteger,
// ...). A field reads and writes the record buffer of its data set; writing needs the data set in
// Edit or Insert state (or SetKey, where it writes the search key).
#include "platform/db/fielddef.h"
#include "platform/text/format.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>
#include <functional>

namespace pel::db {

class DataSet;

class Field {
public:
    Field(DataSet& dataSet, int index, const FieldDef& def);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet& dataSet() const { return *dataSet_; }
    int index() const { return index_; }
    const FieldDef& def() const { return def_; }
    const QString& fieldName() const { return def_.name; }
    FieldType dataType() const { return def_.type; }
    int size() const { return def_.size; }
    bool required() const { return def_.required; }
    bool readOnly() const;

    // Presentation, used by data-aware controls and the grid.
    QString displayLabel() const { return displayLabel_.isEmpty() ? def_.name : displayLabel_; }
    void setDisplayLabel(const QString& label) { displayLabel_ = label; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    QString displayFormat() const { return displayFormat_; } // e.g. "0.00"
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    int displayWidth() const; // characters

    // Reading. Null reads as "", 0, 0.0, false, an invalid date.
    bool isNull() const;
    QVariant value() const; // the stored representation (see storage.h); null QVariant for null
    // The same without a copy, for a walk that reads many fields of each record: valid while the
    // record stays as it is (no move, edit or post).
    const QVariant& valueRef() const;
    QString
    asString() const; // dates "dd-mm-yyyy", times "hh:mm:ss", numbers with ',', Boolean "True"/"False"
    qint64 asInteger() const; // throws ValidationError when the value is no whole number
    double asFloat() const;
    pel::text::Decimal asDecimal() const; // Currency with 4 places, BCD with its size
    QDateTime asDateTime() const;
    QDate asDate() const;
    QTime asTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;
    QString text() const { return asString(); }
    // The value as shown: displayFormat applied to numbers, dates and times, else asString();
    // memo, graphic and blob fields show "(MEMO)", "(GRAPHIC)", "(BLOB)", as the old engine's did.
    QString displayText() const;
    // The same two forms for another value of this field (a row that is not the current one, as a
    // grid shows it): every control and the grid show a field through these.
    QString textOf(const QVariant& value) const;
    QString displayTextOf(const QVariant& value) const;
    double floatOf(const QVariant& value) const; // as asFloat

    // Writing. A value that does not fit the type raises ValidationError (Dutch message); texts are
    // cut to the field's size. setAsString("") makes a field null, except text fields, which keep "".
    void setValue(const QVariant& value);
    void setAsString(const QString& text);
    void setAsInteger(qint64 value);
    void setAsFloat(double value);
    void setAsDecimal(const pel::text::Decimal& value);
    void setAsDateTime(const QDateTime& value);
    void setAsDate(const QDate& value);
    void setAsTime(const QTime& value);
    void setAsBoolean(bool value);
    void setAsBytes(const QByteArray& value);
    void clear(); // null

    // Called after the field's value changed through a setter.
    std::function<void(Field&)> onChange;
    // Called before a new value is stored; throw to refuse it.
    std::function<void(Field&, const QVariant& newValue)> onValidate;

private:
    DataSet* dataSet_;
    int index_;
    FieldDef def_;
    QString displayLabel_;
    QString displayFormat_;
    bool visible_ = true;
};

} // namespace pel::db
