#pragma once
// The run guard: one communication run with the tills and scales of a company at a time (a
// reading by hand or timed, an export run), across processes and workstations. The waits of a run
// keep the window alive, so without it a timed reading could start inside a reading by hand and
// share its exchange folders, work table and day tables.
//
// It is a named hold on the company's folder in the engine's lock registry: it holds against
// other programs and workstations on the same network folder too, and goes when its holder dies.
//
// Take it at the start of a run, for as long as the run lasts:
//
//     CommunicatieSlot slot;
//     if (!slot.Neem()) // held: the notice kBezetMelding is shown, nothing is taken
//         return;
//     ... the run ...   // released when slot goes out of scope (or by GeefVrij)
//
// A timed run asks with Neem(false) (no notice) and tries again at its next check.
// A step of a run that can also be started on its own (an export made by the end-of-day
// follow-up) is given the running run's slot and passes through it: `CommunicatieSlot stap(&slot)`
// takes nothing, and its Neem() is true while that slot is held. Without it (nullptr) it takes its own.
// A window that runs refuses to close while Loopt() (FormCloseQuery), saying kNietSluitenMelding.
#include <QString>

namespace pel::db {
class Session;
}

class CommunicatieSlot {
public:
    // On the program's session and the current company (HuidigBedrijfDirectory).
    explicit CommunicatieSlot(const CommunicatieSlot* lopendeRun = nullptr);
    // On a given session and company folder.
    CommunicatieSlot(pel::db::Session& sessie, const QString& bedrijfsMap);
    ~CommunicatieSlot();
    CommunicatieSlot(const CommunicatieSlot&) = delete;
    CommunicatieSlot& operator=(const CommunicatieSlot&) = delete;

    // Takes the guard; false when another run holds it (then with melden the notice is shown).
    // True at once when this slot holds it already.
    bool Neem(bool melden = true);
    void GeefVrij();
    bool Genomen() const;
    // After a refused Neem: the user of the run that holds it.
    const QString& Houder() const { return houder_; }

    // Whether a run of this process holds a guard now.
    static bool Loopt();

    static const QString kBezetMelding;
    static const QString kNietSluitenMelding;

private:
    pel::db::Session* sessie_ = nullptr;
    QString naam_;
    const CommunicatieSlot* lopendeRun_ = nullptr;
    bool genomen_ = false;
    QString houder_;
};
