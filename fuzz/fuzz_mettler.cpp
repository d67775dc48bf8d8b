// Fuzz target: the Mettler answer lines read as their reader and the receipt deletion read them,
// without booking. The first byte picks the input: the store total "winkeltot.txt", the
// transactions "output-trans.txt", or the building of the 813 delete records from the
// transactions; the rest is the file. A refused line must name the file and the line.
#include "import/mettlerbestanden.h"
#include "regelfuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const struct {
        MettlerBestand soort;
        const char* naam;
    } invoer[] = {{MettlerBestand::Winkeltotaal, "C:\\Mettler\\winkeltot.txt"},
                  {MettlerBestand::Transacties, "C:\\Mettler\\output-trans.txt"},
                  {MettlerBestand::Verwijderen, "C:\\Mettler\\output-trans.txt"}};
    const auto& b = invoer[data[0] % 3];
    const QString naam = QString::fromLatin1(b.naam);
    LeesRegelsZonderBoeken(naam, [&] {
        LeesMettlerBestand(b.soort, naam, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    });
    return 0;
}
