#include "platform/image/picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <memory>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace pel::image {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return; we jump back to the
// decoder and give up on the picture.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* mgr = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, mgr->message);
    std::longjmp(mgr->jump, 1);
}

void onMessage(j_common_ptr, int) {
    // Warnings about slightly damaged data are not worth a line each; the picture still shows.
}

// A bound on the pixels of one picture, so that a header that claims an enormous size cannot
// exhaust memory (a 16k by 16k picture is far beyond any logo or background).
constexpr qint64 maxPixels = qint64(16384) * 16384;

} // namespace

bool isJpeg(const QByteArray& bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

Decoded decodeJpeg(const QByteArray& bytes) {
    Decoded result;
    if (!isJpeg(bytes)) {
        result.error = QStringLiteral("Geen JPEG-afbeelding");
        return result;
    }
    jpeg_decompress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = onMessage;
    // longjmp skips destructors, so every object with one is made before setjmp and only its
    // contents change afterwards.
    const auto image = std::make_unique<QImage>();
    const auto row = std::make_unique<QByteArray>();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        result.error = QStringLiteral("Beschadigde JPEG-afbeelding: ") + QString::fromLocal8Bit(err.message);
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        info.out_color_space = JCS_CMYK;
    else if (info.jpeg_color_space == JCS_GRAYSCALE)
        info.out_color_space = JCS_GRAYSCALE;
    else
        info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const qint64 pixels = qint64(info.output_width) * info.output_height;
    if (pixels <= 0 || pixels > maxPixels) {
        jpeg_destroy_decompress(&info);
        result.error = QStringLiteral("JPEG-afbeelding is te groot");
        return result;
    }
    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        result.error = QStringLiteral("Te weinig geheugen voor de afbeelding");
        return result;
    }
    row->resize(qsizetype(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row->data())};
        const int y = int(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        auto* out = reinterpret_cast<QRgb*>(image->scanLine(y));
        const auto* in = reinterpret_cast<const unsigned char*>(row->constData());
        for (unsigned x = 0; x < info.output_width; ++x) {
            switch (info.out_color_space) {
            case JCS_GRAYSCALE:
                out[x] = qRgb(in[x], in[x], in[x]);
                break;
            case JCS_CMYK: {
                // Adobe's files store CMYK inverted, which is what nearly every CMYK JPEG is.
                const unsigned char* p = in + 4 * x;
                out[x] = qRgb(p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255);
                break;
            }
            default: {
                const unsigned char* p = in + 3 * x;
                out[x] = qRgb(p[0], p[1], p[2]);
            }
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    result.image = std::move(*image);
    return result;
}

Decoded decodePicture(const QByteArray& bytes) {
    if (isJpeg(bytes))
        return decodeJpeg(bytes);
    Decoded result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) {
        result.error = QStringLiteral("Afbeelding is te groot");
        return result;
    }
    result.image = reader.read();
    if (result.image.isNull())
        result.error = QStringLiteral("Onbekende of beschadigde afbeelding");
    return result;
}

Decoded loadPicture(const QString& hostPath) {
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return {QImage(), QStringLiteral("Kan afbeelding %1 niet lezen").arg(hostPath)};
    Decoded result = decodePicture(file.readAll());
    if (result.image.isNull())
        result.error = QStringLiteral("%1: %2").arg(hostPath, result.error);
    return result;
}

} // namespace pel::image
