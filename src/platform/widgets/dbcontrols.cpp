#include "platform/widgets/dbcontrols.h"

#include "platform/widgets/errorhook.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTextCursor>
#include <QTreeView>
#include <QVBoxLayout>

namespace pel::ui {
namespace {

// Keys that change a text control's contents.
bool changesText(QKeyEvent* e) {
    if (e == QKeySequence::Paste || e == QKeySequence::Cut || e == QKeySequence::Undo ||
        e == QKeySequence::Redo)
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    const QString t = e->text();
    return !t.isEmpty() && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Writes via the link and hands a refused value to the error hook (the focus goes back).
void writeAndReport(FieldDataLink& link) {
    try {
        link.updateRecord();
    } catch (const std::exception& e) {
        handleError(e, link.control());
    }
}

bool isBooleanField(const pel::db::Field* f) {
    return f && f->dataType() == pel::db::FieldType::Boolean;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DBEdit

DBEdit::DBEdit(QWidget* parent) : MaskEdit(parent), link_(new FieldDataLink(this)) {
    link_->onRefresh = [this] { showField(); };
    link_->onWrite = [this] {
        if (pel::db::Field* f = link_->field())
            f->setAsString(editMask().isEmpty() ? editText() : value());
    };
    connect(this, &QLineEdit::textEdited, this, [this] { link_->setModified(true); });
    showField();
}

void DBEdit::setFieldReadOnly(bool on) {
    link_->setReadOnly(on);
    showField();
}

void DBEdit::showField() {
    const pel::db::Field* f = link_->field();
    const bool blockedBefore = blockSignals(true);
    if (!f) {
        setValue(QString());
    } else if (hasFocus() && link_->canModify()) {
        setValue(f->asString());
    } else {
        // Not being typed in: the display form (for an empty masked edit, the blank mask).
        const QString shown = f->displayText();
        if (editMask().isEmpty())
            setEditText(shown);
        else
            setValue(shown);
    }
    blockSignals(blockedBefore);
    setModified(false);
    QLineEdit::setReadOnly(!link_->canModify());
    // A text field takes no more than its size, unless the screen set a length of its own.
    if (f && editMask().isEmpty() && f->dataType() == pel::db::FieldType::String && f->size() > 0 &&
        (maxLength() == 32767 || autoMaxLength_)) {
        setMaxLength(f->size());
        autoMaxLength_ = true;
    }
}

void DBEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && link_->modified()) {
        // Escape takes back what was typed in this control.
        link_->setModified(false);
        showField();
        e->accept();
        return;
    }
    if (changesText(e) && !link_->startEdit()) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        writeAndReport(*link_);
    MaskEdit::keyPressEvent(e);
}

void DBEdit::inputMethodEvent(QInputMethodEvent* e) {
    if (!link_->startEdit())
        return;
    MaskEdit::inputMethodEvent(e);
}

void DBEdit::focusInEvent(QFocusEvent* e) {
    MaskEdit::focusInEvent(e);
    if (!link_->modified())
        showField();
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    // The mask check first (it reports on its own), then the field's own check.
    const bool maskOk = editMask().isEmpty() || isBlank() || editMask().isValid(editText());
    MaskEdit::focusOutEvent(e);
    if (!maskOk)
        return;
    writeAndReport(*link_);
    if (!link_->modified() && !hasFocus())
        showField();
}

// ---------------------------------------------------------------------------------------------
// DBText

DBText::DBText(QWidget* parent) : QLabel(parent), link_(new FieldDataLink(this)) {
    link_->onRefresh = [this] {
        const pel::db::Field* f = link_->field();
        setText(f ? f->displayText() : QString());
    };
}

// ---------------------------------------------------------------------------------------------
// DBCheckBox

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), link_(new FieldDataLink(this)) {
    link_->onRefresh = [this] {
        const pel::db::Field* f = link_->field();
        bool on = false;
        if (f && !f->isNull()) {
            if (isBooleanField(f)) {
                on = f->asBoolean();
            } else {
                const QString v = f->asString().trimmed();
                for (const QString& c : valueChecked_.split(u';'))
                    if (v.compare(c.trimmed(), Qt::CaseInsensitive) == 0)
                        on = true;
            }
        }
        const bool b = blockSignals(true);
        setChecked(on);
        blockSignals(b);
    };
    link_->onWrite = [this] {
        pel::db::Field* f = link_->field();
        if (!f)
            return;
        if (isBooleanField(f))
            f->setAsBoolean(isChecked());
        else
            f->setAsString((isChecked() ? valueChecked_ : valueUnchecked_).section(u';', 0, 0).trimmed());
    };
}

void DBCheckBox::setValueChecked(const QString& v) {
    valueChecked_ = v;
    link_->refresh();
}

void DBCheckBox::setValueUnchecked(const QString& v) {
    valueUnchecked_ = v;
    link_->refresh();
}

void DBCheckBox::nextCheckState() {
    if (!link_->startEdit())
        return;
    QCheckBox::nextCheckState();
    link_->setModified(true);
    writeAndReport(*link_);
}

// ---------------------------------------------------------------------------------------------
// DBComboBox

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), link_(new FieldDataLink(this)) {
    link_->onRefresh = [this] {
        const pel::db::Field* f = link_->field();
        const QString v = f ? f->asString() : QString();
        const bool was = loading_;
        loading_ = true;
        const int i = findText(v, Qt::MatchFixedString);
        if (isEditable())
            setEditText(v);
        else
            setCurrentIndex(i);
        loading_ = was;
    };
    link_->onWrite = [this] {
        if (pel::db::Field* f = link_->field())
            f->setAsString(currentText());
    };
    connect(this, &QComboBox::activated, this, [this] {
        if (loading_)
            return;
        if (!link_->startEdit()) {
            link_->refresh();
            return;
        }
        link_->setModified(true);
        writeAndReport(*link_);
    });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (loading_ || !isEditable())
            return;
        if (link_->startEdit()) {
            link_->setModified(true);
        } else {
            loading_ = true; // no edit: the field's text comes back
            link_->refresh();
            loading_ = false;
        }
    });
}

void DBComboBox::setItems(const QStringList& items) {
    loading_ = true;
    clear();
    addItems(items);
    loading_ = false;
    link_->refresh();
}

void DBComboBox::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    if (isEditable() && link_->modified())
        writeAndReport(*link_);
}

// ---------------------------------------------------------------------------------------------
// DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent), link_(new FieldDataLink(this)), model_(new QStandardItemModel(this)) {
    setModel(model_);
    link_->onRefresh = [this] { showField(); };
    link_->onWrite = [this] {
        pel::db::Field* f = link_->field();
        if (!f)
            return;
        const int i = currentIndex();
        if (i < 0)
            f->clear();
        else
            f->setValue(keys_.value(i));
    };
    connect(this, &QComboBox::activated, this, [this] {
        if (loading_)
            return;
        if (!link_->startEdit()) {
            showField();
            return;
        }
        link_->setModified(true);
        writeAndReport(*link_);
    });
}

void DBLookupComboBox::setListSource(pel::db::DataSet* list, const QString& keyField,
                                     const QString& listFields) {
    list_ = list;
    keyField_ = keyField;
    listFields_ = listFields.split(u';', Qt::SkipEmptyParts);
    for (QString& f : listFields_)
        f = f.trimmed();
    if (listFields_.size() > 1) {
        auto* view = new QTreeView(this);
        view->setHeaderHidden(true);
        view->setRootIsDecorated(false);
        view->setItemsExpandable(false);
        setView(view);
    }
    reloadList();
}

void DBLookupComboBox::reloadList() {
    loading_ = true;
    model_->clear();
    keys_.clear();
    if (list_ && list_->active()) {
        pel::db::DataSet& ds = *list_;
        const pel::db::Bookmark mark = ds.bookmark();
        ds.disableControls();
        const auto restore = qScopeGuard([&ds, mark] {
            try {
                if (mark.valid && ds.bookmarkValid(mark))
                    ds.gotoBookmark(mark);
            } catch (...) {
            }
            ds.enableControls();
        });
        pel::db::Field& key = ds.fieldByName(keyField_);
        QList<pel::db::Field*> shown;
        for (const QString& n : listFields_)
            shown << &ds.fieldByName(n);
        for (ds.first(); !ds.eof(); ds.next()) {
            QList<QStandardItem*> row;
            for (pel::db::Field* f : shown)
                row << new QStandardItem(f->displayText());
            model_->appendRow(row);
            keys_ << key.value();
        }
    }
    loading_ = false;
    // A list of several columns opens wide enough to show every column whole, also from a narrow box.
    if (auto* tabel = qobject_cast<QTreeView*>(view())) {
        int breedte = 0;
        for (int c = 0; c < model_->columnCount(); ++c) {
            tabel->resizeColumnToContents(c);
            breedte += tabel->columnWidth(c);
        }
        tabel->setMinimumWidth(breedte + tabel->frameWidth() * 2 + tabel->verticalScrollBar()->sizeHint().width());
    }
    showField();
}

void DBLookupComboBox::showField() {
    const pel::db::Field* f = link_->field();
    int found = -1;
    if (f && !f->isNull()) {
        const QVariant v = f->value();
        for (int i = 0; i < keys_.size(); ++i)
            if (pel::db::compareValues(keys_[i], v, true) == 0) {
                found = i;
                break;
            }
    }
    const bool was = loading_;
    loading_ = true;
    setCurrentIndex(found);
    loading_ = was;
}

// ---------------------------------------------------------------------------------------------
// DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link_(new FieldDataLink(this)) {
    link_->onRefresh = [this] {
        const pel::db::Field* f = link_->field();
        loading_ = true;
        setPlainText(f ? f->asString() : QString());
        before_ = toPlainText();
        loading_ = false;
        setReadOnly(!link_->canModify());
    };
    link_->onWrite = [this] {
        if (pel::db::Field* f = link_->field())
            f->setAsString(toPlainText());
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_)
            return;
        const QString nu = toPlainText();
        if (maxLength_ > 0 && nu.size() > maxLength_ && nu.size() > before_.size()) {
            // Typed or pasted over the limit: the change is not taken.
            const int plek = std::max(0, textCursor().position() - int(nu.size() - before_.size()));
            loading_ = true;
            setPlainText(before_);
            QTextCursor c = textCursor();
            c.setPosition(std::min(plek, int(before_.size())));
            setTextCursor(c);
            loading_ = false;
            return;
        }
        before_ = nu;
        link_->setModified(true);
    });
}

void DBMemo::keyPressEvent(QKeyEvent* e) {
    if ((changesText(e) || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !link_->startEdit()) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    writeAndReport(*link_);
}

// ---------------------------------------------------------------------------------------------
// DBRadioGroup

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), link_(new FieldDataLink(this)), group_(new QButtonGroup(this)) {
    new QVBoxLayout(this);
    link_->onRefresh = [this] {
        const pel::db::Field* f = link_->field();
        const QString v = f ? f->asString() : QString();
        loading_ = true;
        group_->setExclusive(false);
        for (int i = 0; i < captions_.size(); ++i)
            group_->button(i)->setChecked(f && !f->isNull() &&
                                          valueOf(i).compare(v, Qt::CaseInsensitive) == 0);
        group_->setExclusive(true);
        loading_ = false;
    };
    link_->onWrite = [this] {
        if (pel::db::Field* f = link_->field()) {
            const int i = itemIndex();
            if (i < 0)
                f->clear();
            else
                f->setAsString(valueOf(i));
        }
    };
    connect(group_, &QButtonGroup::idClicked, this, [this](int) {
        if (loading_)
            return;
        if (!link_->startEdit()) {
            link_->refresh();
            return;
        }
        link_->setModified(true);
        writeAndReport(*link_);
    });
}

void DBRadioGroup::setItems(const QStringList& captions, const QStringList& values) {
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    captions_ = captions;
    values_ = values;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        group_->addButton(b, i);
        layout()->addWidget(b);
    }
    link_->refresh();
}

int DBRadioGroup::itemIndex() const {
    return group_->checkedId();
}

QAbstractButton* DBRadioGroup::button(int index) const {
    return group_->button(index);
}

QString DBRadioGroup::valueOf(int index) const {
    return index < values_.size() ? values_[index] : captions_.value(index);
}

} // namespace pel::ui
