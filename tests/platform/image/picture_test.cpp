#include "platform/image/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace pel::image;

namespace {

QImage testBeeld(QImage::Format format = QImage::Format_RGB32) {
    QImage beeld(40, 20, QImage::Format_RGB32);
    beeld.fill(QColor(32, 87, 128));
    QPainter p(&beeld);
    p.fillRect(20, 0, 20, 20, QColor(250, 250, 250));
    p.end();
    return beeld.convertToFormat(format);
}

QByteArray opgeslagen(const QImage& beeld, const char* soort, int kwaliteit = 95) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(beeld.save(&buffer, soort, kwaliteit));
    return bytes;
}

bool dichtBij(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) < 12 && std::abs(qGreen(a) - b.green()) < 12 &&
           std::abs(qBlue(a) - b.blue()) < 12;
}

} // namespace

TEST(Picture, JpegInKleurEnGrijsWordtGelezen) {
    const auto kleur = decodeJpeg(opgeslagen(testBeeld(), "JPG"));
    ASSERT_FALSE(kleur.image.isNull()) << kleur.error.toStdString();
    EXPECT_EQ(kleur.image.size(), QSize(40, 20));
    EXPECT_TRUE(dichtBij(kleur.image.pixel(5, 10), QColor(32, 87, 128)));
    EXPECT_TRUE(dichtBij(kleur.image.pixel(35, 10), QColor(250, 250, 250)));

    const auto grijs = decodePicture(opgeslagen(testBeeld(QImage::Format_Grayscale8), "JPG"));
    ASSERT_FALSE(grijs.image.isNull()) << grijs.error.toStdString();
    const QRgb p = grijs.image.pixel(5, 10);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
}

TEST(Picture, GifEnPngGaanLangsQt) {
    const auto png = decodePicture(opgeslagen(testBeeld(QImage::Format_Indexed8), "PNG"));
    ASSERT_FALSE(png.image.isNull());
    EXPECT_EQ(png.image.size(), QSize(40, 20));
    // Qt reads GIF but cannot write it: a minimal 1x1 GIF of our own.
    const QByteArray eenPixel = QByteArray::fromHex(
        "47494638396101000100800000ff000000000021f90401000000002c00000000010001000002024401003b");
    const auto klein = decodePicture(eenPixel);
    ASSERT_FALSE(klein.image.isNull()) << klein.error.toStdString();
    EXPECT_TRUE(dichtBij(klein.image.pixel(0, 0), QColor(255, 0, 0)));
}

// Damaged files of every kind give a null image with a reason or a picture, never a crash.
TEST(Picture, BeschadigdeBestandenGevenEenReden) {
    const QByteArray goed = opgeslagen(testBeeld(), "JPG");
    QByteArray reuzeKop = goed;
    // The frame header (FFC0 or FFC2) holds the height and width; claim 65000 by 65000.
    int sof = reuzeKop.indexOf(QByteArray::fromHex("ffc0"));
    if (sof < 0)
        sof = reuzeKop.indexOf(QByteArray::fromHex("ffc2"));
    ASSERT_GT(sof, 0);
    reuzeKop[sof + 5] = char(0xFD);
    reuzeKop[sof + 6] = char(0xE8);
    reuzeKop[sof + 7] = char(0xFD);
    reuzeKop[sof + 8] = char(0xE8);
    const auto groot = decodeJpeg(reuzeKop);
    EXPECT_TRUE(groot.image.isNull());
    EXPECT_EQ(groot.error, "JPEG-afbeelding is te groot");

    const struct {
        const char* naam;
        QByteArray bytes;
    } gevallen[] = {
        {"leeg", QByteArray()},
        {"alleen de merktekens", QByteArray::fromHex("ffd8ff")},
        {"afgebroken na de kop", goed.left(goed.size() / 3)},
        {"afgebroken na 200 bytes", goed.left(200)},
        {"geen afbeelding", QByteArray("dit is tekst, geen plaatje")},
    };
    for (const auto& g : gevallen) {
        const auto d = decodePicture(g.bytes);
        EXPECT_TRUE(!d.image.isNull() || !d.error.isEmpty()) << g.naam;
    }
    EXPECT_TRUE(decodePicture(QByteArray("tekst")).image.isNull());
    EXPECT_EQ(decodeJpeg(QByteArray("tekst")).error, "Geen JPEG-afbeelding");
}

TEST(Picture, BestandLezenNoemtHetBestand) {
    QTemporaryDir dir;
    const QString pad = dir.filePath("logo.jpg");
    QFile f(pad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(opgeslagen(testBeeld(), "JPG"));
    f.close();
    EXPECT_EQ(loadPicture(pad).image.size(), QSize(40, 20));
    const auto weg = loadPicture(dir.filePath("weg.jpg"));
    EXPECT_TRUE(weg.image.isNull());
    EXPECT_TRUE(weg.error.contains("weg.jpg"));
}
