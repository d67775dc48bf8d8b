/*
 * Helpers with which a screen builds itself: they centre and size a window with its frame counted
 * in, and fill a form layout with named controls tied to one data source. The BoundFields calls
 * make a control on the layout's parent widget, bind it and add its row, so the layout has to be
 * set on its widget first. edit() and memo() use control() from the header, while controls with
 * extra constructor or list settings go through bind().
 */
#include "platform/widgets/formbuilder.h"

#include "platform/widgets/screenfit.h"

#include <QBoxLayout>
#include <QScreen>
#include <QWidget>

namespace pel::ui {

void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        const QRect outer = window.geometry().marginsAdded(windowFrame(window));
        QRect r = outer;
        r.moveCenter(screen->availableGeometry().center());
        // An outer frame of 400x300 at (10,10) on a free area of 800x600 at the origin belongs at
        // (200,150), so the window moves by (190,140).
        window.move(window.pos() + (r.topLeft() - outer.topLeft()));
    }
}

void resizeWithinScreen(QWidget& window, QSize size) {
    // With 800x600 free and a frame taking 8 by 34, a size of 1000x500 becomes 792x500: width and
    // height are limited separately.
    if (const QScreen* screen = window.screen())
        size = size.boundedTo(screen->availableGeometry().size().shrunkBy(windowFrame(window)));
    window.resize(size);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = makeNamed<QPushButton>(parent, name, text);
    b->setAutoDefault(false);
    return b;
}

QBoxLayout* buttonRow(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right) {
    // The row has no parent yet; the layout it is added to takes it over.
    auto* row = new QHBoxLayout;
    for (QPushButton* b : left)
        row->addWidget(b);
    row->addStretch();
    for (QPushButton* b : right)
        row->addWidget(b);
    return row;
}

template <class C> C* BoundFields::bind(C* control, const char* name, const char* field) {
    control->setObjectName(QString::fromLatin1(name));
    control->setDataSource(source_);
    control->setDataField(QString::fromLatin1(field));
    return control;
}

void BoundFields::addRow(const QString& label, QWidget* widget) {
    if (label.isEmpty())
        layout_->addRow(widget);
    else
        layout_->addRow(label, widget);
}

DBEdit* BoundFields::edit(const char* name, const QString& label, const char* field,
                          const QString& editMask) {
    auto* e = control<DBEdit>(name, field);
    if (!editMask.isEmpty())
        e->setEditMask(editMask);
    addRow(label, e);
    return e;
}

DBMemo* BoundFields::memo(const char* name, const QString& label, const char* field) {
    auto* m = control<DBMemo>(name, field);
    addRow(label, m);
    return m;
}

DBCheckBox* BoundFields::check(const char* name, const QString& caption, const char* field,
                               const QString& valueChecked, const QString& valueUnchecked) {
    auto* c = bind(new DBCheckBox(caption, layout_->parentWidget()), name, field);
    // Empty texts are not passed on, so the control keeps its own checked and unchecked values.
    if (!valueChecked.isEmpty())
        c->setValueChecked(valueChecked);
    if (!valueUnchecked.isEmpty())
        c->setValueUnchecked(valueUnchecked);
    addRow(QString(), c);
    return c;
}

DBComboBox* BoundFields::combo(const char* name, const QString& label, const char* field,
                               const QStringList& items, bool editable) {
    auto* c = new DBComboBox(layout_->parentWidget());
    c->setEditable(editable);
    c->setItems(items);
    addRow(label, bind(c, name, field));
    return c;
}

DBLookupComboBox* BoundFields::lookup(const char* name, const QString& label, const char* field,
                                      pel::db::DataSet* list, const QString& keyField,
                                      const QString& listFields) {
    auto* c = new DBLookupComboBox(layout_->parentWidget());
    c->setListSource(list, keyField, listFields);
    addRow(label, bind(c, name, field));
    return c;
}

} // namespace pel::ui
