#pragma once
// Pictures of the screens (background, logos). JPEG files are decoded by libjpeg itself; GIF, PNG
// and BMP go through Qt's readers. A file that is damaged or of an unknown kind gives a null image
// and a reason, never a crash.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace pel::image {

struct Decoded {
    QImage image;  // null on failure
    QString error; // Dutch reason when the image is null
};

// True when the bytes start with the JPEG start-of-image marker.
bool isJpeg(const QByteArray& bytes);

// Decodes JPEG bytes (baseline and progressive, grey, RGB and CMYK) into an RGB32 image.
Decoded decodeJpeg(const QByteArray& bytes);

// Decodes any supported picture: JPEG by its marker, else by Qt.
Decoded decodePicture(const QByteArray& bytes);

// Reads and decodes a file; the reason names the file.
Decoded loadPicture(const QString& hostPath);

} // namespace pel::image
