/*
 * Turns a camera photo or a chosen file into a bounded JPEG copy in the temporary folder. Both
 * sources end in guardarJpeg(); files first pass through prepararImagen(), and the original file
 * is only read.
 */
#include "core/platform/image_picker.h"

#include "core/platform/camera_capture_dialog.h"
#include "core/platform/file_selector.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

std::optional<QString> ImagePicker::guardarJpeg(const QImage& original, Opciones opciones) {
    if (original.isNull()) return std::nullopt;
    QImage imagen = original;
    const int lado = qMax(1, opciones.ladoMaximo);
    // Pictures already within the limit are not enlarged. With a limit of 1600, a 4000 × 3000
    // picture becomes 1600 × 1200.
    if (imagen.width() > lado || imagen.height() > lado)
        imagen = imagen.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no alpha channel, so transparent pixels are painted over white before saving.
    if (imagen.hasAlphaChannel()) {
        QImage plano(imagen.size(), QImage::Format_RGB32);
        plano.fill(Qt::white);
        QPainter p(&plano);
        p.drawImage(0, 0, imagen);
        p.end();
        imagen = plano;
    }
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + u"/cobalu_imagenes"_s;
    QDir().mkpath(carpeta);
    // A fresh UUID gives each copy its own name, so a later pick does not overwrite an earlier
    // one.
    const QString destino = carpeta + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".jpg"_s;
    if (!imagen.save(destino, "JPEG", qBound(0, opciones.calidad, 100))) return std::nullopt;
    return destino;
}

std::optional<QString> ImagePicker::prepararImagen(const QString& ruta, Opciones opciones) {
    QImageReader reader(ruta);
    // Applies the orientation stored in the file's metadata, so that photos taken sideways come
    // out upright. A failed read gives a null image, which guardarJpeg() answers with nothing.
    reader.setAutoTransform(true);
    return guardarJpeg(reader.read(), opciones);
}

QCoro::Task<std::optional<QString>> ImagePicker::pickImage(bool camara, Opciones opciones) {
    if (camara) {
        const std::optional<QImage> foto = co_await CameraCaptureDialog::tomarFoto();
        if (!foto) co_return std::nullopt;
        co_return guardarJpeg(*foto, opciones);
    }
    const QList<FileSelector::TypeGroup> tipos{
        {u"Imágenes"_s, {u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"gif"_s, u"heic"_s}}};
    const std::optional<QString> ruta = co_await FileSelector::openFile(tipos);
    if (!ruta) co_return std::nullopt;
    co_return prepararImagen(*ruta, opciones);
}
