#include "platform/widgets/form.h"

#include "platform/widgets/dialogs.h"
#include "platform/widgets/screenfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>

namespace pel::ui {

Form::Form(QWidget* parent) : QDialog(parent) {
    // Key preview must see keys before the focused control, so the form listens at the application.
    qApp->installEventFilter(this);
    keepOnScreen(*this);
}

Form::~Form() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void Form::ensureCreated() {
    if (created_)
        return;
    created_ = true;
    FormCreate();
    emit formCreated();
}

void Form::Show() {
    ensureCreated();
    show();
}

int Form::ShowModal() {
    ensureCreated();
    inModal_ = true;
    modalResult_ = mrNone;
    const auto reset = qScopeGuard([this] { inModal_ = false; });
    const int result = dialogs().showModal(*this);
    if (modalResult_ == mrNone)
        modalResult_ = result;
    return result;
}

bool Form::Close() {
    return closeForm(modalResult_ != mrNone ? modalResult_ : mrCancel);
}

void Form::setModalResult(int result) {
    modalResult_ = result;
    if (inModal_ && result != mrNone)
        closeForm(result);
}

void Form::done(int result) {
    closeForm(result);
}

void Form::setVisible(bool visible) {
    // A dialog makes its first auto-default button the default one, and Enter in any edit would click
    // it. Only a button made default on purpose answers Enter here.
    if (visible)
        for (QPushButton* b : findChildren<QPushButton*>())
            b->setAutoDefault(false);
    QDialog::setVisible(visible);
}

bool Form::closeForm(int result) {
    if (closing_)
        return false;
    closing_ = true;
    const auto reset = qScopeGuard([this] { closing_ = false; });
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose)
        return false;
    CloseAction action = CloseAction::caHide;
    FormClose(action);
    if (action == CloseAction::caNone)
        return false;
    modalResult_ = result;
    if (action == CloseAction::caMinimize && !inModal_) {
        showMinimized();
        return true;
    }
    QDialog::done(result); // hides and ends a running exec()
    if (action == CloseAction::caFree)
        deleteLater();
    return true;
}

bool Form::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void Form::showEvent(QShowEvent* e) {
    ensureCreated();
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void Form::closeEvent(QCloseEvent* e) {
    // The window's close button: the form's own close path decides and hides.
    closeForm(mrCancel);
    e->ignore();
}

bool Form::handleEnter(QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus); button && button->window() == this) {
        button->click();
        return true;
    }
    if (EnterMovesFocus) {
        focusNextPrevChild(!(e->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return false;
}

bool Form::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A key travels up the parents when a control ignores it; look at it once, at its first receiver.
    QWidget* focus = QApplication::focusWidget();
    const bool first = focus ? widget == focus : widget == this;
    if (!first || widget->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (KeyPreview) {
        key->ignore();
        FormKeyDown(key);
        if (key->isAccepted())
            return true;
        key->accept();
    }
    if (EnterMovesFocus && handleEnter(key))
        return true;
    return false;
}

void Form::keyPressEvent(QKeyEvent* e) {
    // Keys that no control took. Without key preview the form's own handler sees them here.
    if (!KeyPreview) {
        e->ignore();
        FormKeyDown(e);
        if (e->isAccepted())
            return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (cancelButton_ && cancelButton_->isEnabled())
            cancelButton_->click();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (handleEnter(e))
            return;
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                b->click();
                return;
            }
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace pel::ui
