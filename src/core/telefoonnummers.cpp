#include "core/telefoonnummers.h"

#include "platform/system/desktop.h"
#include "platform/system/inifile.h"
#include "platform/widgets/formbuilder.h"

#include <QFormLayout>
#include <QVBoxLayout>

TMakerGegevens MakerGegevens(const QString& kassaIni) {
    const pel::sys::IniFile ini(kassaIni);
    const QString s = QStringLiteral("LOGOS");
    return {
        ini.readString(s, QStringLiteral("WEBSITE"), QStringLiteral("https://www.pelmora.example")).trimmed(),
        ini.readString(s, QStringLiteral("EMAIL"), QStringLiteral("helpdesk@pelmora.example")).trimmed(),
        ini.readString(s, QStringLiteral("TELEFOON"), QStringLiteral("0000 - 000 000")).trimmed()};
}

TTelefoonnummersForm::TTelefoonnummersForm(const TMakerGegevens& maker, QWidget* parent)
    : pel::ui::Form(parent), FMaker(maker) {
    setObjectName(QStringLiteral("TelefoonnummersForm"));
    setWindowTitle(QStringLiteral("Belangrijke telefoonnummers"));
    KopLabel = new QLabel(QStringLiteral("Zo kunt u ons bereiken:"), this);
    KopLabel->setObjectName(QStringLiteral("KopLabel"));
    QFont kop = KopLabel->font();
    kop.setBold(true);
    kop.setPointSize(kop.pointSize() + 2);
    KopLabel->setFont(kop);

    auto* groepen = new QFormLayout;
    const QString tel = FMaker.Telefoon;
    const QString mail = FMaker.EMail;
    groepen->addRow(QStringLiteral("Algemeen:"), new QLabel(QStringLiteral("tel. %1").arg(tel), this));
    WebAlgemeenLabel =
        new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(FMaker.Web.toHtmlEscaped()), this);
    WebAlgemeenLabel->setObjectName(QStringLiteral("WebAlgemeenLabel"));
    WebAlgemeenLabel->setTextFormat(Qt::RichText);
    connect(WebAlgemeenLabel, &QLabel::linkActivated, this, [this] { WebAlgemeenLabelClick(); });
    groepen->addRow(QString(), WebAlgemeenLabel);
    groepen->addRow(QStringLiteral("Administratief:"),
                    new QLabel(QStringLiteral("tel. %1, toets 2").arg(tel), this));
    groepen->addRow(QString(),
                    new QLabel(QStringLiteral("administratie@") + mail.section(QLatin1Char('@'), 1), this));
    groepen->addRow(QStringLiteral("Helpdesk:"),
                    new QLabel(QStringLiteral("tel. %1, toets 1").arg(tel), this));
    groepen->addRow(QString(), new QLabel(mail, this));

    OnderwerpenMemo = new QPlainTextEdit(this);
    OnderwerpenMemo->setObjectName(QStringLiteral("OnderwerpenMemo"));
    OnderwerpenMemo->setReadOnly(true);
    OnderwerpenMemo->setPlainText(
        QStringLiteral("Algemeen: nieuwe modules, uitbreiding van kassa's en weegschalen\n"
                       "Administratief: facturen, onderhoudscontracten, adreswijzigingen\n"
                       "Helpdesk: storingen, vragen over het programma, het inlezen en verzenden"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KopLabel);
    layout->addLayout(groepen);
    layout->addWidget(OnderwerpenMemo, 1);
    layout->addWidget(AfsluitenBitBtn, 0, Qt::AlignRight);
    resize(460, 380);
    pel::ui::centreOnScreen(*this);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TTelefoonnummersForm::AfsluitenBitBtnClick);
    ensureCreated();
}

void TTelefoonnummersForm::AfsluitenBitBtnClick() {
    Close();
}

void TTelefoonnummersForm::WebAlgemeenLabelClick() {
    pel::sys::openWithDesktop(FMaker.Web);
}

void TTelefoonnummersForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caHide;
}
