#include "export/emailnaarhoofdkantoor.h"

#include "core/bedrijven.h"
#include "core/hoofdkantoorbatch.h"
#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "platform/mail/mail.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/system/program.h"
#include "platform/text/format.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSectie = QStringLiteral("QUANDELIJN");
const QString kArchief = QStringLiteral("C:\\Hoofd.arj");
const QString kNietVerstuurd = QStringLiteral("; er is niets verstuurd.");

QString ruvoIni() {
    return ProgrammaDirectory() + QStringLiteral("/Ruvo.ini");
}

// The host file of a path, empty when its drive is not mapped.
QString opHost(const QString& pad) {
    try {
        return pel::sys::hostPath(pad);
    } catch (const pel::sys::PathError&) {
        return QString();
    }
}

} // namespace

TEmailNaarHoofdkantoorForm::TEmailNaarHoofdkantoorForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("EmailNaarHoofdkantoorForm"));
    setWindowTitle(QStringLiteral("Email naar Hoofdkantoor"));
    EmailEdit = new QLineEdit(this);
    EmailEdit->setObjectName(QStringLiteral("EmailEdit"));
    EmailEdit->setMaxLength(50);
    EmailversturenBitBtn = pel::ui::makeButton(this, "EmailversturenBitBtn", QStringLiteral("  &Email"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral(" &Afsluiten"));
    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("EMailadres"), EmailEdit);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(velden);
    hoofd->addLayout(pel::ui::buttonRow({EmailversturenBitBtn}, {AfsluitenBitBtn}));
    resize(420, 110);
    pel::ui::centreOnScreen(*this);
    connect(EmailversturenBitBtn, &QPushButton::clicked, this,
            &TEmailNaarHoofdkantoorForm::EmailversturenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TEmailNaarHoofdkantoorForm::AfsluitenBitBtnClick);
    ensureCreated();
}

void TEmailNaarHoofdkantoorForm::FormCreate() {
    BasisDirectory = ::BasisDirectory();
    EmailEdit->setText(pel::sys::IniFile(ruvoIni()).readString(kSectie, QStringLiteral("EMAILADRESHOOFD")));
}

void TEmailNaarHoofdkantoorForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

void TEmailNaarHoofdkantoorForm::AfsluitenBitBtnClick() {
    Close();
}

bool TEmailNaarHoofdkantoorForm::VoerUit(const QString& programma, const QString& parameters,
                                         const QString& omschrijving) {
    const QString host = opHost(programma);
    if (host.isEmpty() || !QFileInfo(host).isFile()) {
        pel::ui::dialogs().error(omschrijving + QStringLiteral(" ") + programma +
                                 QStringLiteral(" bestaat niet") + kNietVerstuurd);
        return false;
    }
    const int code =
        pel::sys::startAndWait(host, parameters, QStringLiteral("C:\\"), pel::sys::ShowMode::Normal);
    if (code == 0)
        return true;
    pel::ui::dialogs().error(omschrijving + QStringLiteral(" ") + programma +
                             (code < 0 ? QStringLiteral(" kon niet worden gestart of is afgebroken")
                                       : QStringLiteral(" is geëindigd met foutcode %1").arg(code)) +
                             kNietVerstuurd);
    return false;
}

void TEmailNaarHoofdkantoorForm::EmailversturenBitBtnClick() {
    const QString adres = EmailEdit->text();
    if (adres.isEmpty()) {
        pel::ui::dialogs().message(QStringLiteral("Emailadres invullen a.u.b.!"));
        EmailEdit->setFocus();
        return;
    }
    // The batch file of the installation's folder for this company, not of the company's data
    // folder, which every workstation that shares the company can write.
    const QString batchMap = BatchMapHoofdkantoor();
    if (batchMap.isEmpty()) {
        pel::ui::dialogs().error(
            QStringLiteral("De map met de batchbestanden voor het hoofdkantoor is niet bekend") +
            kNietVerstuurd);
        return;
    }
    if (!VoerUit(KortPad(batchMap + QStringLiteral("/FilToMid.bat")), QStringLiteral(" "),
                 QStringLiteral("Het batchbestand")))
        return;
    pel::ui::dialogs().message(QStringLiteral("Even wachten tot het kopieren gereed is !!"));

    // An old archive that stayed would go out as if it were new.
    const QString archief = opHost(kArchief);
    if (archief.isEmpty() || (QFileInfo::exists(archief) && !QFile::remove(archief))) {
        pel::ui::dialogs().error(QStringLiteral("Het oude archief ") + kArchief +
                                 QStringLiteral(" kan niet worden verwijderd") + kNietVerstuurd);
        return;
    }
    if (!VoerUit(KortPad(BasisDirectory + QStringLiteral("\\bin\\arjl")),
                 InpakParameters(KortPad(HuidigBedrijfDirectory + QStringLiteral("\\ToMid"))),
                 QStringLiteral("Het inpakprogramma")))
        return;
    if (!QFileInfo(archief).isFile()) {
        pel::ui::dialogs().error(QStringLiteral("Het archief ") + kArchief +
                                 QStringLiteral(" is niet gemaakt") + kNietVerstuurd);
        return;
    }
    pel::ui::dialogs().message(QStringLiteral("Even wachten tot het inpakken gereed is !!"));

    pel::sys::IniFile ini(ruvoIni());
    const QString datum = pel::text::dateToStr(pel::ui::today());
    const int resultaat =
        VerstuurEmail(QStringLiteral("Omzet/Factuurgegevens ") + datum,
                      QStringLiteral("Factuurgegevens  ") + datum, QStringLiteral("c:\\Hoofd.arj"), adres,
                      adres, ini.readString(kSectie, kAfzenderSleutel), QStringLiteral("Quandelijn"));
    pel::ui::dialogs().message(QStringLiteral("Einde verzenden Email !!"));
    // Only a message that the mail program took counts as sent: after that the invoice import
    // offers to empty the orders.
    if (resultaat == 0)
        ini.writeString(kSectie, QStringLiteral("EMAILHOOFD"), QStringLiteral("JA"));
    ini.writeString(kSectie, QStringLiteral("EMAILADRESHOOFD"), adres);
    Close();
}

int VerstuurEmail(const QString& onderwerp, const QString& tekst, const QString& bijlage,
                  const QString& ontvangerAdres, const QString& ontvangerNaam, const QString& afzenderAdres,
                  const QString& afzenderNaam) {
    using pel::mail::RecipientClass;
    pel::mail::Message bericht;
    bericht.subject = onderwerp;
    bericht.note = tekst;
    const QString smtp = QStringLiteral("SMTP:");
    if (!afzenderAdres.isEmpty())
        bericht.originator =
            pel::mail::Recipient{RecipientClass::Originator,
                                 afzenderNaam.isEmpty() ? afzenderAdres : afzenderNaam, smtp + afzenderAdres};
    if (!ontvangerAdres.isEmpty())
        bericht.recipients << pel::mail::Recipient{RecipientClass::To,
                                                   ontvangerNaam.isEmpty() ? ontvangerAdres : ontvangerNaam,
                                                   smtp + ontvangerAdres};
    if (!bijlage.isEmpty())
        bericht.attachments << pel::mail::Attachment{bijlage, QString()};
    const int resultaat = pel::mail::sendMail(bericht);
    if (resultaat != 0)
        pel::ui::dialogs().error(QStringLiteral("Error sending mail (%1).").arg(resultaat));
    return resultaat;
}

QString InpakParameters(const QString& map) {
    const QString doel = map.contains(u' ') ? QStringLiteral("\"") + map + QStringLiteral("\"") : map;
    return QStringLiteral("a -va -r -jm ") + kArchief + QStringLiteral(" ") + doel;
}
