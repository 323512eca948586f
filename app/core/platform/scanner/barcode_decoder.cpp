/*
 * Converts a picture to grey, lets ZXing search it for codes and collects the texts of the valid
 * results.
 */
#include "core/platform/scanner/barcode_decoder.h"

#include <QtGui/QImage>

#include <optional>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

QStringList BarcodeDecoder::decode(const QImage& image) {
    if (image.isNull()) return {};
    // Grey levels are all the decoder looks at.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // The view borrows the pixels of `grey`, which must outlive it. The row stride is passed
    // because QImage pads rows to 4 bytes: a width of 101 takes 104 bytes.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    QStringList out;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid()) out << QString::fromStdString(r.text());
    return out;
}

std::optional<QStringList> BarcodeDecoder::decodeFile(const QString& path) {
    QImage image;
    if (!image.load(path)) return std::nullopt;
    return decode(image);
}
