/*
 * Reads a photo file and hands its bytes to the upload function supplied by the caller. The
 * raising form does the work; the other wraps it and turns a std::exception into a log line and
 * none.
 */
#include "presentation/utils/subir_foto_vehiculo.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QUuid>

#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<QString>> subirFotoVehiculo(SubirFotoVehiculo subir, QString ruta, QString registro) {
    if (!subir) co_return std::nullopt;
    try {
        // Awaited inside the try: returning the task unawaited would let its exception escape the
        // catch.
        co_return co_await subirFotoVehiculoORaise(std::move(subir), std::move(ruta));
    } catch (const std::exception& e) {
        qDebug().noquote() << registro + errorText(e);
        co_return std::nullopt;
    }
}

QCoro::Task<QString> subirFotoVehiculoORaise(SubirFotoVehiculo subir, QString ruta) {
    if (!subir) throw std::runtime_error("no hay almacenamiento de fotos");
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no se pudo leer la foto");
    const QByteArray bytes = f.readAll();
    // A fresh UUID per call gives repeated uploads of one file separate keys.
    const QString clave = u"vehiculos_clientes/veh_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".jpg"_s;
    const QString tipo = u"image/jpeg"_s;
    co_return co_await subir(bytes, tipo, clave);
}
