#pragma once
// A read-only query (the old TQuery): SQL text with named parameters (":Naam") over the tables of
// a database folder, as a cursor. Table names in the text are the tables' file names without
// extension ("SELECT * FROM art WHERE Kode BETWEEN :Van AND :Tot ORDER BY Kode"). Parameter values
// are always bound, never pasted into the text. lower() and upper() fold every letter (QString's
// case mapping), not only ASCII, so "lower(Omschrijving) LIKE :p" finds "PATÉ" by "%paté%". The
// collation FOLD compares texts without regard to case and accents ("ORDER BY Omschrijving COLLATE
// FOLD" puts "Édammer" after "Brie" and "ijsbergsla" before "KAAS"; texts that differ only so are equal).
#include "platform/db/dataset.h"

#include <QPointer>

namespace pel::db {

class Session;
class Database;

class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    void setSession(Session* session);
    Session& session() const;
    void setDatabaseName(const QString& name);
    const QString& databaseName() const { return databaseName_; }

    void setSql(const QString& sql); // closes the query; parameters are read from the text
    const QString& sql() const { return sql_; }
    QStringList paramNames() const;                            // in order of first use, without ':'
    void setParam(const QString& name, const QVariant& value); // throws for an unknown name
    QVariant param(const QString& name) const;
    void prepare() {}

protected:
    void doOpen() override;
    void doClose() override;
    QList<StoredRow> fetch(const std::optional<StoredRow>& from, bool inclusive, bool forward, int limit,
                           bool forWindow) override;
    std::optional<StoredRow> fetchRow(RowId id) override;
    qint64 countRows() override;
    void setFilterExpression(const QString& text, bool caseInsensitive, bool noPartial) override;
    bool hasFilterExpression() const override;
    bool matchesFilterExpression(const RowValues& values) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QPointer<Session> session_;
    QString databaseName_;
    QString sql_;
    QList<QPair<QString, QVariant>> params_;
};

} // namespace pel::db
