// pelmora-installatie FOLDER [--demo]
// Makes or refreshes an installation in FOLDER (with --demo: the demo installation) and prints the
// environment that points the programs at it.
#include "core/installatie.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        err << "Gebruik: pelmora-installatie MAP [--demo]\n";
        return 2;
    }
    try {
        const InstallatiePaden p = demo ? MaakDemoInstallatie(args[0]) : MaakInstallatie(args[0]);
        out << "PELMORA_ENGINE_CONFIG=" << p.engineConfig << "\n"
            << "PELMORA_PLATFORM_INI=" << p.platformIni << "\n"
            << "PELMORA_PROGRAM_DIR=" << p.programma << "\n";
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
    return 0;
}
