#pragma once
// A real CUPS scheduler for a test: Debian's cupsd on a socket of its own, in a short folder under
// /tmp (a socket path has a small limit), with printers whose jobs a small backend writes as files
// into a folder per printer: "job-N.pdf" as the job arrived and "job-N.opties" with the job's
// options. The printers' description takes PDF as it is and offers A4 and two input slots ("Tray1"
// "Lade 1", "Tray2" "Lade 2"). While the object lives, libcups and Qt in this process print to this
// scheduler and list its printers; it ends with the object.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace pel::test {

class CupsServer {
public:
    CupsServer();  // a failure of the test when cupsd does not start
    ~CupsServer(); // stops the scheduler and removes its folder
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    bool running() const { return running_; }
    QString socket() const { return folder_ + "/cups.sock"; }

    // Adds an enabled printer that accepts jobs; the default printer when isDefault.
    bool addPrinter(const QString& name, bool isDefault = false);

    // The printer stops accepting jobs (its queue stays).
    bool refuseJobs(const QString& printer) { return run("/usr/sbin/cupsreject", {printer}); }

    // The PDF files the printer has received, oldest first.
    QStringList jobs(const QString& printer) const;
    // Waits until the printer has received count jobs (or the timeout passed); its jobs then.
    QStringList waitForJobs(const QString& printer, int count, int timeoutMs = 30000) const;
    // The options line the job's backend was given ("InputSlot=Tray2 ..."), for a PDF of jobs().
    static QString jobOptions(const QString& jobPdf);

private:
    bool run(const QString& program, const QStringList& arguments) const;
    QString outFolder(const QString& printer) const { return folder_ + "/uit/" + printer; }

    QString folder_;
    QProcess cupsd_;
    bool running_ = false;
    QByteArray previousServer_;
    bool hadServer_ = false;
};

} // namespace pel::test
