#pragma once
// Where a report's rows come from: a cursor over a table or query, rows held in memory, or a
// callback loop that produces one row at a time (reports whose code computes each line).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

namespace pel::report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The current row's value of a field (names without regard to case); an invalid QVariant for
    // a field the source does not have or a null value.
    virtual QVariant value(const QString& field) const = 0;
    // How many rows first() begins, when the source knows it (for the progress a layout shows);
    // -1 when it does not.
    virtual qint64 rowCount() const { return -1; }
};

// Rows in memory, each a list of values in the order of the field names.
class VectorRowSource : public RowSource {
public:
    VectorRowSource(QStringList fields, std::vector<QVariantList> rows);
    void first() override { pos_ = 0; }
    void next() override;
    bool eof() const override { return pos_ >= rows_.size(); }
    QVariant value(const QString& field) const override;
    qint64 rowCount() const override { return qint64(rows_.size()); }

    void append(QVariantList row) { rows_.push_back(std::move(row)); }
    std::size_t size() const { return rows_.size(); }

private:
    int indexOf(const QString& field) const;

    QStringList fields_;
    QHash<QString, int> exact_;
    QHash<QString, int> lower_;
    std::vector<QVariantList> rows_;
    std::size_t pos_ = 0;
};

// A callback loop: fetch(n, row) fills the values of the row with number n (0, 1, ...) and
// returns false when there are no more rows.
class CallbackRowSource : public RowSource {
public:
    using Fetch = std::function<bool(int n, QVariantHash& row)>;
    explicit CallbackRowSource(Fetch fetch) : fetch_(std::move(fetch)) {}
    void first() override;
    void next() override;
    bool eof() const override { return eof_; }
    QVariant value(const QString& field) const override;

private:
    void fetchRow();

    Fetch fetch_;
    QVariantHash row_;
    int n_ = 0;
    bool eof_ = true;
};

} // namespace pel::report
