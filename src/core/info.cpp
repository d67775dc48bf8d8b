/*
 * Shows two logos side by side with a button below them that closes the window; closing only hides
 * it, so the same object can be shown again.
 */
#include "core/info.h"

#include "core/images.h"
#include "platform/widgets/formbuilder.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TInfoForm::TInfoForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("Info"));
    // Needed only while the window is built: the label keeps its own QPixmap, which shares the
    // picture data and stays valid after this holder is gone.
    const TImagesForm plaatjes{ProgrammaPlaatjes()};
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(TekenLogo(QStringLiteral("Ruvo"), QSize(120, 60), QColor(29, 163, 226)));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(plaatjes.ZovLogo().Beeld);
    AkkoordBitBtn = pel::ui::makeButton(this, "AkkoordBitBtn", QStringLiteral("&Akkoord"));
    auto* rij = new QHBoxLayout;
    rij->addWidget(Image1);
    rij->addWidget(Image2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rij);
    layout->addWidget(AkkoordBitBtn, 0, Qt::AlignRight);
    connect(AkkoordBitBtn, &QPushButton::clicked, this, [this] { Close(); });
    ensureCreated();
}

void TInfoForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}
