#pragma once
// The cursor of the old engine, shared by tables and queries: navigation (First/Next/Prior/Last/
// MoveBy, Eof/Bof), fields of the current record, the Browse/Edit/Insert states with
// Edit/Insert/Append/Post/Cancel/Delete, bookmarks, Locate, filters and the events.
//
// Rows are fetched in small pages around the current record, never all at once; a change posted
// through any cursor (of this or another process) is seen at the next page fetch, First, Last,
// Refresh, Locate or FindKey.
//
// Data-aware controls listen to the signals; disableControls() holds them back until the matching
// enableControls(), which then sends one dataSetChanged().
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/storage.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace pel::db {

enum class DataSetState { Inactive, Browse, Edit, Insert, SetKey };

// What an error event decides: raise the error (default), stop silently (raises Aborted) or try again.
enum class DataAction { Fail, Abort, Retry };

enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
using LocateOptions = int;

struct Bookmark {
    RowId id = 0;
    bool valid = false;
    bool operator==(const Bookmark&) const = default;
};

// Field names as the old engine takes them: "A;B", blanks around a name ignored.
QStringList splitFieldNames(const QString& names);

class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // Opening and closing.
    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    DataSetState state() const { return state_; }

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance actually moved
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty();
    qint64 recordCount(); // honours filter, range and master link
    void refresh();       // re-reads the current record and its neighbours

    // Fields of the current record.
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const { return *fields_.at(index); }
    QList<Field*> fields() const;
    Field* findField(const QString& name) const;   // without regard to case; nullptr when absent
    Field& fieldByName(const QString& name) const; // throws EngineError "Field 'X' not found"
    QVariant fieldValue(const QString& name) const { return fieldByName(name).value(); }
    bool modified() const { return modified_; }

    // Editing.
    void edit();
    void insert(); // a new record before the current one (in key order it takes its key's place)
    void append();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode(); // posts a pending edit or insert
    // Copies fields of another data set's current record into the record being edited or inserted,
    // pair by pair (a source field, a field of this data set) as target.setValue(source.value())
    // would, in that order and with the same signals and field events; a value that its target
    // refuses (an EngineError) leaves that field as it was. Returns whether every value was taken.
    // For writers of whole records: a value in its target's form is taken over as its source holds
    // it, without a copy on the way.
    bool copyFields(const std::vector<std::pair<const Field*, Field*>>& pairs);

    // Bookmarks.
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& mark); // throws EngineError when the record is gone
    bool bookmarkValid(const Bookmark& mark);

    // Locate: fields "A;B", one value per field. PartialKey matches texts that begin with the value.
    bool locate(const QString& fieldNames, const QVariantList& values, LocateOptions options = 0);
    bool locate(const QString& fieldName, const QVariant& value, LocateOptions options = 0) {
        return locate(fieldName, QVariantList{value}, options);
    }
    // The values of resultFields ("A;B") of the first matching record, without moving; a null
    // QVariant when none matches. One result field gives its value, several a QVariantList.
    QVariant lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields);

    // Filters: the old engine's expression (parsed when set while active or when opening; a refused
    // expression raises EngineError) and a per-record callback. Both apply while filtered() is true.
    void setFilter(const QString& expression);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool filtered);
    bool filtered() const { return filtered_; }
    void setFilterCaseInsensitive(bool on);
    void setFilterNoPartialCompare(bool on);
    std::function<bool(DataSet&)> onFilterRecord;

    // Controls.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // Events. A before-event may throw (Aborted for a silent stop) to cancel the operation.
    std::function<void(DataSet&)> beforeOpen, afterOpen, beforeClose, afterClose;
    std::function<void(DataSet&)> beforePost, afterPost, beforeCancel, afterCancel;
    std::function<void(DataSet&)> beforeEdit, afterEdit, beforeInsert, afterInsert;
    std::function<void(DataSet&)> beforeDelete, afterDelete, beforeScroll, afterScroll;
    std::function<void(DataSet&)> onNewRecord;
    std::function<void(DataSet&, const EngineError&, DataAction&)> onPostError, onDeleteError, onEditError;

    // Rows for a lazy grid: up to `count` rows from the current record on (forward) without moving
    // the cursor; used by the grid model to fill its visible rows.
    QList<StoredRow> peekRows(int count);

    // Rows read without moving the cursor, in any state (also while editing) and without the
    // scroll events; filter, range and master link apply. They are counted from the marked row's
    // place in the order: `offset` rows on (0: the marked row itself), then up to `count` rows,
    // forward or backward (backward: nearest first). A marked row outside the view is not counted:
    // offset 0 then is the first row past its place.
    // Throws EngineError when the marked record is gone.
    QList<StoredRow> readRows(const Bookmark& from, qint64 offset, int count, bool forward = true);
    // Up to `count` rows from a 0-based position in the order; fromEnd counts the position back
    // from the last row and returns the rows backward.
    QList<StoredRow> readRowsAt(qint64 position, int count, bool fromEnd = false);

    // For controls: the current row's values (the edit buffer while editing).
    const RowValues& currentValues() const;
    bool canModify() const;

signals:
    void stateChanged();
    void dataSetChanged();                     // rows, order or filter changed: everything must be read again
    void recordChanged(pel::db::Field* field); // a field of the current record (nullptr: all of it)
    void scrolled();                           // the current record moved
    // A post is about to happen, before the beforePost event: controls write what was typed.
    void aboutToPost();

protected:
    // What a concrete data set provides.
    virtual void doOpen() = 0; // builds the field list through setFieldDefs()
    virtual void doClose() = 0;
    // Rows in the data set's order and selection. forWindow: for the cursor's own window, where
    // rows may be partial (see setPartialFields); otherwise whole rows, as they are handed out or
    // compared.
    virtual QList<StoredRow> fetch(const std::optional<StoredRow>& from, bool inclusive, bool forward,
                                   int limit, bool forWindow) = 0;
    virtual std::optional<StoredRow> fetchRow(RowId id) = 0;
    virtual qint64 countRows() = 0; // without the per-record callback
    virtual bool canWrite() const { return false; }
    // The message of a write that canWrite refuses.
    virtual QString writeRefusal() const;
    virtual RowId doInsert(const RowValues& values);
    virtual void doUpdate(RowId id, const RowValues& values);
    virtual void doDelete(RowId id);
    virtual void lockCurrent(RowId) {}
    virtual void unlockCurrent(RowId) {}
    virtual quint64 changeStamp() { return 0; }
    virtual void initNewRecord(RowValues&) {} // defaults such as master link values
    virtual void setFilterExpression(const QString& text, bool caseInsensitive, bool noPartial);
    virtual bool hasFilterExpression() const { return false; }
    virtual bool matchesFilterExpression(const RowValues&) const { return true; }
    // Whether a row belongs to the view (range, master link, filter); used after a Post.
    virtual bool inSelection(const RowValues&) const { return true; }
    // Whether a row with these values before and after a change keeps its place in the order
    // (false when the data set cannot tell).
    virtual bool keepsPlace(const RowValues&, const RowValues&) const { return false; }
    // Finds the place of a row of the given values in the data set's order (for Insert and posted rows).
    virtual std::optional<StoredRow> seek(const QVariantList& key, bool inclusive);
    // Locate through the order's index when the fields are its leading fields: the row found, or
    // nullopt when the index cannot answer (then the rows are read one by one).
    virtual std::optional<std::optional<StoredRow>> locateByKey(const QList<int>&, const QVariantList&) {
        return std::nullopt;
    }

    void setFieldDefs(const QList<FieldDef>& defs);
    void setState(DataSetState state);
    void resync(const std::optional<StoredRow>& at); // windows on `at`, or first when none
    void resyncLast();                               // windows on the last row
    void positionOn(const StoredRow& row);           // a row known to be in view; neighbours read on demand
    void checkActive() const;
    void doScroll(const std::function<void()>& move); // a move with the scroll events
    void notifyDataSetChanged();
    void notifyRecordChanged(Field* field);
    bool passesCallback(const StoredRow& row);
    QList<StoredRow> fetchFiltered(const std::optional<StoredRow>& from, bool inclusive, bool forward,
                                   int limit, bool forWindow = false);
    // The fields (by index) that partial rows of the window hold; the others of such a row are read,
    // with the whole row, when first asked for. A change makes the current row whole and drops the
    // rest of the window.
    void setPartialFields(std::vector<bool> fields);

    // The key buffer of SetKey state (Table's setKey/gotoKey).
    RowValues keyBuffer_;

    // A row of a walk beside the cursor (Table::scan) that the fields read while it runs: the
    // values of the fields `places` gives a place (one entry per field), one after the other from
    // `values`; a field without a place (-1) is read with the whole row, by its id. nullptr: the
    // current record.
    struct ScanRow {
        const QVariant* values = nullptr;
        const int* places = nullptr; // one per field
        int fields = 0;
        RowId id = 0;
    };
    void setScanRow(const ScanRow* row);

private:
    friend class Field;
    const QVariant& readValue(int index) const {
        // A field of a scan's row, the read of every field of every row of a walk, in place.
        if (scanRow_ && !evalRow_ && unsigned(index) < unsigned(scanRow_->fields))
            if (const int place = scanRow_->places[index]; place >= 0)
                return scanRow_->values[place];
        return readValueOf(index);
    }
    const QVariant& readValueOf(int index) const;
    bool partialHas(int index) const;
    void readWholeCurrent();
    void writeValue(int index, const QVariant& value);
    void loadCurrent();
    void clearWindow();
    void checkStale();
    bool stepForward();
    bool stepBackward();
    void postOnce();
    QList<StoredRow> readFrom(const std::optional<StoredRow>& from, bool inclusive, qint64 skip, int count,
                              bool forward);
    bool matchesLocate(const RowValues& values, const QList<int>& idx, const QVariantList& vals,
                       LocateOptions options) const;

    DataSetState state_ = DataSetState::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;
    // Names as callers spelled them, found before; cleared when the fields are made anew
    mutable QHash<QString, Field*> fieldByNameCache_;
    // The same for lists of names ("A;B") that searches name, as their fields' indexes
    mutable QHash<QString, QList<int>> fieldListCache_;
    QList<int> namedFields(const QString& names) const; // throws as fieldByName does
    QList<StoredRow> window_;                           // fetched rows around the current one, in order
    std::vector<bool> partialFields_;
    int pos_ = -1;                                      // current row in window_; -1 when empty
    bool bof_ = true;
    bool eof_ = true;
    RowValues buffer_; // current record (edit buffer while editing)
    RowId editId_ = 0;
    bool modified_ = false;
    const RowValues* evalRow_ = nullptr; // record seen by fields during the filter callback
    const ScanRow* scanRow_ = nullptr;   // row seen by fields during a scan
    std::optional<StoredRow> scanWhole_; // the whole of the scan's row, once a field outside it was read
    const QVariant& scanValue(int index);
    int pageSize_ = 64;
    quint64 stamp_ = 0;
    QString filterText_;
    bool filtered_ = false;
    bool filterCaseInsensitive_ = false;
    bool filterNoPartial_ = false;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    std::optional<StoredRow> insertBefore_;
};

} // namespace pel::db
