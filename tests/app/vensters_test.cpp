// The windows on a real X display of 800x600, with a window manager (openbox) and without one: the
// report preview, the main window and every screen of the register lie within the screen, the
// window manager's frame included, and the preview's status bar can be seen.
//
// The checks run in a second process of this binary on that display (the tests themselves run
// offscreen, where no window has a frame). With PELMORA_SCHERMAFDRUKKEN set to a folder, the
// screen is saved there with each window on it, to look at.
#include "app/pelmora/hoofdform.h"
#include "app/pelmora/programma.h"
#include "core/bedrijven.h"
#include "core/schermen.h"
#include "import/dagrapporten.h"
#include "platform/report/previewwindow.h"
#include "platform/report/reportoutput.h"
#include "support/beeldscherm.h"
#include "support/demoinstallatie.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMargins>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

bool opHetScherm() {
    return !qEnvironmentVariableIsEmpty("PELMORA_TEST_VENSTERS");
}

bool metVensterbeheerder() {
    return qEnvironmentVariable("PELMORA_TEST_VENSTERS") == u"openbox";
}

// The window with its frame as the X server has it: the window manager's frame extents about the
// window (Qt's own idea of the frame may lag behind a maximised window's).
QRect buitenkant(const QWidget& venster) {
    if (!metVensterbeheerder())
        return venster.geometry();
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(venster.winId()), "_NET_FRAME_EXTENTS"});
    if (!xprop.waitForFinished(5000))
        return {};
    // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5": left, right, top, bottom
    const QStringList delen = QString::fromLatin1(xprop.readAllStandardOutput()).section('=', 1).split(',');
    if (delen.size() != 4)
        return {};
    return venster.geometry().marginsAdded(
        QMargins(delen[0].toInt(), delen[2].toInt(), delen[1].toInt(), delen[3].toInt()));
}

// Waits until the window is on the screen, framed, and its frame and place have stopped changing
// (the window manager frames and places it in its own time).
void wachtTotGeplaatst(QWidget& venster) {
    ASSERT_TRUE(pel::test::wachtOp(
        [&] { return venster.windowHandle() && venster.windowHandle()->isExposed(); }, 10000))
        << venster.objectName().toStdString() << " komt niet op het scherm";
    QRect vorige;
    QElapsedTimer stil;
    stil.start();
    pel::test::wachtOp(
        [&] {
            const QRect nu = buitenkant(venster);
            if (nu != vorige || nu.isNull()) {
                vorige = nu;
                stil.restart();
            }
            return stil.elapsed() > 300;
        },
        5000);
}

void bewaarScherm(const QString& naam) {
    const QString map = qEnvironmentVariable("PELMORA_SCHERMAFDRUKKEN");
    if (map.isEmpty())
        return;
    QDir().mkpath(map);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral("%1/%2-%3.png").arg(map, qEnvironmentVariable("PELMORA_TEST_VENSTERS"), naam));
}

// The window with its frame lies within the free area of the screen; with a window manager it has
// a frame, or the test would prove nothing.
void ligtOpHetScherm(QWidget& venster) {
    wachtTotGeplaatst(venster);
    bewaarScherm(venster.objectName());
    const QRect ruimte = venster.screen()->availableGeometry();
    const QRect buiten = buitenkant(venster);
    EXPECT_TRUE(ruimte.contains(buiten))
        << venster.objectName().toStdString() << ": frame " << buiten.x() << "," << buiten.y() << " "
        << buiten.width() << "x" << buiten.height() << " on " << ruimte.width() << "x" << ruimte.height();
    if (metVensterbeheerder()) {
        EXPECT_GT(buiten.height(), venster.height()) << "no frame: no window manager?";
    }
}

// The preview's status bar ("Pagina 1 van 1") lies whole within its window and the screen.
void statusbalkZichtbaar(QWidget& preview) {
    const auto* balk = preview.findChild<QStatusBar*>();
    ASSERT_NE(balk, nullptr);
    EXPECT_TRUE(balk->isVisible());
    const QRect plek(balk->mapToGlobal(QPoint(0, 0)), balk->size());
    EXPECT_TRUE(preview.geometry().contains(plek));
    EXPECT_TRUE(preview.screen()->availableGeometry().contains(plek))
        << "status bar at " << plek.y() << ".." << plek.bottom();
    const auto* pagina = preview.findChild<QLabel*>("PageStatus");
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(pagina->text(), "Pagina 1 van 1");
    EXPECT_GT(balk->height(), pagina->sizeHint().height() - 2) << "the status bar is squeezed";
}

class VenstersOpHetScherm : public pel::test::DemoInstallatieTest {
protected:
    void SetUp() override {
        if (!opHetScherm())
            GTEST_SKIP() << "runs as the second process of Vensters.Op800x600";
        DemoInstallatieTest::SetUp();
        ZetProgrammaSchermen();
        HuidigBedrijfNummer = 1;
        module->ZetBedrijfsDirectory(BedrijfsDataDirectory(paden.basis, 1));
    }
    void TearDown() override {
        if (!opHetScherm())
            return;
        HuidigBedrijfNummer = 0;
        DemoInstallatieTest::TearDown();
    }
};

} // namespace

// The day report's preview as a reading shows it (modal, at its own size) and as the overviews
// show theirs (modal, maximised), over the main window and over an import window.
TEST_F(VenstersOpHetScherm, DePreviewMetZijnStatusbalk) {
    THoofdForm hoofd;
    hoofd.showMaximized();
    ligtOpHetScherm(hoofd);
    const TWinkelTotalen totalen{};
    for (const bool gemaximaliseerd : {false, true}) {
        SCOPED_TRACE(gemaximaliseerd ? "maximised" : "at its own size");
        TOmzetvanKassasQuickReport rapport(nullptr, &module->RuvoSession, BedrijfsDataDirectory(paden.basis, 1),
                                           QDate(2025, 3, 11), totalen);
        rapport.KasDgOmzTable.open();
        rapport.ArtTable.open();
        rapport.QuickRep.previewMaximised = gemaximaliseerd;
        pel::test::ScriptedDialogs dozen;
        bool gezien = false;
        dozen.expectModalShown("PreviewWindow", [&](QDialog& d) {
            d.setObjectName(gemaximaliseerd ? "PreviewWindowMaximaal" : "PreviewWindow");
            ligtOpHetScherm(d);
            statusbalkZichtbaar(d);
            gezien = true;
            return 0;
        });
        rapport.QuickRep.preview(true, &hoofd);
        dozen.verify();
        EXPECT_TRUE(gezien);
    }
}

// Every screen of the program, shown as its entry shows it, over the main window.
TEST_F(VenstersOpHetScherm, ElkSchermVanHetProgramma) {
    THoofdForm hoofd;
    hoofd.showMaximized();
    wachtTotGeplaatst(hoofd);
    pel::test::ScriptedDialogs dozen; // showing a screen shows no box
    for (const QString& naam : TSchermen::Programma().Namen()) {
        SCOPED_TRACE(naam.toStdString());
        const auto scherm = TSchermen::Programma().Maker(naam)(&hoofd);
        ASSERT_TRUE(scherm);
        scherm->show();
        ligtOpHetScherm(*scherm);
        scherm->hide();
    }
    dozen.verify();
}

// Runs the checks above on an 800x600 display with openbox and on one without a window manager.
TEST(Vensters, Op800x600) {
    for (const QString& wm : {QStringLiteral("openbox"), QString()}) {
        SCOPED_TRACE(wm.isEmpty() ? "without a window manager" : "with openbox");
        pel::test::Beeldscherm scherm(wm);
        ASSERT_TRUE(scherm.fout().isEmpty()) << scherm.fout().toStdString();
        QProcess kind;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("PELMORA_TEST_VENSTERS", wm.isEmpty() ? QStringLiteral("zonder") : wm);
        kind.setProcessEnvironment(env);
        kind.setProcessChannelMode(QProcess::MergedChannels);
        kind.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=VenstersOpHetScherm.*"});
        ASSERT_TRUE(kind.waitForFinished(240000)) << "the windows' test does not end";
        const QString uitvoer = QString::fromLocal8Bit(kind.readAll());
        EXPECT_EQ(kind.exitCode(), 0) << uitvoer.toStdString();
        EXPECT_TRUE(uitvoer.contains("[  PASSED  ] 2 tests")) << uitvoer.toStdString();
    }
}
