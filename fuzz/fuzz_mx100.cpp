// Fuzz target: the MX100 result files read line by line as their readers read them, without
// booking. The first byte picks the file (Omzet_x, Plu, Bed, Uur or I_ascii), the rest is its
// content; a refused line must name the file and the line.
#include "import/mx100bestanden.h"
#include "regelfuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const struct {
        Mx100Bestand soort;
        const char* naam;
    } bestanden[] = {{Mx100Bestand::Omzet, "C:\\MX100\\Omzet_x.dat"},
                     {Mx100Bestand::Plu, "C:\\MX100\\Plu-x.dat"},
                     {Mx100Bestand::Bed, "C:\\MX100\\Bed_x.dat"},
                     {Mx100Bestand::Uur, "C:\\MX100\\Uur_x.dat"},
                     {Mx100Bestand::Transacties, "C:\\Mx100\\I_ascii.dat"}};
    const auto& b = bestanden[data[0] % 5];
    const QString naam = QString::fromLatin1(b.naam);
    LeesRegelsZonderBoeken(naam, [&] {
        LeesMx100Bestand(b.soort, naam, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    });
    return 0;
}
