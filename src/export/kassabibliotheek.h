#pragma once
// The windows that reach the tills through the till driver library (driverbibliotheek.h): the
// upload of "DelArt.dat" to the ticked Dina and Mettler tills (TGetKassaForm, "Selecteer
// kassas...") and the clean-up of the delivered orders of the ticked Mettler tills
// (TVerwijderenKassaOrdersForm, "Verwijderen van kassa orders"). No menu entry opens them.
//
// Each till gets its commands in one session: "C" to connect when it is reached through a modem
// (1, 18 and 19 are a good connect), its own commands while they succeed, and "H" to hang up after
// them, whatever they gave. Its Result is the last command's result, 0 when all went well. A till
// whose port, speed, modem configuration or telephone number holds a blank or a line break would
// put words of its own into a command: it gets none, the window names the till and the field, its
// Result is -1 and the other tills go on.
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class DriverBibliotheek;
class QPushButton;

namespace pel::ui {
class CheckListBox;
class DateEdit;
} // namespace pel::ui

// The fields of Kassa.db that the library's commands use.
struct BibliotheekKassa {
    int KassaNummer = 0;
    QString Type;
    QString Poort;
    QString Baudrate;
    QString ModemConfig;
    QString Telefoon;
    bool Modem = false;
    bool Pulse = false;
    bool HandShake = false;
};

BibliotheekKassa LeesBibliotheekKassa(const pel::db::Table& kassaTabel);

// "AT" in front unless it begins with "AT" in any case.
QString BibliotheekModemConfig(const QString& config);
// "C P=<port> m=<modem configuration><dial text>".
QString VerbindOpdracht(const BibliotheekKassa& k);
// "<command> F=<file> P=<port> B=<speed> #=<number> T=<make, lower case>", " h=1" with handshake.
QString BestandOpdracht(const QString& opdracht, const QString& bestand, const BibliotheekKassa& k);
// "H P=<port> B=<speed>".
QString OphangOpdracht(const BibliotheekKassa& k);
bool VerbindingGelukt(int resultaat);
// Empty when the till's fields can go into its commands; else the message naming till and field.
QString OngeschikteKassaMelding(const BibliotheekKassa& k);

// One till's session: connect (with a modem), `werk` (its commands; it returns the last one's
// result) when the connect went well, hang up (with a modem). Returns the till's Result.
int KassaSessie(DriverBibliotheek& bibliotheek, const BibliotheekKassa& k, const std::function<int()>& werk);

// Runs `perKassa` for every ticked till of the list through one library run and stores each
// Result: saves the ticks, loads the library (false, with the message, when it is missing) and frees
// it at the end. `aangevinkt` gets the number of ticked tills.
bool DoorKassaBibliotheek(pel::db::Table& kassaTabel, const pel::ui::CheckListBox& lijst,
                          const QString& basisDirectory,
                          const std::function<int(DriverBibliotheek&, const BibliotheekKassa&)>& perKassa,
                          int& aangevinkt);

class TGetKassaForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TGetKassaForm(QWidget* parent = nullptr);
    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void DoorgaanBitBtnClick();

    QString BasisDirectory;
    pel::db::Table KassaTabel;
    pel::ui::CheckListBox* KassaCheckListBox;
    QPushButton* DoorgaanBitBtn;
};

// The reading of "Rx1.asc" into tmpordk.db and the writing of "RZ1.asc" from it.
struct Rx1Lezing {
    pel::db::Table* Tabel = nullptr; // tmpordk.db, open
    QDate Vandaag;
    std::function<void(const QString&)> ToonFout; // a posting error other than a key violation
    QStringList FoutRegels;                       // the lines for "Fout.txt"
    int Teller = 0;                               // the counter of Artvolgnr after a key violation

    void Lees(const QString& hostBestand);
};

// The delivery date of a day and month: the year that puts it nearest to `vandaag`; invalid when
// the day and month make no date in any of those years.
QDate DichtstbijzijndeAfleverdatum(int dag, int maand, const QDate& vandaag);

// Writes "RZ1.asc" of the rows of tmpordk.db delivered up to and including `totEnMet`, in index
// order; returns the number of rows written.
int SchrijfRz1(pel::db::Table& tmpordk, const QDate& totEnMet, const QString& hostBestand);

class TVerwijderenKassaOrdersForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TVerwijderenKassaOrdersForm(QWidget* parent = nullptr);
    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void VerwijderenBitBtnClick();

    QString BasisDirectory;
    pel::db::Table KassaTabel;
    pel::db::Table TmpOrdkTabel;
    pel::ui::CheckListBox* KassaCheckListBox;
    pel::ui::DateEdit* DatumEdit;
    QPushButton* VerwijderenBitBtn;
    QPushButton* AfsluitenBitBtn;

private:
    int RuimOp(DriverBibliotheek& bibliotheek, const BibliotheekKassa& k, QStringList& foutRegels);
};
