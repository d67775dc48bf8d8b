#include "support/cupsserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace pel::test {
namespace {

// Everyone may do everything: the scheduler listens on a socket in the test's own folder only.
const char kCupsdConf[] = R"x(LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
)x";

// Copies the job to the folder of its device URI ("pdfmap:/folder"), its options beside it. Without
// arguments the scheduler asks for the devices it serves: none to offer.
const char kBackend[] = R"x(#!/bin/sh
[ $# -eq 0 ] && exit 0
uit="${DEVICE_URI#pdfmap:}/job-$1"
printf '%s\n' "$5" > "$uit.opties" || exit 1
if [ -n "$6" ]; then cp "$6" "$uit.tmp"; else cat > "$uit.tmp"; fi || exit 1
mv "$uit.tmp" "$uit.pdf"
)x";

// A printer that takes PDF as it is ("-": no filter), A4 only, two input slots.
const char kPpd[] = R"x(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PDFMAP.PPD"
*Manufacturer: "Pelmora"
*Product: "(PDF-map)"
*ModelName: "PDF-map"
*ShortNickName: "PDF-map"
*NickName: "PDF-map"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*OpenUI *InputSlot/Papierlade: PickOne
*DefaultInputSlot: Tray1
*InputSlot Tray1/Lade 1: ""
*InputSlot Tray2/Lade 2: ""
*CloseUI: *InputSlot
)x";

bool writeFile(const QString& path, const QByteArray& text, QFileDevice::Permissions permissions) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size() &&
           f.setPermissions(permissions);
}

} // namespace

CupsServer::CupsServer() {
    QByteArray pattern = "/tmp/pelcups-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "no folder for the CUPS scheduler";
        return;
    }
    folder_ = QString::fromLocal8Bit(pattern);
    const QDir dir(folder_);
    for (const char* sub : {"spool", "cache", "state", "log", "uit", "bin/backend"})
        dir.mkpath(QString::fromLatin1(sub));
    // The scheduler's helpers and notifiers are Debian's; the one backend is ours. Run as root, the
    // scheduler runs a backend that only root may read as root, so it may write into our folder.
    QFile::link("/usr/lib/cups/daemon", folder_ + "/bin/daemon");
    QFile::link("/usr/lib/cups/notifier", folder_ + "/bin/notifier");
    const QByteArray files = QStringLiteral("ServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\n"
                                            "TempDir %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                            "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                            "PageLog %1/log/page_log\n")
                                 .arg(folder_)
                                 .toLocal8Bit();
    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const bool written =
        writeFile(folder_ + "/cupsd.conf", "Listen " + socket().toLocal8Bit() + "\n" + kCupsdConf, rw) &&
        writeFile(folder_ + "/cups-files.conf", files, rw) && writeFile(folder_ + "/pdfmap.ppd", kPpd, rw) &&
        writeFile(folder_ + "/bin/backend/pdfmap", kBackend,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!written) {
        ADD_FAILURE() << "the CUPS scheduler's files could not be written in " << folder_.toStdString();
        return;
    }
    cupsd_.setProgram("/usr/sbin/cupsd");
    cupsd_.setArguments({"-f", "-c", folder_ + "/cupsd.conf", "-s", folder_ + "/cups-files.conf"});
    cupsd_.setStandardOutputFile(folder_ + "/log/cupsd.out");
    cupsd_.setStandardErrorFile(folder_ + "/log/cupsd.out");
    cupsd_.start();
    if (!cupsd_.waitForStarted(10000)) {
        ADD_FAILURE() << "cupsd did not start (is the cups-daemon package installed?)";
        return;
    }
    // This process's libcups and Qt talk to this scheduler from now on.
    hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    previousServer_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket().toLocal8Bit());
    cupsSetServer(socket().toLocal8Bit().constData());
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && cupsd_.state() == QProcess::Running) {
        if (QFileInfo::exists(socket()) && run("/usr/bin/lpstat", {"-r"})) {
            running_ = true;
            return;
        }
        QThread::msleep(50);
    }
    ADD_FAILURE() << "the CUPS scheduler did not answer; its log: " << folder_.toStdString() << "/log";
}

CupsServer::~CupsServer() {
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
    }
    if (hadServer_)
        qputenv("CUPS_SERVER", previousServer_);
    else
        qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

bool CupsServer::run(const QString& program, const QStringList& arguments) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", socket());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool CupsServer::addPrinter(const QString& name, bool isDefault) {
    if (!running_ || !QDir().mkpath(outFolder(name)))
        return false;
    if (!run("/usr/sbin/lpadmin",
             {"-p", name, "-E", "-v", "pdfmap:" + outFolder(name), "-P", folder_ + "/pdfmap.ppd"}))
        return false;
    return !isDefault || run("/usr/sbin/lpadmin", {"-d", name});
}

QStringList CupsServer::jobs(const QString& printer) const {
    QStringList out;
    const QDir dir(outFolder(printer));
    QStringList names = dir.entryList({"job-*.pdf"}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.mid(4).chopped(4).toInt() < b.mid(4).chopped(4).toInt();
    });
    for (const QString& n : names)
        out << dir.filePath(n);
    return out;
}

QStringList CupsServer::waitForJobs(const QString& printer, int count, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QStringList found = jobs(printer);
    while (found.size() < count && !deadline.hasExpired()) {
        QThread::msleep(50);
        found = jobs(printer);
    }
    return found;
}

QString CupsServer::jobOptions(const QString& jobPdf) {
    QFile f(jobPdf.chopped(4) + ".opties");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

} // namespace pel::test
