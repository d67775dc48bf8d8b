#pragma once
// The navigator: buttons First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel and Refresh
// on a data source, each with a settable hint, a set of visible buttons, and enabled as the state
// allows. Delete asks "Record verwijderen?" through the dialog seam when confirm-delete is on.
#include "platform/widgets/datasource.h"

#include <QWidget>

class QToolButton;

namespace pel::ui {

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    static constexpr int kButtonCount = 10;

    explicit DBNavigator(QWidget* parent = nullptr);
    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }

    void setHints(const QStringList& hints); // in button order; missing ones keep theirs
    QString hint(Button b) const;
    void setVisibleButtons(const QList<Button>& buttons);
    bool confirmDelete() const { return confirmDelete_; }
    void setConfirmDelete(bool on) { confirmDelete_ = on; }
    QString deleteQuestion() const { return deleteQuestion_; }
    void setDeleteQuestion(const QString& text) { deleteQuestion_ = text; }

    QToolButton* button(Button b) const { return buttons_[b]; }
    // Does what the button does (also for tests and keys).
    void btnClick(Button b);

signals:
    void clicked(pel::ui::DBNavigator::Button button);

private:
    void updateButtons();
    QPointer<DataSource> source_;
    QToolButton* buttons_[kButtonCount];
    bool confirmDelete_ = true;
    QString deleteQuestion_ = QStringLiteral("Record verwijderen?");
};

} // namespace pel::ui
