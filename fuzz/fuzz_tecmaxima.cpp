// Fuzz target: the TEC and Maxima result files read line by line as their readers read them,
// without booking. The first byte picks the file (Winkel, PluOmz, BedOmz, UurOmz, RtTrans,
// totaal.txt, pluomz.txt or bedomz.txt), the rest is its content; a refused line must name the
// file and the line.
#include "import/maximabestanden.h"
#include "import/tecbestanden.h"
#include "regelfuzz.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace {

using Lezer = std::function<void(const QString&, const QByteArray&)>;

Lezer tec(TecBestand soort) {
    return [soort](const QString& naam, const QByteArray& inhoud) { LeesTecBestand(soort, naam, inhoud); };
}
Lezer maxima(MaximaBestand soort) {
    return [soort](const QString& naam, const QByteArray& inhoud) { LeesMaximaBestand(soort, naam, inhoud); };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const struct {
        const char* naam;
        Lezer lees;
    } bestanden[] = {{"C:\\Tec\\Winkel", tec(TecBestand::Winkel)},
                     {"C:\\Tec\\PluOmz", tec(TecBestand::Plu)},
                     {"C:\\Tec\\BedOmz", tec(TecBestand::Bed)},
                     {"C:\\Tec\\UurOmz", tec(TecBestand::Uur)},
                     {"C:\\Tec\\RtTrans", tec(TecBestand::Transacties)},
                     {"C:\\Maxima\\totaal.txt", maxima(MaximaBestand::Totaal)},
                     {"C:\\Maxima\\pluomz.txt", maxima(MaximaBestand::Plu)},
                     {"C:\\Maxima\\bedomz.txt", maxima(MaximaBestand::Bed)}};
    const auto& b = bestanden[data[0] % 8];
    const QString naam = QString::fromLatin1(b.naam);
    LeesRegelsZonderBoeken(naam, [&] {
        b.lees(naam, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    });
    return 0;
}
