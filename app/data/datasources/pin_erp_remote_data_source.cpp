/*
 * Asks, checks and sets an administrator's console PIN through three remote functions, each keyed
 * by business and employee. No PIN is kept or compared here: the back end decides, and these
 * methods only read its answer. Request errors are not caught, so they reach the caller.
 */
#include "data/datasources/pin_erp_remote_data_source.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <stdexcept>

#include "backendkit/backend_client.h"

using namespace Qt::StringLiterals;

// An answer without a true `tiene_pin` boolean reads as no PIN.
QCoro::Task<bool> PinErpRemoteDataSource::tienePin(QString idNegocio, QString idEmpleado) {
    const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_id_empleado"_s, idEmpleado}};
    const QJsonValue r = co_await client_.rpc(u"fn_estado_pin_erp"_s, args);
    co_return r.toObject().value("tiene_pin"_L1).toBool();
}

// Only a JSON `true` passes; null, text or a number gives false.
QCoro::Task<bool> PinErpRemoteDataSource::verificar(QString idNegocio, QString idEmpleado, QString pin) {
    const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_id_empleado"_s, idEmpleado}, {u"p_pin"_s, pin}};
    const QJsonValue r = co_await client_.rpc(u"fn_verificar_pin_erp"_s, args);
    co_return r.toBool();
}

QCoro::Task<> PinErpRemoteDataSource::establecer(QString idNegocio, QString idEmpleado, std::optional<QString> pinActual,
                                                 QString pinNuevo) {
    // An unset current PIN travels as null, distinct from an empty text.
    const QJsonObject args{{u"p_id_negocio"_s, idNegocio},
                           {u"p_id_empleado"_s, idEmpleado},
                           {u"p_pin_actual"_s, pinActual ? QJsonValue(*pinActual) : QJsonValue(QJsonValue::Null)},
                           {u"p_pin_nuevo"_s, pinNuevo}};
    const QJsonObject r = (co_await client_.rpc(u"fn_establecer_pin_erp"_s, args)).toObject();
    // A missing `guardado` counts as a failure too.
    if (!r.value("guardado"_L1).toBool())
        throw std::runtime_error(r.value("error"_L1).toString(u"No se pudo guardar el PIN."_s).toStdString());
}
