#pragma once
// A picture of a code as a BarcodeSource, for a device without a camera: the
// user picks an image file and its first code is one read.

#include <QtCore/QString>

#include <QtCore/QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "presentation/screens/pos/barcode_source.h"

class ImageFileBarcodeSource : public BarcodeSource {
    Q_OBJECT
public:
    // Asks for a file; none when the user cancels.
    using Picker = std::function<QCoro::Task<std::optional<QString>>()>;
    enum class Lectura { codigo, sinCodigo, noEsImagen };

    explicit ImageFileBarcodeSource(Picker picker = {}, QObject* parent = nullptr);

    // Decodes the file; a code found is emitted as a read.
    Lectura readFile(const QString& path);
    // Asks for a file and reads it; none when no file was chosen.
    QCoro::Task<std::optional<Lectura>> pick();

private:
    Picker picker_;
};
