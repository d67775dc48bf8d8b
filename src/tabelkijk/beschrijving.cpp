#include "tabelkijk/beschrijving.h"

#include "platform/db/table.h"

using pel::db::FieldType;

QString VeldTypeNaam(FieldType type) {
    switch (type) {
    case FieldType::Unknown:
        return QStringLiteral("Unknown");
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::Smallint:
        return QStringLiteral("Smallint");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::Word:
        return QStringLiteral("Word");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::BCD:
        return QStringLiteral("BCD");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Bytes:
        return QStringLiteral("Bytes");
    case FieldType::VarBytes:
        return QStringLiteral("VarBytes");
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Graphic:
        return QStringLiteral("Graphic");
    case FieldType::FmtMemo:
        return QStringLiteral("FmtMemo");
    case FieldType::LargeInt:
        break; // came after the type names the browser knew
    }
    return {};
}

QString BeschrijvingKop(const QString& map) {
    return QStringLiteral("Namen en indices van de database in : ") + map;
}

QStringList TabelBeschrijving(const pel::db::Table& tabel, const QString& bestandsnaam) {
    QStringList regels{QString(), bestandsnaam, QString()};

    QString primair = QStringLiteral("<primaire> : ");
    for (int i = 0; i < tabel.indexFieldCount(); ++i)
        primair += tabel.indexField(i).displayLabel() + QStringLiteral(" ; ");
    regels << primair;

    const pel::db::TableDef& def = tabel.definition();
    for (const pel::db::IndexDef& index : def.indexes)
        if (!index.name.isEmpty())
            regels << index.name + QStringLiteral(" : ") + index.fields.join(QLatin1Char(';')) +
                          QLatin1Char(',');

    for (const pel::db::FieldDef& veld : def.fields)
        regels << veld.name + QStringLiteral(" ; ") + QString::number(veld.size) + QStringLiteral(" ; ") +
                      (veld.required ? QStringLiteral("Required") : QStringLiteral("Not required")) +
                      QStringLiteral(" ; ") + VeldTypeNaam(veld.type);
    return regels;
}
