#include "platform/report/rowsource.h"

namespace pel::report {

VectorRowSource::VectorRowSource(QStringList fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {
    for (int i = 0; i < fields_.size(); ++i) {
        exact_.insert(fields_[i], i);
        lower_.insert(fields_[i].toLower(), i);
    }
}

void VectorRowSource::next() {
    if (pos_ < rows_.size())
        ++pos_;
}

int VectorRowSource::indexOf(const QString& field) const {
    // Most lookups use the declared spelling; only the others pay for lowering the name.
    auto it = exact_.constFind(field);
    if (it != exact_.constEnd())
        return *it;
    return lower_.value(field.toLower(), -1);
}

QVariant VectorRowSource::value(const QString& field) const {
    if (eof())
        return {};
    const int i = indexOf(field);
    const QVariantList& row = rows_[pos_];
    return i >= 0 && i < row.size() ? row[i] : QVariant();
}

void CallbackRowSource::first() {
    n_ = 0;
    fetchRow();
}

void CallbackRowSource::next() {
    if (eof_)
        return;
    ++n_;
    fetchRow();
}

void CallbackRowSource::fetchRow() {
    row_.clear();
    eof_ = !fetch_(n_, row_);
}

QVariant CallbackRowSource::value(const QString& field) const {
    if (eof_)
        return {};
    auto it = row_.constFind(field);
    if (it != row_.constEnd())
        return *it;
    for (auto i = row_.constBegin(); i != row_.constEnd(); ++i)
        if (i.key().compare(field, Qt::CaseInsensitive) == 0)
            return i.value();
    return {};
}

} // namespace pel::report
