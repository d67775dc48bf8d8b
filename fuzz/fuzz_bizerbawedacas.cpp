// Fuzz target: the Bizerba, Weda and CAS result files read line by line as their readers read
// them, without booking. The first byte picks the file (Bizerba plum.txt or beum.txt, Weda
// total.txt, CAS beum.txt or plum.txt), the rest is its content; a refused line must name the
// file and the line.
#include "import/bizerbabestanden.h"
#include "import/mettlerbestanden.h"
#include "import/wedabestanden.h"
#include "regelfuzz.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace {

using Lezer = std::function<void(const QString&, const QByteArray&)>;

Lezer bizerba(BizerbaBestand soort) {
    return [soort](const QString& naam, const QByteArray& inhoud) { LeesBizerbaBestand(soort, naam, inhoud); };
}
Lezer cas(MettlerBestand soort) {
    return [soort](const QString& naam, const QByteArray& inhoud) { LeesMettlerBestand(soort, naam, inhoud); };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const struct {
        const char* naam;
        Lezer lees;
    } bestanden[] = {{"C:\\BIZERBA\\plum.txt", bizerba(BizerbaBestand::Plu)},
                     {"C:\\BIZERBA\\beum.txt", bizerba(BizerbaBestand::Bed)},
                     {"C:\\Weda\\total.txt", [](const QString& n, const QByteArray& i) { LeesWedaBestand(n, i); }},
                     {"C:\\CAS\\beum.txt", cas(MettlerBestand::Winkeltotaal)},
                     {"C:\\CAS\\plum.txt", cas(MettlerBestand::CasBonnen)}};
    const auto& b = bestanden[data[0] % 5];
    const QString naam = QString::fromLatin1(b.naam);
    LeesRegelsZonderBoeken(naam, [&] {
        b.lees(naam, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    });
    return 0;
}
