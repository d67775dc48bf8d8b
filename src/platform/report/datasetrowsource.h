#pragma once
// Rows of a report from an engine cursor (a table or a query), walked from its first record.
// The cursor is not owned and must be open while the report runs.
#include "platform/report/rowsource.h"

namespace pel::db {
class DataSet;
class Field;
} // namespace pel::db

namespace pel::report {

class DataSetRowSource : public RowSource {
public:
    explicit DataSetRowSource(pel::db::DataSet& cursor) : cursor_(cursor) {}
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override; // invalid for a field the cursor lacks
    qint64 rowCount() const override;                      // the cursor's record count

private:
    pel::db::DataSet& cursor_;
    mutable QHash<QString, pel::db::Field*> fields_; // looked up once per name
};

} // namespace pel::report
