#pragma once
// "Email naar Hoofdkantoor": a branch shop sends its invoice and turnover data to head office. The
// company's batch file "FilToMid.bat" gathers the data into the company's "ToMid" folder, the
// archiver "arjl" packs that folder into "C:\Hoofd.arj", and the archive goes to the user's mail
// program, addressed to head office, for the user to send.
//
// Each program is waited for (the window stays painted) before its notice; a program that cannot
// start or ends with an error, or an archive that is not there afterwards, stops the send, so no
// mail goes out without its archive. [QUANDELIJN] EMAILHOOFD of "Ruvo.ini" becomes "JA" only when
// the mail program took the message, so the invoice import offers to empty the orders only then.
#include "platform/widgets/form.h"

#include <QString>

class QLineEdit;
class QPushButton;

class TEmailNaarHoofdkantoorForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TEmailNaarHoofdkantoorForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void AfsluitenBitBtnClick();
    void EmailversturenBitBtnClick();

    QString BasisDirectory;
    QLineEdit* EmailEdit;
    QPushButton* EmailversturenBitBtn;
    QPushButton* AfsluitenBitBtn;

private:
    // Starts the program and waits for it; false (and the message shown) when it did not start,
    // ended with an error or is not there.
    bool VoerUit(const QString& programma, const QString& parameters, const QString& omschrijving);
};

// Hands the message to the mail program: one recipient (name and "SMTP:" address; an empty name
// is the address, an empty address leaves the list empty), the originator (likewise, left out with
// an empty address) and the attachment (left out when empty). 0 when the mail program took it; -1
// when there is none; otherwise its own code, after the error box "Error sending mail (<code>).".
int VerstuurEmail(const QString& onderwerp, const QString& tekst, const QString& bijlage,
                  const QString& ontvangerAdres, const QString& ontvangerNaam, const QString& afzenderAdres,
                  const QString& afzenderNaam);

// The archiver's parameters for packing the folder into "C:\Hoofd.arj"; a folder with a blank is
// quoted, so it stays one argument.
QString InpakParameters(const QString& map);

// The key of "Ruvo.ini" [QUANDELIJN] with the branch's own address, the message's originator.
inline const QString kAfzenderSleutel = QStringLiteral("EMAILADRESAFZENDER");
