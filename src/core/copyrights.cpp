#include "core/copyrights.h"

#include "core/images.h"
#include "platform/widgets/formbuilder.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace {

QString bouwDatum() {
    // The compiler pads a day below ten with an extra space, as in "Mar  5"; simplified() removes
    // it so that the single "d" matches. The English locale is needed because the month names are
    // English whatever the system language. It is the day this source was compiled, not the day
    // the program was linked.
    const QDate d = QLocale(QLocale::English)
                        .toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString::fromLatin1(__DATE__);
}

} // namespace

TCopyrightsForm::TCopyrightsForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("CopyrightsForm"));
    setWindowTitle(QStringLiteral("Copyrights"));
    setWindowFlags(pel::ui::noBorderIcons);
    ZovImage = new QLabel(this);
    ZovImage->setObjectName(QStringLiteral("ZovImage"));
    // The label keeps its own copy of the pixmap, so the temporary TImagesForm may go at the end
    // of this statement.
    ZovImage->setPixmap(TImagesForm(ProgrammaPlaatjes()).ZovLogo().Beeld);
    DatumPanel = new QLabel(QStringLiteral("Versie van ") + bouwDatum(), this);
    DatumPanel->setObjectName(QStringLiteral("DatumPanel"));
    DatumPanel->setFrameShape(QFrame::Panel);
    DatumPanel->setFrameShadow(QFrame::Sunken);
    DatumPanel->setAlignment(Qt::AlignCenter);
    CopyrightMemo = new QPlainTextEdit(this);
    CopyrightMemo->setObjectName(QStringLiteral("CopyrightMemo"));
    CopyrightMemo->setReadOnly(true);
    CopyrightMemo->setPlainText(QStringLiteral(
        "ZOV Kassa module\n\n"
        "Alle rechten voorbehouden. Niets uit dit programma of de bijbehorende documentatie mag worden "
        "verveelvoudigd, opgeslagen of openbaar gemaakt zonder voorafgaande schriftelijke toestemming "
        "van de maker.\n\n"
        "Het programma maakt gebruik van Qt, SQLite, libjpeg, libsodium, libcurl en shapelib, elk onder "
        "de eigen licentie van die bibliotheek."));
    AkkoordBitBtn = pel::ui::makeButton(this, "AkkoordBitBtn", QStringLiteral("&Akkoord"));
    auto* boven = new QHBoxLayout;
    boven->addWidget(ZovImage);
    // The date panel takes the width the logo leaves, and the text below takes the spare height in
    // the same way.
    boven->addWidget(DatumPanel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boven);
    layout->addWidget(CopyrightMemo, 1);
    layout->addWidget(AkkoordBitBtn, 0, Qt::AlignRight);
    resize(460, 340);
    pel::ui::centreOnScreen(*this);
    connect(AkkoordBitBtn, &QPushButton::clicked, this, &TCopyrightsForm::AkkoordBitBtnClick);
    ensureCreated();
}

void TCopyrightsForm::AkkoordBitBtnClick() {
    Close();
}

void TCopyrightsForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}
