#include "core/platform/image_picker.h"

#include "core/platform/file_selector.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

using namespace Qt::StringLiterals;

std::optional<QString> ImagePicker::prepararImagen(const QString& ruta) {
    QImageReader reader(ruta);
    reader.setAutoTransform(true);
    QImage imagen = reader.read();
    if (imagen.isNull()) return std::nullopt;
    if (imagen.width() > 1024 || imagen.height() > 1024)
        imagen = imagen.scaled(1024, 1024, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const bool alfa = imagen.hasAlphaChannel();
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + u"/cobalu_imagenes"_s;
    QDir().mkpath(carpeta);
    const QString destino =
        carpeta + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + (alfa ? u".png"_s : u".jpg"_s);
    if (!imagen.save(destino, alfa ? "PNG" : "JPEG", 85)) return std::nullopt;
    return destino;
}

QCoro::Task<std::optional<QString>> ImagePicker::pickImage(bool camara) {
    if (camara) co_return std::nullopt;
    const QList<FileSelector::TypeGroup> tipos{
        {u"Imágenes"_s, {u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"gif"_s, u"heic"_s}}};
    const std::optional<QString> ruta = co_await FileSelector::openFile(tipos);
    if (!ruta) co_return std::nullopt;
    co_return prepararImagen(*ruta);
}
