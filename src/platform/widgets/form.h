#pragma once
// The base of every screen: a QDialog with the old form life cycle.
//
//   FormCreate()     once, right after construction (makeForm<T>() or ensureCreated() at the end of
//                    the derived constructor; Show/ShowModal call it too as a safety net)
//   FormShow()       each time the form becomes visible
//   FormActivate()   each time the window becomes the active window
//   FormCloseQuery() may refuse a close; FormClose() chooses what a close does (CloseAction)
//   FormKeyDown()    with KeyPreview on: every key pressed in the form, before the focused control
//
// A form works without being shown: handlers may be called on a hidden form, and Close() runs the
// close handlers also when the form is hidden. Escape does not close a form by itself (only a cancel
// button set with setCancelButton does); Enter clicks the focused button or the default button, or,
// with EnterMovesFocus on, moves to the next control with a tab stop (Shift+Enter: previous).
#include <QDialog>
#include <QPointer>
#include <memory>

class QAbstractButton;
class QKeyEvent;

namespace pel::ui {

enum class CloseAction { caNone, caHide, caFree, caMinimize };

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Life-cycle handlers; public so that timed runs can call them on a hidden form.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormCloseQuery(bool& canClose) { (void)canClose; }
    virtual void FormClose(CloseAction& action) { (void)action; }
    // Consume a key by calling event->accept(); an ignored key goes on to the focused control.
    virtual void FormKeyDown(QKeyEvent* event) { (void)event; }

    // Calls FormCreate() unless it ran already, then tells the parts of the form that set
    // themselves up once it is created (formCreated()).
    void ensureCreated();
    bool created() const { return created_; }

    void Show();
    // Shows the form modally through the dialog seam; returns the modal result.
    int ShowModal();
    // Runs FormCloseQuery and FormClose and then does what the action says; false when refused or
    // caNone. During ShowModal it ends the modal show with mrCancel (unless a result was set).
    bool Close();
    // Sets the modal result; during ShowModal a result other than mrNone closes the form.
    void setModalResult(int result);
    int modalResult() const { return modalResult_; }
    bool showingModal() const { return inModal_; }

    bool KeyPreview = false;
    bool EnterMovesFocus = false;
    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }

    // QDialog's accept/reject/done all end here, so they pass the close handlers too.
    void done(int result) override;
    void setVisible(bool visible) override;

signals:
    // After FormCreate(), once.
    void formCreated();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closeForm(int result);
    bool handleEnter(QKeyEvent* event);

    bool created_ = false;
    bool inModal_ = false;
    bool closing_ = false;
    int modalResult_ = 0;
    QPointer<QAbstractButton> cancelButton_;
};

// Constructs a form and runs its FormCreate(). A form whose FormClose chooses caFree deletes itself;
// release() the pointer before closing such a form.
template <class F, class... Args> std::unique_ptr<F> makeForm(Args&&... args) {
    auto form = std::make_unique<F>(std::forward<Args>(args)...);
    form->ensureCreated();
    return form;
}

} // namespace pel::ui
