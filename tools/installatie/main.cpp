// pelmora-installatie FOLDER [--demo]
// Makes or refreshes an installation in FOLDER (with --demo: the demo installation) and prints the
// environment that points the programs at it. The installation draws its pictures, so this tool
// starts the graphics library, offscreen: it shows nothing and never needs a display.
#include "installatie/installatie.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    QTextStream err(stderr);
    // Checked before the graphics library starts, so that its notices do not precede the usage.
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        err << "Gebruik: pelmora-installatie MAP [--demo]\n";
        return 2;
    }
    // The graphics library wants a private runtime folder and complains on stderr without one.
    QTemporaryDir looptijd;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && looptijd.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(looptijd.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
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
