#pragma once
// What the fuzz targets share that read a make's files line by line without booking: the Dutch
// locale and an application object once, and the rule that a refused file names itself and the
// line ("Het bestand <naam> kan niet worden ingelezen: regel ...").
#include "import/kassabestand.h"
#include "platform/text/format.h"

#include <QCoreApplication>

#include <cstdlib>

struct RegelFuzzOmgeving {
    RegelFuzzOmgeving() { pel::text::installDutchLocale(); }
    int argc = 1;
    char naam[5] = "fuzz";
    char* argv[1] = {naam};
    QCoreApplication app{argc, argv};
};

// Reads with lees(); a KassaBestandFout that does not name the file and a line aborts.
template <typename Lees>
void LeesRegelsZonderBoeken(const QString& naam, Lees lees) {
    static RegelFuzzOmgeving omgeving;
    try {
        lees();
    } catch (const KassaBestandFout& e) {
        if (!e.melding().startsWith(QStringLiteral("Het bestand ") + naam + QStringLiteral(" kan niet worden ingelezen: regel ")))
            std::abort();
    }
}
