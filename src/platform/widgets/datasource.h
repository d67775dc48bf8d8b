#pragma once
// The data source: joins a table cursor (pel::db::DataSet) to data-aware controls. It passes on
// when the record moves, the rows change, the state changes (browse, edit, insert) or a field
// changes; it starts editing when a control is typed in (auto-edit, on by default); it can enable
// or disable all its controls; and before a post it has every control write what was typed.
#include "platform/db/dataset.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace pel::ui {

class FieldDataLink;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(pel::db::DataSet* dataSet, QObject* parent = nullptr);
    ~DataSource() override;

    void setDataSet(pel::db::DataSet* dataSet);
    pel::db::DataSet* dataSet() const { return dataSet_; }

    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool on) { autoEdit_ = on; }

    // Inactive when there is no data set or it is closed.
    pel::db::DataSetState state() const;
    bool editing() const; // Edit or Insert

    // Called by a control that is about to change its field: true when the record may be changed
    // now (editing, or auto-edit started the edit). Raises the engine's error when the edit fails
    // (a record held by another user).
    bool edit();

    // Every control writes what was typed into its field; a control that is no field link (the
    // grid's cell editor) does so on updatingRecord(). A refused value raises the engine's error.
    void updateRecord();
    // The same, but a value that its field refuses is reported through the error hook at the
    // field link's control that holds it ("Ongeldige waarde voor dit veld.", the focus goes back there), and
    // false is returned. Runs before every post: a refused value stops the post silently (the
    // engine's Aborted), so the record stays in edit with what was typed.
    bool writeControls();

    // Enables or disables every control of this source.
    void setControlsEnabled(bool enabled);
    bool controlsEnabled() const { return controlsEnabled_; }

    // Controls register themselves through their link.
    void attach(FieldDataLink* link);
    void detach(FieldDataLink* link);

signals:
    void stateChanged();
    void dataChanged();                       // rows or order changed, or the source was re-pointed
    void recordChanged();                     // another record became current
    void fieldChanged(pel::db::Field* field); // a field of the current record (nullptr: all)
    void updatingRecord();                    // write what was typed now (a handler may throw)

private:
    void connectDataSet();
    QPointer<pel::db::DataSet> dataSet_;
    QList<QMetaObject::Connection> connections_;
    QList<FieldDataLink*> links_;
    bool autoEdit_ = true;
    bool controlsEnabled_ = true;
};

// The link of one control to one field of a data source. The control gives it two functions: how
// to show the field (refresh) and how to write what the user typed (write, which may throw the
// engine's ValidationError).
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QWidget* control);
    ~FieldDataLink() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    void sourceGone(); // the source is being destroyed
    void setFieldName(const QString& name);
    const QString& fieldName() const { return fieldName_; }
    // The field in the current data set, or nullptr.
    pel::db::Field* field() const;
    QWidget* control() const { return control_; }

    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    // True when the user may change the field now (starts the edit with auto-edit). Errors of the
    // edit go to the error hook; false then.
    bool startEdit();
    // Whether the record is being edited and the field may change.
    bool canModify() const;
    bool editing() const;

    // The control's text differs from the field.
    bool modified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }

    // Writes a pending change (throws ValidationError); does nothing when nothing was changed.
    void updateRecord();
    // Shows the field again.
    void refresh();

    std::function<void()> onRefresh;
    std::function<void()> onWrite;

private:
    QWidget* control_;
    QPointer<DataSource> source_;
    QString fieldName_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool writing_ = false;
    bool starting_ = false;
};

} // namespace pel::ui
