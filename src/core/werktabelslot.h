#pragma once
// The hold on a company's report work tables: the five tables of the turnover overviews (and
// TempKOH.db of the week figures, which shares their definition) and TempKOA.db of the turnover
// analysis have fixed names in the company's folder, so one run at a time may delete, fill and
// read them. A run takes the hold before it deletes anything and keeps it to its end; a second run
// on the same company, of this or another program or workstation on the same network folder, is
// refused with kBezetMelding.
//
// It is a named hold in the engine's lock registry, as the run guard of the readings is: it goes
// with GeefVrij, the end of its scope, the close of its session or the death of its process.
#include <QString>

namespace pel::db {
class Session;
}

class TWerkTabelSlot {
public:
    // On the program's session and the current company (HuidigBedrijfDirectory).
    TWerkTabelSlot();
    TWerkTabelSlot(pel::db::Session& sessie, const QString& bedrijfsMap);
    ~TWerkTabelSlot();
    TWerkTabelSlot(const TWerkTabelSlot&) = delete;
    TWerkTabelSlot& operator=(const TWerkTabelSlot&) = delete;

    // Takes the hold; false when another run holds it (then with melden the notice is shown,
    // naming the user of that run).
    bool Neem(bool melden = true);
    void GeefVrij();
    bool Genomen() const { return genomen_; }
    const QString& Houder() const { return houder_; }

    // The notice of a refused run; names the holder when known.
    static QString BezetMelding(const QString& houder);

private:
    pel::db::Session* sessie_;
    QString naam_;
    bool genomen_ = false;
    QString houder_;
};
