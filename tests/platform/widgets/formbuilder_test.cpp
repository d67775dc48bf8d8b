// The builder's makers: a named control of any kind, a bound control that its screen places, and a
// row of the screen's own control beside the bound ones.
#include "platform/widgets/datasource.h"
#include "platform/widgets/formbuilder.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace pel::ui;

TEST(FormBuilder, ControlsAreMadeWithTheirNamesOnTheirParents) {
    QWidget scherm;
    auto* knop = makeNamed<QRadioButton>(&scherm, "WeekRadioButton", QStringLiteral(" Jaar"));
    EXPECT_EQ(knop->objectName(), "WeekRadioButton");
    EXPECT_EQ(knop->text(), " Jaar");
    EXPECT_EQ(knop->parentWidget(), &scherm);
    auto* opslaan = makeButton(&scherm, "OpslaanBitBtn", QStringLiteral("&Opslaan"));
    EXPECT_EQ(opslaan->objectName(), "OpslaanBitBtn");
    EXPECT_EQ(opslaan->text(), "&Opslaan");
    EXPECT_FALSE(opslaan->autoDefault()) << "Enter in an edit clicks no button";

    auto* layout = new QFormLayout(&scherm);
    DataSource bron;
    BoundFields velden(layout, &bron);
    velden.edit("NaamDBEdit", QStringLiteral("Naam"), "Naam");
    auto* mail = velden.unbound<QLineEdit>("EMailEdit", QStringLiteral("EMail"));
    auto* prijs = velden.control<DBEdit>("PrijsDBEdit", "Prijs");
    EXPECT_EQ(mail->objectName(), "EMailEdit");
    EXPECT_EQ(mail->parentWidget(), &scherm);
    ASSERT_EQ(layout->rowCount(), 2) << "the placed control has no row of its own";
    auto* label = qobject_cast<QLabel*>(layout->itemAt(1, QFormLayout::LabelRole)->widget());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "EMail");
    EXPECT_EQ(layout->itemAt(1, QFormLayout::FieldRole)->widget(), mail);
    EXPECT_EQ(prijs->objectName(), "PrijsDBEdit");
    EXPECT_EQ(prijs->parentWidget(), &scherm);
    EXPECT_EQ(prijs->link().dataSource(), &bron);
    EXPECT_EQ(prijs->link().fieldName(), "Prijs");
}
