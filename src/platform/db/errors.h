#pragma once
// Errors raised by the table engine. Their messages are shown to the user as they are, in Dutch, with
// the table's path in the form the user knows (pel::text::shownPath). Callers tell the kinds
// apart by their classes, never by the texts.
#include "platform/text/systemerrors.h"

#include <QString>
#include <stdexcept>

namespace pel::db {

class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A second row with the same primary or unique key.
class KeyViolation : public EngineError {
public:
    KeyViolation() : EngineError(QStringLiteral("Er bestaat al een record met deze sleutel.")) {}
};

// A table file that is not there. message() is "De tabel bestaat niet.\nTabel: <path>".
class TableMissing : public EngineError {
public:
    explicit TableMissing(const QString& path)
        : EngineError(QStringLiteral("De tabel bestaat niet.\nTabel: %1").arg(pel::text::shownPath(path))) {}
};

// A record (or table, for an exclusive open) held by another user. message() is
// "Het record is in gebruik bij een andere gebruiker.\nTabel: <table>\nGebruiker: <holder>".
class RecordLocked : public EngineError {
public:
    RecordLocked(const QString& table, const QString& user)
        : EngineError(QStringLiteral("Het record is in gebruik bij een andere gebruiker.\nTabel: %1\nGebruiker: %2")
                          .arg(pel::text::shownPath(table), user)),
          table_(table), user_(user) {}
    const QString& table() const { return table_; }
    const QString& user() const { return user_; }

private:
    QString table_;
    QString user_;
};

// A value that a field refuses (wrong type, out of range, required field left empty).
// Its own class, so the program's error handler can tell it apart from other errors.
class ValidationError : public EngineError {
public:
    explicit ValidationError(const QString& message) : EngineError(message) {}
};

// A table that cannot be opened the way asked: an exclusive open while others have it open, or any
// open while another holds it exclusively; also deleting or emptying a table that is open elsewhere.
// message() is "De tabel is in gebruik.\nTabel: <table>\nGebruiker: <holder>".
class TableBusy : public EngineError {
public:
    TableBusy(const QString& table, const QString& user)
        : EngineError(QStringLiteral("De tabel is in gebruik.\nTabel: %1\nGebruiker: %2")
                          .arg(pel::text::shownPath(table), user)),
          table_(table), user_(user) {}
    const QString& table() const { return table_; }
    const QString& user() const { return user_; }

private:
    QString table_;
    QString user_;
};

// A damaged table: a stored value that its field cannot hold (see DamagedValue in fielddef.h).
// message() is "Tabel '<table>' is beschadigd: record <row>, veld '<field>': <fault>".
class DamagedValueError : public EngineError {
public:
    DamagedValueError(const QString& table, const QString& field, qint64 row, const QString& fault)
        : EngineError(QStringLiteral("Tabel '%1' is beschadigd: record %2, veld '%3': %4")
                          .arg(table)
                          .arg(row)
                          .arg(field, fault)),
          table_(table), field_(field), row_(row) {}
    const QString& table() const { return table_; }
    const QString& field() const { return field_; }
    qint64 row() const { return row_; }

private:
    QString table_;
    QString field_;
    qint64 row_;
};

// A silent stop: an event handler chose to abort the operation (post error with Abort, or a
// before-event that cancels). The program's error handler shows nothing for it.
class Aborted : public EngineError {
public:
    Aborted() : EngineError(QStringLiteral("Bewerking afgebroken")) {}
};

} // namespace pel::db
