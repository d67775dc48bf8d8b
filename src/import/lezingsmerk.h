#pragma once
// The marks of the readings whose driver zeroes the till in the run that reads it: the batch files
// of Bizerba, Macchi and CAS at the end of the day, MX100's end-of-day reports (Plu-z, Bed_nul,
// Uur_nul) and Weda's end-of-day command. Once such a driver has run, the day lives only in its
// answer files, so a reading that did not get to book them (the program killed, the machine down,
// the booking refused) must not have them deleted unread by the clean-up of the next reading.
//
// The reading marks its run in the company's KasLezing.db before it starts the driver (a row
// committed on its own: it outlasts a crash, and every workstation sees it), and the booking of its
// answers deletes that row inside the booking's own grouped transaction: the day rows and the end
// of the mark are committed together or not at all. A mark that is still there belongs to a
// reading that did not commit. The next reading of the make's folder looks for its marks before
// its clean-up (the run guard keeps two readings of a company apart, so no mark it finds is of a
// reading still running) and, for each:
//  - of this workstation: waits until the driver that reading started has closed its windows, then
//    books the answers that are there as that reading would have (its till, date and mode), the
//    mark going in the same booking; with no answer there it only clears the mark;
//  - of another workstation: it cannot tell whether the answers in its own folder are that
//    reading's, so it books nothing, keeps them in the make's history folder and says so in the
//    log and a box; the mark stays for the workstation that made it.
// A booking that fails keeps the answers in the history folder and then clears the mark, so that
// neither the next reading's clean-up nor a second booking can touch them; the error names the
// copies. Where they cannot be kept, the mark stays and the files stay where they are.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class KassaVerwerking;
class TImporterenOmzetgegevenskassaForm;

namespace pel::db {
class Session;
}

inline const QString kLezingsMerkTabel = QStringLiteral("KasLezing.db");

// One reading's mark: what its booking needs and where its answers are.
struct LezingsMerk {
    qint64 Nummer = 0;
    int Kassa = 0;          // the till's KassaNummer
    QString Merk;           // the till's Type, and its MachineNr, as they stood
    QString MachineNr;
    QDate Datum;            // the reading's date
    QChar Modus;            // 'D' end of day, 'T' interim, 'W' store totals
    QString RealTime;       // the make's REALTIMEBUFFER setting as the till had it (DIGI, MX100, TEC)
    QString Map;            // the make's folder ("C:\Bizerba")
    QString Antwoord;       // the answer handed to the processor
    QStringList Bestanden;  // every answer file its booking reads
    QString Werkplek;       // the machine that ran it
    QDateTime Gestart;
};

// The machine name a mark records.
QString DezeWerkplek();

// The marks on a folder (compared without regard to case), oldest first; none when the company
// has no mark table.
QList<LezingsMerk> LezingsMerkenOp(pel::db::Session& sessie, const QString& bedrijfsMap, const QString& map);
// Stores the mark (the table made when the company has none yet) and sets its Nummer.
void ZetLezingsMerk(pel::db::Session& sessie, const QString& bedrijfsMap, LezingsMerk& merk);
bool LezingsMerkBestaat(pel::db::Session& sessie, const QString& bedrijfsMap, qint64 nummer);
void WisLezingsMerk(pel::db::Session& sessie, const QString& bedrijfsMap, qint64 nummer);
// Inside the booking's transaction (which holds the mark table): deletes the booking's mark;
// throws KassaRegelFout when it is gone, as the answers were booked or kept already.
void WisLezingsMerkInBoeking(KassaVerwerking& v);

// The steps of a make's reading around its driver run, for the make's folder and the titles of
// its driver's windows. In the steps' order:
//
//     NulLezing lezing(f, map, titels);
//     if (!lezing.HerstelOnderbroken()) return; // before the clean-up
//     ... the clean-up ...
//     if (the run zeroes) lezing.Merk(antwoord, bestanden);
//     ... the driver run ...
//     if (the answer is there) lezing.Boek(antwoord); else lezing.GeenAntwoord();
//
// A run that stops between Merk and Boek (a wait that timed out) leaves its mark for the next.
// Without Merk, Boek is the plain hand-over and GeenAntwoord does nothing.
class NulLezing {
public:
    NulLezing(TImporterenOmzetgegevenskassaForm& f, QString map, QStringList titels);

    // The marks that interrupted readings left on the folder, each booked, cleared or kept.
    // False when the driver of such a reading keeps its windows up past the wait limit: the run
    // has then failed, and the steps stop before their clean-up.
    bool HerstelOnderbroken();
    // Before the driver starts: the mark of the till in hand, committed.
    void Merk(const QString& antwoord, const QStringList& bestanden);
    // The answer handed to the processor; with a mark, cleared in the same booking.
    void Boek(const QString& antwoord);
    // The run left no answer: the mark goes, unless the driver still has a window up (then what
    // it writes yet is booked by the next reading).
    void GeenAntwoord();

private:
    bool driverBezig() const;
    bool wachtOpDriver();
    void boek(const LezingsMerk& m);
    void bewaarOnzeker(const LezingsMerk& m);
    // Copies of the answers there in the history folder; false when one could not be made.
    bool bewaar(const LezingsMerk& m, QStringList& kopieen) const;
    QString historieMap() const;

    TImporterenOmzetgegevenskassaForm& f_;
    QString map_;
    QStringList titels_;
    std::optional<LezingsMerk> merk_;
};
