#pragma once
// Reads the bar codes in a picture: every format the decoder knows (EAN, UPC,
// Code 128, QR, Data Matrix…), rotated or not.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QImage;

class BarcodeDecoder {
public:
    // The texts of the codes found, in the decoder's order; empty when none.
    static QStringList decode(const QImage& image);
    // The same for an image file; none when the file is not an image.
    static std::optional<QStringList> decodeFile(const QString& path);
};
