/*
 * Turns a text into a grey picture of its code for the scanner tests, which save it to a file or
 * copy it into a camera frame.
 */
#pragma once
// Codes drawn by the decoder library's writer, as pictures with a white margin.

#include <QtGui/QImage>

#define ZX_USE_UTF8
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <string>

namespace scanner_images {

inline QImage codeImage(ZXing::BarcodeFormat format, const std::string& contents, int width, int height) {
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(12);
    if (format == ZXing::BarcodeFormat::QRCode) writer.setEncoding(ZXing::CharacterSet::UTF8);
    const ZXing::BitMatrix m = writer.encode(contents, width, height);
    // Sized by the matrix and not by the arguments, since the writer may return more than was
    // asked when the code needs the room.
    QImage img(m.width(), m.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < m.height(); ++y) {
        // Fetched per row because image rows may be padded.
        uchar* line = img.scanLine(y);
        for (int x = 0; x < m.width(); ++x) line[x] = m.get(x, y) ? 0 : 255;
    }
    return img;
}

}  // namespace scanner_images
