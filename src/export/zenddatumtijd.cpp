#include "export/zenddatumtijd.h"

#include "core/colorbtn.h"
#include "core/communicatieslot.h"
#include "export/driverinstellingen.h"
#include "export/mettlerzenden.h"
#include "export/uitwisseling.h"
#include "platform/text/format.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/maskedit.h"
#include "platform/widgets/statusbar.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

QString MettlerDatumTijdRecord(const QDate& datum, const QTime& tijd) {
    const QString d = pel::text::formatDate(QStringLiteral("dd/mm/yy"), datum);
    const QString t = pel::text::formatTime(QStringLiteral("hh:nn:ss"), tijd);
    return MettlerRecord(238, QStringLiteral("0000000000") + d.mid(0, 2) + d.mid(3, 2) + d.mid(6, 2) + t.mid(0, 2) +
                                  t.mid(3, 2) + QStringLiteral("00"));
}

TZendDatumTijdForm::TZendDatumTijdForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("ZendDatumTijdForm"));
    setWindowTitle(QStringLiteral("Datum en tijd"));
    DatumEdit = new pel::ui::DateEdit(this);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setDialogTitle(QStringLiteral("Selecteer een datum"));
    TijdMaskEdit = new pel::ui::MaskEdit(QStringLiteral("!90:00;1;-"), this);
    TijdMaskEdit->setObjectName(QStringLiteral("TijdMaskEdit"));
    ZendenBitBtn = pel::ui::makeButton(this, "ZendenBitBtn", QStringLiteral("&Zenden"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    Communicatie = new DriverCommunicatie(this);
    Communicatie->LogMemo->hide();

    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("Datum"), DatumEdit);
    velden->addRow(QStringLiteral("Tijd"), TijdMaskEdit);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(velden);
    hoofd->addWidget(Communicatie->ActiefColorBtn);
    hoofd->addLayout(pel::ui::buttonRow({ZendenBitBtn}, {AfsluitenBitBtn}));
    hoofd->addWidget(Communicatie->StatusBar);
    resize(320, 180);
    pel::ui::centreOnScreen(*this);

    connect(ZendenBitBtn, &QPushButton::clicked, this, &TZendDatumTijdForm::ZendenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TZendDatumTijdForm::AfsluitenBitBtnClick);
    ensureCreated();
}

void TZendDatumTijdForm::FormCreate() {
    MettlerDriverPad = DriverInstellingen::Lees().MettlerDriverPad;
    DatumEdit->setDate(pel::ui::today());
    TijdMaskEdit->setValue(pel::text::formatTime(QStringLiteral("hh:nn"), pel::ui::currentTime()));
    Communicatie->ActiefColorBtn->hide();
}

void TZendDatumTijdForm::FormCloseQuery(bool& canClose) {
    if (zendt_) {
        canClose = false;
        pel::ui::dialogs().information(CommunicatieSlot::kNietSluitenMelding);
    }
}

void TZendDatumTijdForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

void TZendDatumTijdForm::AfsluitenBitBtnClick() {
    Close();
}

void TZendDatumTijdForm::ZendenBitBtnClick() {
    CommunicatieSlot slot;
    if (!slot.Neem())
        return;
    ZendenBitBtn->setEnabled(false);
    AfsluitenBitBtn->setEnabled(false);
    zendt_ = true;
    const auto weerAan = qScopeGuard([this] {
        zendt_ = false;
        ZendenBitBtn->setEnabled(true);
        AfsluitenBitBtn->setEnabled(true);
    });
    // The record first: a date or time that does not convert ends the send before the file exists.
    const QString record = MettlerDatumTijdRecord(pel::text::strToDate(DatumEdit->text().trimmed()),
                                                  pel::text::strToTime(TijdMaskEdit->value().trimmed()));
    UitwisselBestand uit(QStringLiteral("C:\\Mettler\\dattijd.txt"));
    uit.Regel(record);
    uit.Sluit();
    QCoreApplication::processEvents();
    Communicatie->Voer(MettlerAanroep(MettlerDriverPad, QStringLiteral("dattijd.txt"), QStringLiteral("datfout.txt")));
}
