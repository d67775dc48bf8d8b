#pragma once
// A list of items with a check box each (the till lists of the export and import windows). Space
// or a click on the box toggles an item.
#include <QListWidget>

namespace pel::ui {

class CheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CheckListBox(QWidget* parent = nullptr);

    int addItem(const QString& text, bool checked = false); // returns the row
    bool checked(int row) const;
    void setChecked(int row, bool checked);
    QString itemText(int row) const;
    QList<int> checkedRows() const;

signals:
    // The user toggled an item (not setChecked()).
    void clickCheck(int row);

private:
    bool setting_ = false;
};

} // namespace pel::ui
