// pelmora-installatie FOLDER [--demo [--tillsim PROGRAM] | --overnemen OLD] [--archiver PROGRAM]
//                     [--tabelkijk PROGRAM] [--tabelherstel PROGRAM]
//                     [--backup-server ADDRESS[:PORT]] [--backup-gebruiker NAME] [--backup-klantnummer N]
//                     [--backup-platftp JA|NEE] [--backup-cabestand FILE] [--backup-wachtwoord-stdin]
//                     [--zonder-wine]
// Makes or refreshes an installation in FOLDER (with --demo: the demo installation, its driver
// paths linked to tillsim, by default the one built beside this tool), links its archivers to
// pelmora-archiver and Tabelkijk and Tabelherstel in "bin" to theirs (by default the ones built
// beside this tool), sets the online backup's settings that are given (the password is read from
// standard input, one line, never from the command line), lays out the installation's wine prefix
// and has wine initialise it once (not with --zonder-wine; only when the runner is wine and wine
// is installed; the note of what it did goes to standard error) and prints the environment
// that points the programs (and the substitute drivers) at it. With --overnemen the installation
// is made or refreshed from the base folder OLD of an old installation (overname.h): its report
// comes first, and the tool ends with 1 when anything was not taken. The installation draws its
// pictures, so this tool starts the graphics library, offscreen: it shows nothing and never needs
// a display.
#include "installatie/installatie.h"
#include "installatie/overname.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A program built beside this tool (the path from its folder); empty when it is not there.
QString naastDezeTool(const QString& pad) {
    const QString naast = QCoreApplication::applicationDirPath() + pad;
    return QFileInfo(naast).isExecutable() ? QFileInfo(naast).canonicalFilePath() : QString();
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    const bool zonderWine = args.removeAll(QStringLiteral("--zonder-wine")) > 0;
    QString tillsim;
    if (const qsizetype i = args.indexOf(QStringLiteral("--tillsim")); i >= 0 && i + 1 < args.size()) {
        tillsim = QFileInfo(args[i + 1]).absoluteFilePath();
        args.remove(i, 2);
    }
    QString oud;
    bool overnemen = false;
    if (const qsizetype i = args.indexOf(QStringLiteral("--overnemen")); i >= 0 && i + 1 < args.size()) {
        oud = args[i + 1];
        overnemen = true;
        args.remove(i, 2);
    }
    QString archiver;
    if (const qsizetype i = args.indexOf(QStringLiteral("--archiver")); i >= 0 && i + 1 < args.size()) {
        archiver = QFileInfo(args[i + 1]).absoluteFilePath();
        args.remove(i, 2);
    }
    QString tabelkijk, tabelherstel;
    for (const auto& [optie, doel] : {std::pair{QStringLiteral("--tabelkijk"), &tabelkijk},
                                      std::pair{QStringLiteral("--tabelherstel"), &tabelherstel}})
        if (const qsizetype i = args.indexOf(optie); i >= 0 && i + 1 < args.size()) {
            *doel = QFileInfo(args[i + 1]).absoluteFilePath();
            args.remove(i, 2);
        }
    OnlineBackupWijziging backup;
    bool backupGezet = false;
    const auto waarde = [&](const QString& optie, std::optional<QString>& doel) {
        if (const qsizetype i = args.indexOf(optie); i >= 0 && i + 1 < args.size()) {
            doel = args[i + 1];
            args.remove(i, 2);
            backupGezet = true;
        }
    };
    waarde(QStringLiteral("--backup-server"), backup.server);
    waarde(QStringLiteral("--backup-gebruiker"), backup.gebruiker);
    waarde(QStringLiteral("--backup-klantnummer"), backup.klantNummer);
    waarde(QStringLiteral("--backup-cabestand"), backup.caBestand);
    std::optional<QString> platFtp;
    waarde(QStringLiteral("--backup-platftp"), platFtp);
    if (platFtp)
        backup.platFtp = platFtp->trimmed().toUpper() == QLatin1String("JA");
    if (args.removeAll(QStringLiteral("--backup-wachtwoord-stdin")) > 0) {
        QTextStream in(stdin);
        backup.wachtwoord = in.readLine();
        backupGezet = true;
    }
    QTextStream err(stderr);
    // Checked before the graphics library starts, so that its notices do not precede the usage.
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-')) || (demo && overnemen)) {
        err << "Gebruik: pelmora-installatie MAP [--demo [--tillsim PROGRAMMA]] [--archiver PROGRAMMA]\n"
               "         [--overnemen OUDE-BASISMAP] (niet samen met --demo)\n"
               "         [--tabelkijk PROGRAMMA] [--tabelherstel PROGRAMMA]\n"
               "         [--backup-server ADRES[:POORT]] [--backup-gebruiker NAAM] [--backup-klantnummer NUMMER]\n"
               "         [--backup-platftp JA|NEE] [--backup-cabestand BESTAND] [--backup-wachtwoord-stdin]\n"
               "         [--zonder-wine]\n";
        return 2;
    }
    // A setting the backup would refuse stops the tool before the installation is touched.
    if (const QString fout = OnlineBackupWijzigingFout(backup); !fout.isEmpty()) {
        err << fout << "\n";
        return 1;
    }
    // The graphics library wants a private runtime folder and complains on stderr without one.
    QTemporaryDir looptijd;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && looptijd.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(looptijd.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        if (demo && tillsim.isEmpty())
            tillsim = naastDezeTool(QStringLiteral("/../tillsim/tillsim"));
        bool volledig = true;
        InstallatiePaden p;
        if (overnemen) {
            const OvernameUitslag uitslag = NeemInstallatieOver(args[0], oud);
            out << uitslag.rapport << "Het verslag staat in " << uitslag.rapportBestand << "\n\n";
            out.flush();
            volledig = uitslag.volledig;
            p = uitslag.paden;
        } else {
            p = demo ? MaakDemoInstallatie(args[0], tillsim) : MaakInstallatie(args[0]);
        }
        if (archiver.isEmpty())
            archiver = naastDezeTool(QStringLiteral("/../archiver/pelmora-archiver"));
        if (!archiver.isEmpty())
            InstalleerInpakProgrammas(p, archiver);
        if (tabelkijk.isEmpty())
            tabelkijk = naastDezeTool(QStringLiteral("/../../src/app/tabelkijk/Tabelkijk"));
        if (tabelherstel.isEmpty())
            tabelherstel = naastDezeTool(QStringLiteral("/../tabelherstel/Tabelherstel"));
        InstalleerDatabaseProgrammas(p, tabelkijk, tabelherstel);
        if (backupGezet)
            ZetOnlineBackup(p, backup);
        err << MaakWinePrefix(p, !zonderWine) << "\n";
        err.flush();
        out << "PELMORA_ENGINE_CONFIG=" << p.engineConfig << "\n"
            << "PELMORA_PLATFORM_INI=" << p.platformIni << "\n"
            << "PELMORA_PROGRAM_DIR=" << p.programma << "\n";
        if (demo)
            out << "TILLSIM_SCENARIO=" << p.tillsimScenario << "\n"
                << "TILLSIM_JOURNAL=" << p.tillsimJournaal << "\n";
        if (!volledig)
            return 1;
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
    return 0;
}
