/*
 * Turns a picture into one barcode read: pick() awaits the chosen path, and readFile() decodes it,
 * emits the first code through detected() and returns the outcome. Further codes in the same
 * picture are dropped.
 */
#include "presentation/screens/pos/image_file_barcode_source.h"

#include "core/platform/file_selector.h"
#include "core/platform/scanner/barcode_decoder.h"

ImageFileBarcodeSource::ImageFileBarcodeSource(Picker picker, QObject* parent)
    : BarcodeSource(parent), picker_(std::move(picker)) {
    if (!picker_) {
        picker_ = []() -> QCoro::Task<std::optional<QString>> {
            QList<FileSelector::TypeGroup> grupos{
                {QStringLiteral("Imágenes"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                             QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("webp")}}};
            co_return co_await FileSelector::openFile(std::move(grupos));
        };
    }
}

ImageFileBarcodeSource::Lectura ImageFileBarcodeSource::readFile(const QString& path) {
    const std::optional<QStringList> codes = BarcodeDecoder::decodeFile(path);
    // No value means the file did not decode as an image; an empty list means an image without a
    // code.
    if (!codes) return Lectura::noEsImagen;
    if (codes->isEmpty()) return Lectura::sinCodigo;
    emit detected(codes->first());
    return Lectura::codigo;
}

QCoro::Task<std::optional<ImageFileBarcodeSource::Lectura>> ImageFileBarcodeSource::pick() {
    // The source may be destroyed while the chooser is open, so it is checked before readFile()
    // runs.
    QPointer<ImageFileBarcodeSource> self(this);
    const std::optional<QString> path = co_await picker_();
    if (!self || !path) co_return std::nullopt;
    co_return readFile(*path);
}
