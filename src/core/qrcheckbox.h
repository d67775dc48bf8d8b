#pragma once
// The check box of the program's reports: a small square, crossed when its value is true.
// TQRCustomCheckBox draws it with a state set in code; TQRDBCheckBox takes the state from a Boolean
// field of a data set, read again for every band it prints on. Both sit on a band as an element of
// the report layer that they finish themselves. Reports are built in code, so what older stored
// layouts carried has no place here but the element's enabled flag (their "Visible").
#include "platform/report/report.h"

#include <QPointer>
#include <QString>

namespace pel::db {
class DataSet;
}

class TQRCustomCheckBox : public pel::report::Printable {
public:
    TQRCustomCheckBox(pel::report::Band& band, const QString& name, const QRectF& rect);

    const QString& Name() const { return FElement->name; }
    pel::report::Element& Element() const { return *FElement; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked) { FChecked = checked; }
    // An element that is not enabled does not print.
    bool Enabled() const { return FElement->enabled; }
    void SetEnabled(bool enabled) { FElement->enabled = enabled; }

    void print(pel::report::Item& item, const pel::report::Context& context) override;

protected:
    // The square with a thin black pen and no fill; both diagonals when checked.
    virtual void Print(pel::report::Item& item, const pel::report::Context& context);

    bool FChecked = false;

private:
    pel::report::Element* FElement; // the band's, which keeps it in place
};

class TQRDBCheckBox : public TQRCustomCheckBox {
public:
    TQRDBCheckBox(pel::report::Band& band, const QString& name, const QRectF& rect);

    // Forgotten by the box when the data set goes.
    QPointer<pel::db::DataSet> DataSet;
    QString DataField;

    // Before a run: keeps the field only when it exists and is Boolean.
    void Prepare();
    // After a run: forgets the field; an empty DataField takes the box's name.
    void UnPrepare();

    void prepare() override { Prepare(); }
    void unprepare() override { UnPrepare(); }

protected:
    void Print(pel::report::Item& item, const pel::report::Context& context) override;

private:
    bool FFieldOK = false;
    int FFieldIndex = -1; // the field is taken again by position: the cursor may have rebuilt its fields
};
