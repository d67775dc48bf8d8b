#include "platform/widgets/datasource.h"

#include "platform/widgets/errorhook.h"

#include <QScopeGuard>
#include <QWidget>

namespace pel::ui {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(pel::db::DataSet* dataSet, QObject* parent) : QObject(parent) {
    setDataSet(dataSet);
}

DataSource::~DataSource() {
    // The controls may be going too (siblings under one form): they are let go without refreshing.
    for (FieldDataLink* link : links_)
        link->sourceGone();
    links_.clear();
    for (const auto& c : connections_)
        disconnect(c);
}

void DataSource::setDataSet(pel::db::DataSet* dataSet) {
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    dataSet_ = dataSet;
    if (dataSet_)
        connectDataSet();
    emit dataChanged();
    for (FieldDataLink* link : links_)
        link->refresh();
}

void DataSource::connectDataSet() {
    using pel::db::DataSet;
    auto refreshAll = [this] {
        for (FieldDataLink* link : links_)
            link->refresh();
    };
    connections_ << connect(dataSet_, &DataSet::stateChanged, this, [this, refreshAll] {
        refreshAll();
        emit stateChanged();
    });
    connections_ << connect(dataSet_, &DataSet::dataSetChanged, this, [this, refreshAll] {
        refreshAll();
        emit dataChanged();
    });
    connections_ << connect(dataSet_, &DataSet::scrolled, this, [this, refreshAll] {
        refreshAll();
        emit recordChanged();
    });
    connections_ << connect(dataSet_, &DataSet::recordChanged, this, [this](pel::db::Field* f) {
        for (FieldDataLink* link : links_)
            if (!f || link->field() == f)
                link->refresh();
        emit fieldChanged(f);
    });
    connections_ << connect(dataSet_, &QObject::destroyed, this, [this] {
        connections_.clear();
        for (FieldDataLink* link : links_)
            link->refresh();
    });
    // What was typed reaches the record before every post, also one that the screen's code starts,
    // and before the screen's own beforePost handler sees the record.
    connections_ << connect(dataSet_, &DataSet::aboutToPost, this, [this] {
        if (!writeControls())
            throw pel::db::Aborted();
    });
}

pel::db::DataSetState DataSource::state() const {
    return dataSet_ ? dataSet_->state() : pel::db::DataSetState::Inactive;
}

bool DataSource::editing() const {
    const auto s = state();
    return s == pel::db::DataSetState::Edit || s == pel::db::DataSetState::Insert;
}

bool DataSource::edit() {
    if (editing())
        return true;
    if (!autoEdit_ || state() != pel::db::DataSetState::Browse || !dataSet_->canModify())
        return false;
    dataSet_->edit();
    return editing();
}

void DataSource::updateRecord() {
    emit updatingRecord();
    const QList<FieldDataLink*> links = links_;
    for (FieldDataLink* link : links)
        link->updateRecord();
}

bool DataSource::writeControls() {
    emit updatingRecord(); // a control without a link reports its own refusal
    const QList<FieldDataLink*> links = links_;
    for (FieldDataLink* link : links) {
        try {
            link->updateRecord();
        } catch (const std::exception& e) {
            handleError(e, link->control());
            return false;
        }
    }
    return true;
}

void DataSource::setControlsEnabled(bool enabled) {
    controlsEnabled_ = enabled;
    for (FieldDataLink* link : links_)
        link->control()->setEnabled(enabled);
}

void DataSource::attach(FieldDataLink* link) {
    if (!links_.contains(link))
        links_ << link;
    link->control()->setEnabled(controlsEnabled_);
}

void DataSource::detach(FieldDataLink* link) {
    links_.removeAll(link);
}

FieldDataLink::FieldDataLink(QWidget* control) : QObject(control), control_(control) {}

FieldDataLink::~FieldDataLink() {
    if (source_)
        source_->detach(this);
}

void FieldDataLink::setDataSource(DataSource* source) {
    if (source_ == source)
        return;
    if (source_)
        source_->detach(this);
    source_ = source;
    if (source_)
        source_->attach(this);
    modified_ = false;
    refresh();
}

void FieldDataLink::sourceGone() {
    source_ = nullptr;
    modified_ = false;
}

void FieldDataLink::setFieldName(const QString& name) {
    fieldName_ = name;
    modified_ = false;
    refresh();
}

pel::db::Field* FieldDataLink::field() const {
    if (!source_ || !source_->dataSet() || !source_->dataSet()->active() || fieldName_.isEmpty())
        return nullptr;
    return source_->dataSet()->findField(fieldName_);
}

bool FieldDataLink::editing() const {
    return source_ && source_->editing();
}

bool FieldDataLink::canModify() const {
    pel::db::Field* f = field();
    return f && !readOnly_ && !f->readOnly() && source_->dataSet()->canModify();
}

bool FieldDataLink::startEdit() {
    if (!canModify())
        return false;
    if (source_->editing())
        return true;
    // The control that starts the edit keeps its text and cursor; the others show the record again.
    starting_ = true;
    const auto reset = qScopeGuard([this] { starting_ = false; });
    try {
        return source_->edit();
    } catch (const std::exception& e) {
        handleError(e, control_);
        return false;
    }
}

void FieldDataLink::updateRecord() {
    if (!modified_ || writing_ || !field() || !editing() || !onWrite)
        return;
    writing_ = true;
    const auto reset = qScopeGuard([this] { writing_ = false; });
    onWrite(); // may throw ValidationError; the change stays pending then
    modified_ = false;
    writing_ = false;
    onRefresh(); // the field's own form of the value (cut to size, formatted)
}

void FieldDataLink::refresh() {
    // A control that is writing its own field keeps what the user sees.
    if (writing_ || starting_ || !onRefresh)
        return;
    if (modified_ && editing() && control_->hasFocus())
        return;
    modified_ = false;
    onRefresh();
}

} // namespace pel::ui
