#include "platform/report/datasetrowsource.h"

#include "platform/db/dataset.h"

namespace pel::report {

void DataSetRowSource::first() {
    fields_.clear(); // the field list is built when the cursor opens
    cursor_.first();
}

void DataSetRowSource::next() {
    cursor_.next();
}

bool DataSetRowSource::eof() const {
    return cursor_.eof();
}

qint64 DataSetRowSource::rowCount() const {
    return cursor_.recordCount();
}

QVariant DataSetRowSource::value(const QString& field) const {
    auto it = fields_.constFind(field);
    if (it == fields_.constEnd())
        it = fields_.insert(field, cursor_.findField(field));
    return *it ? (*it)->value() : QVariant();
}

} // namespace pel::report
