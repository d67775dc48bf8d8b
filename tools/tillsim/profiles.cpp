#include "profiles.h"

#include <QFileInfo>

namespace tillsim {

namespace {

ResultFile successAt(const QString& where, int line, int column, const QString& ok, const QString& bad) {
    return {where, ResultTest::SuccessAt, line, column, ok, bad};
}

ResultFile failureAt(const QString& where, int line, int column, const QString& bad, const QString& ok) {
    return {where, ResultTest::FailureAt, line, column, bad, ok};
}

ResultFile untested(const QString& where) {
    return {where, ResultTest::None, 1, 1, {}, {}};
}

QList<Profile> buildProfiles() {
    QList<Profile> list;
    // DIGI, older driver: the data and log files are named on the command line
    // ("-i digiu.dat -l digiulog.txt" for PLUs, "-i digiK.dat -l digiKlog.txt" for customers), both
    // in the working folder <base>\kassa. An invoice
    // request ("REV_FAKT_DAY") is answered from the register into the file named by "-o" (digi.h).
    list.append({"univ_driver_ind",
                 'D',
                 {"univ_driver_ind"},
                 "DIGI",
                 {successAt("opt:-l|work:digiulog.txt", 1, 1, "SOK", "SER")},
                 {"opt:-i|work:digiu.dat"},
                 {}});
    // DIGI, newer driver: takes in\send.dat once in\start.dat exists, removes start.dat when done,
    // and logs one line per unit, each "0;OK" when it went well: unitlog.csv, which a PLU export
    // reads, and commlog.csv, which a customer export (its 0102 lines) reads.
    const ResultFile digiLog{"driver:out\\unitlog.csv", ResultTest::EveryLineBegins, 1, 1, "0;OK", "1;ER"};
    ResultFile commLog = digiLog;
    commLog.where = "driver:out\\commlog.csv";
    list.append({"digidrv",
                 'D',
                 {"digidrv"},
                 "DIGI-Driver",
                 {digiLog, commLog},
                 {"driver:in\\send.dat"},
                 "driver:in\\start.dat"});
    // MX100: rt_comms takes the control file FileDef.ctl. An export's names its data file
    // ("DigiU.dat", "Debiteur.prg", "Bediende.prg", "lkrant.prg"); summary.log is never read,
    // status.log carries "OK" at characters 2 and 3. A
    // reading's names reports, whose data files tillsim renders from the till's register.
    list.append({"rt_comms",
                 'B',
                 {"rt_comms"},
                 "MX100",
                 {successAt("work:status.log", 1, 2, "OK", "ER"), untested("work:summary.log")},
                 {"work:FileDef.ctl", "ctl:work:FileDef.ctl"},
                 {}});
    // rt_trans writes the register's receipt buffer as I_ascii.dat, then tstatus.log.
    list.append({"rt_trans", 'B', {"rt_trans"}, "rt_trans", {untested("work:tstatus.log")}, {"work:FileDef.ctl"}, {}});
    // TEC (and Macchi, which runs the same program): "<machine> <function> <data file> <scale>";
    // an export's functions (98 PLUs, 93 ingredients, 189 customers) only journal their file.
    // Where the Macchi folder exists the same answer goes into its log as well.
    ResultFile macchiLog = successAt("C:\\Macchi\\macchi.log", 1, 65, "0000", "0001");
    macchiLog.onlyWhereFolderExists = true;
    list.append({"dcombe32cmd",
                 'T',
                 {"dcombe32cmd"},
                 "DCombe32cmd",
                 {successAt("driver:Dcombe32.ret", 1, 65, "0000", "0001"), macchiLog},
                 {"arg:3"},
                 {}});
    // Bizerba: batch files; nothing of their output is tested. The reading batches of Bizerba,
    // Macchi and CAS show their programs' windows and answer from the register (batch.h).
    list.append({"bizerba-send", 'Z', {"bizerba/send"}, "SXCom", {}, {"work:PLU.TXT"}, {}});
    for (const QString& name : {QString("omzet"), QString("omzetl"), QString("winkel")}) {
        list.append({"bizerba-" + name, 'Z', {"bizerba/" + name}, "SXCom", {}, {}, {}});
        list.append({"macchi-" + name, 'I', {"macchi/" + name}, "SXCom", {}, {}, {}});
        list.append({"cas-" + name, 'C', {"cas/" + name}, "CAS", {}, {}, {}});
    }
    // Weda RMS: reads mut.txt, answers in error.txt with "OK" on line 2; a read command ("00KB")
    // is answered with total.txt from the register (weda.h).
    list.append(
        {"rms", 'W', {"rms"}, "RMS", {successAt("work:error.txt", 2, 1, "OK", "ER")}, {"work:mut.txt"}, {}});
    // Maxima: "S <department> 0 <count> <file>"; ordenes.err beginning with the program's name fails.
    // The reading programs answer from the register (maxima.h) and leave an empty ordenes.err.
    list.append({"wmplw",
                 'N',
                 {"wmplw"},
                 "WMPLW",
                 {failureAt("work:ordenes.err", 1, 1, "WMPLW", "OK")},
                 {"arg:5"},
                 {}});
    for (const QString& name :
         {QString("wmacvnr"), QString("wmacplr"), QString("wmtotik"), QString("wmclrgt")})
        list.append({name,
                     'N',
                     {name},
                     name.toUpper(),
                     {failureAt("work:ordenes.err", 1, 1, name.toUpper(), "")},
                     {},
                     {}});
    // Mettler TransLR: "-i<input> -o<output>"; its log lies in the Mettler log folder ([METTLER]
    // DRIVERPAD of the installation) and a line with "Error" at characters 46 to 50 fails. The
    // master-data files (plu.txt, btw.txt, afdeling.txt, bediende.txt, lkrant.txt, dattijd.txt)
    // are journaled and answer nothing.
    list.append({"translr",
                 'M',
                 {"translr"},
                 "C:\\Mettler\\TransLR",
                 {{"kassaini:METTLER:DRIVERPAD:TransLR.log|C:\\Program Files\\Mettler Toledo\\LogFiles\\TransLR.log",
                   ResultTest::FailureOnAnyLine, 1, 46, "Error", "Ready"}},
                 {"opt:-i"},
                 {}});
    // The head-office batch files of a branch, in the company's batch folder: "VanMid.bat" puts
    // head office's unpacked PLU changes in place, "FilToMid.bat" gathers what goes to head
    // office. They belong to no make; a scenario's [vanmid] or [filtomid] gives their exit code and
    // the files they write.
    for (const QString& name : {QString("vanmid"), QString("filtomid")})
        list.append({name, QChar(), {name}, name, {}, {}, {}});
    return list;
}

} // namespace

QString readingBatch(const Profile& profile) {
    static const QStringList batches{"omzet", "omzetl", "winkel"};
    if (profile.make != 'Z' && profile.make != 'I' && profile.make != 'C')
        return {};
    const QString name = profile.names.value(0).section('/', 1);
    return batches.contains(name) ? name : QString();
}

const QList<Profile>& profiles() {
    static const QList<Profile> list = buildProfiles();
    return list;
}

std::optional<Profile> profileFor(const QString& programFileName, const QString& parentFolder) {
    const QString name = QFileInfo(programFileName).completeBaseName().toLower();
    const QString qualified = parentFolder.toLower() + "/" + name;
    for (const Profile& p : profiles())
        if (p.names.contains(qualified) || p.names.contains(name))
            return p;
    return std::nullopt;
}

} // namespace tillsim
