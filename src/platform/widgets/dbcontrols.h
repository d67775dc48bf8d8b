#pragma once
// Data-aware controls: each shows one field of its data source's current record and writes what
// the user changes back into it. Typing into a control of a browsing source with auto-edit starts
// the edit (a record held by another user refuses the key and reports it); with auto-edit off, or
// a read-only field, the control does not change. A value that the field refuses raises the
// engine's validation error, which the error hook shows ("Ongeldige waarde voor dit veld.") before
// the focus goes back to the control.
#include "platform/widgets/datasource.h"
#include "platform/widgets/maskedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

class QButtonGroup;
class QStandardItemModel;

namespace pel::ui {

// Edit: shows the field's display text (its display format) while it has no focus and its plain
// text while typing; an edit mask applies to what is typed.
class DBEdit : public MaskEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    FieldDataLink& link() { return *link_; }
    void setDataSource(DataSource* s) { link_->setDataSource(s); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    void setFieldReadOnly(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void showField();
    FieldDataLink* link_;
    bool autoMaxLength_ = false;
};

// Label showing the field's display text.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    FieldDataLink& link() { return *link_; }
    void setDataSource(DataSource* s) { link_->setDataSource(s); }
    void setDataField(const QString& name) { link_->setFieldName(name); }

private:
    FieldDataLink* link_;
};

// Check box: a Boolean field, or a text field holding valueChecked / valueUnchecked ("J" / "N";
// several accepted texts separated by ';', the first is written; compared without regard to case).
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString& text = QString(), QWidget* parent = nullptr);
    FieldDataLink& link() { return *link_; }
    void setDataSource(DataSource* s) { link_->setDataSource(s); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    void setValueChecked(const QString& v);
    void setValueUnchecked(const QString& v);

protected:
    void nextCheckState() override;

private:
    FieldDataLink* link_;
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
};

// Combo box of texts: a list to choose from, or editable (any text).
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    FieldDataLink& link() { return *link_; }
    void setDataSource(DataSource* s) { link_->setDataSource(s); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    void setItems(const QStringList& items);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    FieldDataLink* link_;
    bool loading_ = false;
};

// Lookup combo: a list of the rows of another data set (one or several list fields "Naam;Plaats";
// the first is shown in the box), whose key field value is written into the data field.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    FieldDataLink& link() { return *link_; }
    void setDataSource(DataSource* s) { link_->setDataSource(s); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    void setListSource(pel::db::DataSet* list, const QString& keyField, const QString& listFields);
    pel::db::DataSet* listSource() const { return list_; }
    const QString& keyField() const { return keyField_; }
    const QStringList& listFields() const { return listFields_; }
    // Reads the list rows again (after the list's table changed).
    void reloadList();

private:
    void showField();
    FieldDataLink* link_;
    QPointer<pel::db::DataSet> list_;
    QString keyField_;
    QStringList listFields_;
    QStandardItemModel* model_;
    QVariantList keys_;
    bool loading_ = false;
};

// Memo: a multi-line text field; written when the control is left.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    FieldDataLink& link() { return *link_; }
    void setDataSource(DataSource* s) { link_->setDataSource(s); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    // Most characters the user can type or paste (0: no limit); a key or paste that would go
    // over it is not taken.
    // A longer text read from the field is shown whole.
    void setMaxLength(int n) { maxLength_ = std::max(0, n); }
    int maxLength() const { return maxLength_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    FieldDataLink* link_;
    bool loading_ = false;
    int maxLength_ = 0;
    QString before_; // the text before the last change, to go back to when a change is too long
};

// Radio group: one button per item; the field holds the chosen item's value (the values list, or
// the captions when no values are given).
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(const QString& title = QString(), QWidget* parent = nullptr);
    FieldDataLink& link() { return *link_; }
    void setDataSource(DataSource* s) { link_->setDataSource(s); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    void setItems(const QStringList& captions, const QStringList& values = {});
    int itemIndex() const; // -1 when none is chosen
    QAbstractButton* button(int index) const;

private:
    QString valueOf(int index) const;
    FieldDataLink* link_;
    QButtonGroup* group_;
    QStringList captions_;
    QStringList values_;
    bool loading_ = false;
};

} // namespace pel::ui
