#pragma once
// Uploads a picked vehicle photo under "vehiculos_clientes/veh_<uuid>.jpg" as
// image/jpeg (the picker always writes JPEG). A failure is logged with the given
// prefix and answered as none, so the save goes on without a photo.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

using SubirFotoVehiculo = std::function<QCoro::Task<QString>(QByteArray bytes, QString contentType, QString key)>;

QCoro::Task<std::optional<QString>> subirFotoVehiculo(SubirFotoVehiculo subir, QString ruta, QString registro);
// The same upload for a caller that reports the failure itself: raises instead.
QCoro::Task<QString> subirFotoVehiculoORaise(SubirFotoVehiculo subir, QString ruta);
