/*
 * Reads payrolls and salary settings from back-end tables, turns the JSON rows into domain
 * objects, and settles a payroll through a remote function. Reads go through `textoDeNomina`,
 * which gives employee ids one text form so that rows of different tables can be matched. Writes
 * build their JSON in the helpers above the class methods. Each request logs a std::exception and
 * rethrows the same object, so callers still see its original type.
 */
#include "data/datasources/nominas_remote_data_source.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "data/models/nomina_model.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {

// The embedded tables arrive as nested objects inside each payroll row. The employee's own row is
// not among them, so `getNominas` fetches it separately and adds it.
const QString kColumnasNomina = u"*, profiles(display_name, telefono, rol), grupos_negocio(nombre)"_s;

void registrarFalloNominasRemoto(const QString& operacion, const std::exception& e) {
    qDebug().noquote() << u"[NominasRemoteDataSource] Error en "_s + operacion + u": "_s + errorText(e);
}

// Ids may come as JSON text or as numbers, and both must give the same hash key. Seventeen
// significant digits keep a double exact, so 42 becomes "42" and not a rounded or padded form.
// Null and other types give an empty string.
QString textoDeNomina(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    return {};
}

// Without a group, `id_grupo` is still in the row as an explicit JSON null, so the row has the
// same six keys whatever the settings.
QJsonObject filaSalario(const QString& idEmpleado, const std::optional<QString>& idGrupo, const QString& idNegocio,
                        const QString& periodoPago, double sueldoBase, double topeRetencion) {
    return QJsonObject{{u"id_empleado"_s, idEmpleado},
                       {u"id_negocio"_s, idNegocio},
                       {u"sueldo_base"_s, sueldoBase},
                       {u"periodo_pago"_s, periodoPago},
                       {u"id_grupo"_s, idGrupo ? QJsonValue(*idGrupo) : QJsonValue(QJsonValue::Null)},
                       {u"tope_retencion"_s, topeRetencion}};
}

// An empty operation id is sent as null, so the function never gets an empty text as if it were an
// id. The loan deduction is a separate argument besides the payroll itself.
QJsonObject argumentosNomina(const QString& idNegocio, const Nomina& n, double descuento, const QString& idOperacion) {
    return QJsonObject{{u"p_id_negocio"_s, idNegocio},
                       {u"p_nomina"_s, NominaModel::toMap(n)},
                       {u"p_descuento_prestamo"_s, descuento},
                       {u"p_id_operacion"_s, idOperacion.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(idOperacion)}};
}

}  // namespace

NominasRemoteDataSource::NominasRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

// The text parameters are taken by value because a coroutine outlives the call expression: a
// reference to a caller's temporary would dangle after the first wait.
QCoro::Task<QList<Nomina>> NominasRemoteDataSource::getNominas(QString idNegocio) {
    try {
        const QJsonArray filas = co_await client_.from(u"erp_nominas"_s)
                                     .select(kColumnasNomina)
                                     .eq(u"id_negocio"_s, idNegocio)
                                     .order(u"fecha_pago"_s, false);
        const QJsonArray empleados = co_await client_.from(u"empleados_negocio"_s)
                                         .select(u"id, nombre_pos, telefono, rol"_s)
                                         .eq(u"id_negocio"_s, idNegocio);
        // Index by id, so matching the payrolls takes one pass over each list. With a repeated id
        // the later row replaces the earlier one.
        QHash<QString, QJsonObject> porId;
        for (const QJsonValue& e : empleados) porId.insert(textoDeNomina(e.toObject().value(u"id"_s)), e.toObject());
        QList<Nomina> out;
        out.reserve(filas.size());
        for (const QJsonValue& f : filas) {
            QJsonObject fila = f.toObject();
            // Works as a left join: a payroll whose employee is not in the list is still returned,
            // just without the `empleados_negocio` key.
            const auto it = porId.constFind(textoDeNomina(fila.value(u"id_empleado"_s)));
            if (it != porId.constEnd()) fila.insert(u"empleados_negocio"_s, *it);
            out.append(NominaModel::fromMap(fila));
        }
        co_return out;
    } catch (const std::exception& e) {
        registrarFalloNominasRemoto(u"getNominas"_s, e);
        throw;
    }
}

QCoro::Task<QHash<QString, NominasRepository::Salario>> NominasRemoteDataSource::getSalarios(QString idNegocio) {
    try {
        const QJsonArray filas = co_await client_.from(u"empleados_salarios"_s)
                                     .select(u"id_empleado, sueldo_base, periodo_pago, id_grupo, tope_retencion"_s)
                                     .eq(u"id_negocio"_s, idNegocio);
        QHash<QString, NominasRepository::Salario> out;
        for (const QJsonValue& v : filas) {
            const QJsonObject o = v.toObject();
            NominasRepository::Salario s;
            // A value that is absent, null or of another JSON type takes the default given here:
            // base 0, "semanal" and a cap of 50.
            s.sueldoBase = o.value(u"sueldo_base"_s).toDouble(0);
            s.periodoPago = o.value(u"periodo_pago"_s).toString(u"semanal"_s);
            // Only a text id sets the group; with null the field keeps its initial state.
            if (o.value(u"id_grupo"_s).isString()) s.idGrupo = o.value(u"id_grupo"_s).toString();
            s.topeRetencion = o.value(u"tope_retencion"_s).toDouble(50);
            out.insert(textoDeNomina(o.value(u"id_empleado"_s)), s);
        }
        co_return out;
    } catch (const std::exception& e) {
        registrarFalloNominasRemoto(u"getSalarios"_s, e);
        throw;
    }
}

QCoro::Task<> NominasRemoteDataSource::actualizarConfiguracionSalarial(QString idEmpleado, std::optional<QString> idGrupo,
                                                                       QString idNegocio, QString periodoPago,
                                                                       double sueldoBase, double topeRetencion) {
    try {
        // The employee and business pair decides whether a row already exists, so saving the same
        // employee again updates that row. The same employee may have other settings in another
        // business.
        backendkit::UpsertOptions porEmpleado;
        porEmpleado.onConflict = u"id_empleado,id_negocio"_s;
        co_await client_.from(u"empleados_salarios"_s)
            .upsert(filaSalario(idEmpleado, idGrupo, idNegocio, periodoPago, sueldoBase, topeRetencion), porEmpleado);
    } catch (const std::exception& e) {
        registrarFalloNominasRemoto(u"actualizarConfiguracionSalarial"_s, e);
        throw;
    }
}

QCoro::Task<NominasRepository::Liquidacion> NominasRemoteDataSource::liquidarNomina(QString idNegocio, Nomina nomina,
                                                                                    double descuentoPrestamo,
                                                                                    QString idOperacion) {
    try {
        // Changes only this coroutine's own copy. It must come before the arguments are built, so
        // that the payroll and `p_descuento_prestamo` carry the same amount: with 200, both say
        // 200.
        nomina.deduccionPrestamos = descuentoPrestamo;
        const QJsonValue r = co_await client_.rpc(u"fn_erp_liquidar_nomina"_s,
                                                  argumentosNomina(idNegocio, nomina, descuentoPrestamo, idOperacion));
        // One answer object holds both the payroll's fields and `saldo_restante`. An answer that
        // is not an object reads as an empty one, which gives a remaining balance of 0.
        const QJsonObject fila = r.toObject();
        NominasRepository::Liquidacion l;
        l.nomina = NominaModel::fromMap(fila);
        l.saldoRestante = fila.value(u"saldo_restante"_s).toDouble(0);
        co_return l;
    } catch (const std::exception& e) {
        registrarFalloNominasRemoto(u"liquidarNomina"_s, e);
        throw;
    }
}
