#include "platform/widgets/checklistbox.h"

namespace pel::ui {

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!setting_)
            emit clickCheck(row(item));
    });
}

int CheckListBox::addItem(const QString& text, bool isChecked) {
    setting_ = true;
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(isChecked ? Qt::Checked : Qt::Unchecked);
    setting_ = false;
    return count() - 1;
}

bool CheckListBox::checked(int r) const {
    const QListWidgetItem* i = item(r);
    return i && i->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int r, bool on) {
    if (QListWidgetItem* i = item(r)) {
        setting_ = true;
        i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        setting_ = false;
    }
}

QString CheckListBox::itemText(int r) const {
    const QListWidgetItem* i = item(r);
    return i ? i->text() : QString();
}

QList<int> CheckListBox::checkedRows() const {
    QList<int> rows;
    for (int r = 0; r < count(); ++r)
        if (checked(r))
            rows << r;
    return rows;
}

} // namespace pel::ui
