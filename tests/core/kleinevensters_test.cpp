// The small windows: progress, copyrights, contact, the logo holder and the system monitor.
#include "core/copyrights.h"
#include "core/images.h"
#include "core/info.h"
#include "core/sysmon.h"
#include "core/telefoonnummers.h"
#include "core/voortgang.h"
#include "support/files.h"
#include "support/recordingdesktop.h"
#include "support/sandbox.h"
#include "support/scripteddialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Encodes a plain red picture of the given size in memory. JPEG is lossy, so the tests check for
// strong red with a threshold instead of comparing exact colours.
QByteArray jpeg(QSize maat) {
    QImage beeld(maat, QImage::Format_RGB32);
    beeld.fill(Qt::red);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    beeld.save(&b, "JPG");
    return bytes;
}

} // namespace

// The maximum passed to InitForm is 126 and the loop takes 130 steps, so the last four must leave
// the value at 126 instead of overflowing or starting again.
TEST(VoortgangForm, MeerStappenDanHetMaximumHoudtDeBalkVol) {
    TVoortgangForm form;
    EXPECT_EQ(form.windowTitle(), "Aanmaken nieuw bedrijf");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    form.InitForm("Initialiseren database", 126);
    EXPECT_EQ(form.windowTitle(), "Initialiseren database");
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    for (int i = 0; i < 130; ++i)
        form.IncProgress();
    EXPECT_EQ(form.ProgressBar1->value(), 126);
    // A second run on a bar that is still full: InitProgress has to bring the value back from 126
    // to 0 as well as set the new maximum.
    form.InitProgress(3);
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 3);
}

TEST(HelpVensters, KnoppenSluitenEnWebsiteOpent) {
    pel::test::Sandbox s;
    pel::test::RecordingDesktop bureaublad;
    // A reference to the recorder's own list, so addresses opened later in the test show up here.
    QList<QUrl>& geopend = bureaublad.opened;

    TCopyrightsForm copyrights;
    EXPECT_EQ(copyrights.windowTitle(), "Copyrights");
    EXPECT_EQ(copyrights.AkkoordBitBtn->text(), "&Akkoord");
    copyrights.Show();
    copyrights.AkkoordBitBtn->click();
    EXPECT_FALSE(copyrights.isVisible());

    // The address stands between spaces in the file, and the URL opened below has none. The file
    // must be written before MakerGegevens reads it on the next line.
    pel::test::writeAll(s.kassaIni(), "[LOGOS]\r\nWEBSITE= https://winkel.example/hulp \r\n");
    TTelefoonnummersForm telefoon(MakerGegevens(s.kassaIni()));
    EXPECT_EQ(telefoon.windowTitle(), "Belangrijke telefoonnummers");
    EXPECT_EQ(telefoon.KopLabel->text(), "Zo kunt u ons bereiken:");
    telefoon.WebAlgemeenLabelClick();
    // Stops the test when nothing was opened, because the next line reads element 0.
    ASSERT_EQ(geopend.size(), 1);
    EXPECT_EQ(geopend[0], QUrl("https://winkel.example/hulp"));
    telefoon.Show();
    telefoon.AfsluitenBitBtn->click();
    EXPECT_FALSE(telefoon.isVisible());
}

// Files in the pictures folder replace the drawn stand-ins; a damaged one keeps its stand-in and
// names the file among the errors.
TEST(ImagesForm, PlaatjesUitDeMapOfVervangers) {
    QTemporaryDir dir;
    TImagesForm zonder(dir.path());
    for (const char* soort : {"G", "K", "B", "V"})
        EXPECT_FALSE(zonder.LogosVoor(soort).empty()) << soort;
    // An unknown or empty kind gives an empty list, so a caller must check it before calling
    // front().
    EXPECT_TRUE(zonder.LogosVoor("X").empty());
    EXPECT_TRUE(zonder.LogosVoor("").empty());
    const TLogo vervanger = zonder.LogosVoor("B").front();
    EXPECT_FALSE(vervanger.Beeld.isNull());
    EXPECT_FALSE(vervanger.Web.isEmpty());
    EXPECT_FALSE(zonder.Achtergrond().isNull());
    EXPECT_TRUE(zonder.Fouten().isEmpty());

    // 300x100 comes out as 150x50 below: both sides are halved and the ratio of 3 to 1 is kept.
    pel::test::writeAll(dir.filePath("B1Logo.jpg"), jpeg(QSize(300, 100)));
    pel::test::writeAll(dir.filePath("Achtergrond.jpg"), jpeg(QSize(64, 32)));
    // The text starts with a GIF signature but has no picture behind it, so the file is found and
    // then fails to decode.
    pel::test::writeAll(dir.filePath("ZovLogo.gif"), "GIF89a kapot");
    // A second object, made after the files are in place, because the first one was made for the
    // empty folder.
    TImagesForm met(dir.path());
    const TLogo b1 = met.LogosVoor("B").front();
    EXPECT_EQ(b1.Beeld.size(), QSize(150, 50)) << "scaled into the panel";
    // Pixel (75, 25) is the centre of the scaled 150x50 picture, away from any edge effects of the
    // scaling.
    EXPECT_EQ(b1.Beeld.toImage().pixelColor(75, 25).red() > 200, true);
    EXPECT_EQ(met.Achtergrond().size(), QSize(64, 32));
    EXPECT_FALSE(met.ZovLogo().Beeld.isNull());
    ASSERT_EQ(met.Fouten().size(), 1);
    EXPECT_TRUE(met.Fouten()[0].contains("ZovLogo.gif"));
}

// The windows that show the maker's logo take it from the program's pictures folder, as the main
// window does, not the drawn stand-in.
TEST(ImagesForm, CopyrightsEnInfoTonenHetLogoUitDeProgrammamap) {
    pel::test::Sandbox s;
    // The picture has to be in the folder before either form is constructed, since both are
    // checked straight after construction.
    s.writeFile("programma/Plaatjes/ZovLogo.jpg", jpeg(QSize(120, 60)));
    // Looks at the centre pixel. High red alone would also accept white, so blue must be low too.
    const auto isRood = [](const QLabel* label) {
        const QImage beeld = label->pixmap().toImage();
        const QColor c = beeld.pixelColor(beeld.width() / 2, beeld.height() / 2);
        return c.red() > 200 && c.blue() < 60;
    };
    TCopyrightsForm copyrights;
    EXPECT_TRUE(isRood(copyrights.ZovImage));
    TInfoForm info;
    EXPECT_TRUE(isRood(info.Image2));
}

TEST(SysMonForm, LockbestandEnFoutVoorEenOntbrekendeMap) {
    QTemporaryDir dir;
    // The lock field shows the size of this file in bytes, 2048. The other field counts .LIV
    // files, and the empty one below counts as 1.
    pel::test::writeAll(dir.filePath("PELMORA.LCK"), QByteArray(2048, 'x'));
    pel::test::writeAll(dir.filePath("PELMORA-abc.LIV"), "");
    TSysMonForm form;
    EXPECT_EQ(form.windowTitle(), "Systeem monitor");
    EXPECT_FALSE(form.Timer1->isActive());
    form.NetDir = dir.path();
    form.Ververs();
    EXPECT_EQ(form.LockEdit->text(), "2048");
    EXPECT_EQ(form.LevendEdit->text(), "1");
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith("Databases"));
    // A name inside the temporary folder that is never created. Both fields must then show "Fout"
    // and not keep the 2048 and 1 of the previous refresh.
    form.NetDir = dir.filePath("weg");
    form.Ververs();
    EXPECT_EQ(form.LockEdit->text(), "Fout");
    EXPECT_EQ(form.LevendEdit->text(), "Fout");

    pel::test::ScriptedDialogs dialogs;
    // Answers for two calls of Rate1Click. " 250 " is accepted despite its spaces; the second is
    // no number and must leave the interval at 250.
    dialogs.expectInput("Value (ms):", QString(" 250 ")).expectInput("Value (ms):", QString("geen getal"));
    form.Rate1Click();
    EXPECT_EQ(form.Timer1->interval(), 250);
    form.Rate1Click();
    EXPECT_EQ(form.Timer1->interval(), 250);
    // Setting the interval does not start the timer by itself in this test: Automatic1Click makes
    // it active and Manual1Click stops it again.
    form.Automatic1Click();
    EXPECT_TRUE(form.Timer1->isActive());
    form.Manual1Click();
    EXPECT_FALSE(form.Timer1->isActive());
}
