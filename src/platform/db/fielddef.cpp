#include "platform/db/fielddef.h"

#include <array>

namespace pel::db {

namespace {
struct TypeName {
    FieldType type;
    const char* name;
};
constexpr std::array<TypeName, 20> kTypeNames{{
    {FieldType::String, "String"},     {FieldType::Smallint, "Smallint"}, {FieldType::Integer, "Integer"},
    {FieldType::Word, "Word"},         {FieldType::Boolean, "Boolean"},   {FieldType::Float, "Float"},
    {FieldType::Currency, "Currency"}, {FieldType::BCD, "BCD"},           {FieldType::Date, "Date"},
    {FieldType::Time, "Time"},         {FieldType::DateTime, "DateTime"}, {FieldType::Bytes, "Bytes"},
    {FieldType::VarBytes, "VarBytes"}, {FieldType::AutoInc, "AutoInc"},   {FieldType::Blob, "Blob"},
    {FieldType::Memo, "Memo"},         {FieldType::Graphic, "Graphic"},   {FieldType::FmtMemo, "FmtMemo"},
    {FieldType::LargeInt, "LargeInt"}, {FieldType::Unknown, "Unknown"},
}};
} // namespace

QString fieldTypeName(FieldType type) {
    for (const auto& t : kTypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    return QStringLiteral("Unknown");
}

FieldType fieldTypeFromName(const QString& name) {
    for (const auto& t : kTypeNames)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.type;
    return FieldType::Unknown;
}

const FieldDef* TableDef::field(const QString& fieldName) const {
    const int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[i];
}

int TableDef::fieldIndex(const QString& fieldName) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const IndexDef* TableDef::primaryIndex() const {
    for (const auto& ix : indexes)
        if (ix.primary)
            return &ix;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& indexName) const {
    for (const auto& ix : indexes)
        if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

FieldDef fieldDef(const QString& name, FieldType type, int size, bool required) {
    return FieldDef{name, type, size, required};
}

IndexDef primaryKey(const QStringList& fields) {
    IndexDef ix;
    ix.fields = fields;
    ix.primary = true;
    ix.unique = true;
    return ix;
}

IndexDef secondaryIndex(const QString& name, const QStringList& fields, bool caseInsensitive) {
    IndexDef ix;
    ix.name = name;
    ix.fields = fields;
    ix.caseInsensitive = caseInsensitive;
    return ix;
}

TableDef tableDef(const QString& name, const QList<FieldDef>& fields, const QList<IndexDef>& indexes) {
    TableDef def;
    def.name = name;
    def.fields = fields;
    def.indexes = indexes;
    return def;
}

} // namespace pel::db
