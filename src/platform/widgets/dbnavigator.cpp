#include "platform/widgets/dbnavigator.h"

#include "platform/widgets/dialogs.h"
#include "platform/widgets/errorhook.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace pel::ui {

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    static const char* const kGlyphs[kButtonCount] = {"|<", "<", ">",      ">|", "+",
                                                      "-",  "^", "\u2713", "x",  "\u21bb"};
    static const char* const kHints[kButtonCount] = {
        "First record",  "Prior record", "Next record", "Last record", "Insert record",
        "Delete record", "Edit record",  "Post edit",   "Cancel edit", "Refresh data"};
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(kGlyphs[i]));
        b->setToolTip(QString::fromUtf8(kHints[i]));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        layout->addWidget(b);
        buttons_[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] {
            try {
                btnClick(Button(i));
            } catch (const std::exception& e) {
                handleError(e, buttons_[i]);
            }
        });
    }
    updateButtons();
}

void DBNavigator::setDataSource(DataSource* source) {
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &DataSource::stateChanged, this, &DBNavigator::updateButtons);
        connect(source_, &DataSource::dataChanged, this, &DBNavigator::updateButtons);
        connect(source_, &DataSource::recordChanged, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::setHints(const QStringList& hints) {
    for (int i = 0; i < kButtonCount && i < hints.size(); ++i)
        buttons_[i]->setToolTip(hints[i]);
}

QString DBNavigator::hint(Button b) const {
    return buttons_[b]->toolTip();
}

void DBNavigator::setVisibleButtons(const QList<Button>& visible) {
    for (int i = 0; i < kButtonCount; ++i)
        buttons_[i]->setVisible(visible.contains(Button(i)));
}

void DBNavigator::btnClick(Button b) {
    pel::db::DataSet* ds = source_ ? source_->dataSet() : nullptr;
    if (!ds || !ds->active())
        return;
    switch (b) {
    case nbFirst:
        ds->first();
        break;
    case nbPrior:
        ds->prior();
        break;
    case nbNext:
        ds->next();
        break;
    case nbLast:
        ds->last();
        break;
    case nbInsert:
        ds->insert();
        break;
    case nbDelete:
        if (ds->isEmpty())
            break;
        if (!confirmDelete_ || dialogs().question(deleteQuestion_))
            ds->deleteRecord();
        break;
    case nbEdit:
        ds->edit();
        break;
    case nbPost:
        source_->updateRecord();
        ds->post();
        break;
    case nbCancel:
        ds->cancel();
        break;
    case nbRefresh:
        ds->refresh();
        break;
    }
    updateButtons();
    emit clicked(b);
}

void DBNavigator::updateButtons() {
    pel::db::DataSet* ds = source_ ? source_->dataSet() : nullptr;
    const bool active = ds && ds->active();
    const bool editing = active && (ds->state() == pel::db::DataSetState::Edit ||
                                    ds->state() == pel::db::DataSetState::Insert);
    const bool canModify = active && ds->canModify();
    const bool browse = active && !editing;
    bool bof = true, eof = true;
    if (active) {
        bof = ds->bof();
        eof = ds->eof();
    }
    buttons_[nbFirst]->setEnabled(browse && !bof);
    buttons_[nbPrior]->setEnabled(browse && !bof);
    buttons_[nbNext]->setEnabled(browse && !eof);
    buttons_[nbLast]->setEnabled(browse && !eof);
    buttons_[nbInsert]->setEnabled(canModify && browse);
    buttons_[nbDelete]->setEnabled(canModify && browse && !(bof && eof));
    buttons_[nbEdit]->setEnabled(canModify && browse && !(bof && eof));
    buttons_[nbPost]->setEnabled(canModify && editing);
    buttons_[nbCancel]->setEnabled(canModify && editing);
    buttons_[nbRefresh]->setEnabled(browse);
}

} // namespace pel::ui
