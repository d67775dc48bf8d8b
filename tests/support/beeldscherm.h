#pragma once
// An X11 display of the program's own (Xvfb), for the tests and benchmarks that run Windows
// programs under wine and look for their windows. Header only; needs pelmora_system.
#include "platform/system/program.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace pel::test {

// An X11 display of the program's own, with the window manager wm when one is named (by default
// the one $PELMORA_TEST_WM names); DISPLAY points at it while it lives.
class Beeldscherm {
public:
    explicit Beeldscherm(const QString& wm = qEnvironmentVariable("PELMORA_TEST_WM")) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) {
            fout_ = "Xvfb is niet geinstalleerd (scripts/setup)";
            return;
        }
        server_.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        QByteArray nummer;
        QElapsedTimer t;
        t.start();
        // A loaded machine may take seconds to start it.
        while (!nummer.contains('\n') && t.elapsed() < 30000 && server_.state() != QProcess::NotRunning) {
            server_.waitForReadyRead(500);
            nummer += server_.readAllStandardOutput();
        }
        if (nummer.trimmed().isEmpty()) {
            fout_ = "Xvfb start niet";
            return;
        }
        vorige_ = qgetenv("DISPLAY");
        qputenv("DISPLAY", ":" + nummer.trimmed());
        if (!wm.isEmpty()) {
            beheerder_.setProgram(wm);
            beheerder_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            beheerder_.start();
            if (!beheerder_.waitForStarted(10000))
                fout_ = "Vensterbeheerder " + wm + " start niet";
            // Up once it has claimed the screen: the root names its check window.
            else if (!pel::sys::waitUntil(
                         [] {
                             QProcess xprop;
                             xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
                             return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
                         },
                         10000))
                fout_ = "Vensterbeheerder " + wm + " neemt het scherm niet";
        }
    }
    ~Beeldscherm() {
        for (QProcess* p : {&beheerder_, &server_})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(5000);
            }
        if (!vorige_.isEmpty())
            qputenv("DISPLAY", vorige_);
    }
    QString fout() const { return fout_; }
    bool metVensterbeheerder() const { return beheerder_.state() == QProcess::Running; }

private:
    QProcess server_, beheerder_;
    QByteArray vorige_;
    QString fout_;
};

} // namespace pel::test
