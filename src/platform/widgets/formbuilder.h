#pragma once
// What a screen builds itself from: its place on the screen, its controls with their object names
// (makeNamed, makeButton), and the labelled controls bound to the fields of its data source, one call
// a control.
//
//   auto* algemeen = new QFormLayout(AlgemeenTabSheet);
//   pel::ui::BoundFields velden(algemeen, KassaDS);
//   KassaNummerDBEdit = velden.edit("KassaNummerDBEdit", "Nummer", "KassaNummer");
//   ExportDBCheckBox = velden.check("ExportDBCheckBox", "Exporteren", "Export", "J", "N");
//   HandShakeCheckBox = velden.unbound<QCheckBox>("HandShakeCheckBox", QString(), "Handshake");
#include "platform/widgets/dbcontrols.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSize>
#include <QString>

#include <initializer_list>
#include <utility>

class QBoxLayout;

namespace pel::ui {

// A window without border icons: a title bar without system menu or close button.
constexpr Qt::WindowFlags noBorderIcons = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Puts the window in the middle of the free area of its screen; without a screen it stays put.
void centreOnScreen(QWidget& window);

// Gives the window its designed size, made smaller where the free area of its screen is smaller
// (the program runs from 800x600 up), the window manager's frame included (screenfit.h), so that
// no part of it lies off the screen.
void resizeWithinScreen(QWidget& window, QSize size);

// A control of any kind with its object name, a child of parent; the arguments go to the control's
// constructor before the parent: makeNamed<QRadioButton>(box, "WeekRadioButton", QStringLiteral(" Jaar")).
template <class W, class... Args> W* makeNamed(QWidget* parent, const char* name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A data-aware control with its object name, bound to the source's field, that its screen places.
template <class C> C* makeBound(QWidget* parent, const char* name, DataSource* source, const char* field) {
    auto* c = makeNamed<C>(parent, name);
    c->setDataSource(source);
    c->setDataField(QString::fromLatin1(field));
    return c;
}

// A push button with its object name, never made the default button on its own, so that Enter in
// an edit does not click it.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text);

// A row of buttons: the first ones on the left, the closing ones on the right.
QBoxLayout* buttonRow(std::initializer_list<QPushButton*> left,
                      std::initializer_list<QPushButton*> right = {});

// Adds data-aware controls to a form layout: each call makes the control with its object name,
// binds it to the source's field and adds it as one row under its label (an empty label: the
// control spans the row). The controls belong to the layout's widget.
class BoundFields {
public:
    BoundFields(QFormLayout* layout, DataSource* source) : layout_(layout), source_(source) {}

    DBEdit* edit(const char* name, const QString& label, const char* field, const QString& editMask = {});
    DBMemo* memo(const char* name, const QString& label, const char* field);
    // A check box with its own caption; valueChecked/valueUnchecked for a text field ("J"/"N").
    DBCheckBox* check(const char* name, const QString& caption, const char* field,
                      const QString& valueChecked = {}, const QString& valueUnchecked = {});
    // A list of texts to choose from; editable: any text may be typed.
    DBComboBox* combo(const char* name, const QString& label, const char* field, const QStringList& items,
                      bool editable = false);
    // The rows of `list`: its keyField is written into field, listFields ("Naam;Plaats") are shown.
    DBLookupComboBox* lookup(const char* name, const QString& label, const char* field,
                             pel::db::DataSet* list, const QString& keyField, const QString& listFields);

    // A control bound to the source's field that the caller places (beside another, in a row of
    // several).
    template <class C> C* control(const char* name, const char* field) {
        return makeBound<C>(layout_->parentWidget(), name, source_, field);
    }
    // A control of the screen's own, bound to no field, as a row (makeNamed's arguments).
    template <class W, class... Args> W* unbound(const char* name, const QString& label, Args&&... args) {
        return row(label, makeNamed<W>(layout_->parentWidget(), name, std::forward<Args>(args)...));
    }
    // Any other control as a row of its own (a spin button beside an edit).
    template <class W> W* row(const QString& label, W* widget) {
        addRow(label, widget);
        return widget;
    }

    QFormLayout* layout() const { return layout_; }
    DataSource* source() const { return source_; }

private:
    template <class C> C* bind(C* control, const char* name, const char* field);
    void addRow(const QString& label, QWidget* widget);

    QFormLayout* layout_;
    DataSource* source_;
};

} // namespace pel::ui
