/*
 * Puts check boxes on a report band as elements whose items they fill in at print time. The
 * data-bound box looks its field up in Prepare, reads it into FChecked at each Print before the
 * base class fills the item, and lets go of it in UnPrepare.
 */
#include "core/qrcheckbox.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

TQRCustomCheckBox::TQRCustomCheckBox(pel::report::Band& band, const QString& name, const QRectF& rect)
    : FElement(&band.addCheckBox(name, rect)) {
    // The element refers back to this box from here on, so the box must stay alive while the band
    // prints.
    FElement->printable = this;
}

void TQRCustomCheckBox::print(pel::report::Item& item, const pel::report::Context& context) {
    Print(item, context);
}

void TQRCustomCheckBox::Print(pel::report::Item& item, const pel::report::Context&) {
    item.kind = pel::report::ItemKind::CheckBox;
    item.checked = FChecked;
    item.penWidth = 0; // one device pixel, the thinnest pen of the printer
}

TQRDBCheckBox::TQRDBCheckBox(pel::report::Band& band, const QString& name, const QRectF& rect)
    : TQRCustomCheckBox(band, name, rect) {}

void TQRDBCheckBox::Prepare() {
    FFieldOK = false;
    FFieldIndex = -1;
    if (!DataSet || DataField.isEmpty())
        return;
    if (const pel::db::Field* veld = DataSet->findField(DataField);
        veld && veld->dataType() == pel::db::FieldType::Boolean) {
        FFieldOK = true;
        FFieldIndex = veld->index();
    }
}

void TQRDBCheckBox::Print(pel::report::Item& item, const pel::report::Context& context) {
    const pel::db::Field* veld = nullptr;
    // The position saved by Prepare may no longer fit, so range and type are checked again; a lost
    // or null field prints unchecked.
    if (FFieldOK && DataSet && FFieldIndex < DataSet->fieldCount())
        veld = &DataSet->field(FFieldIndex);
    FChecked =
        veld && veld->dataType() == pel::db::FieldType::Boolean && !veld->isNull() && veld->asBoolean();
    TQRCustomCheckBox::Print(item, context);
}

void TQRDBCheckBox::UnPrepare() {
    FFieldOK = false;
    FFieldIndex = -1;
    if (DataField.isEmpty())
        DataField = Name();
}
