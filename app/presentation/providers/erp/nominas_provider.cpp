/*
 * Holds one business's payroll runs and salary settings, works out a payslip's figures, and sends
 * settlements and salary changes to the repository. A change of business or a clear raises the
 * generation number, which keeps late answers from reaching the lists of another business. The
 * vivo_ flag, copied before each wait that is followed by member access, tells a coroutine whether
 * the provider still exists. Money in the payslip calculation is handled as whole centavos and
 * turned back into pesos at the end.
 */
#include "presentation/providers/erp/nominas_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <cmath>

#include "backendkit/backend_client.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {

void registrarFalloNominas(const QString& que, const std::exception& e) {
    qDebug().noquote() << u"[NominasProvider] "_s + que + u": "_s + errorText(e);
}

// Rounds instead of truncating, since 19.99 * 100 is slightly under 1999 in binary and would lose
// a centavo. NaN and infinity become 0, as llround has no defined result for them.
qint64 centavos(double pesos) { return std::isfinite(pesos) ? qint64(std::llround(pesos * 100)) : 0; }
double pesos(qint64 c) { return double(c) / 100.0; }

QJsonObject argumentosPropinas(const QString& idNegocio, const QString& idEmpleado) {
    return QJsonObject{{u"p_id_negocio"_s, idNegocio}, {u"p_id_usuario"_s, idEmpleado}};
}

}  // namespace

NominasProvider::NominasProvider(NominasRepository& repository, backendkit::BackendClient& client, QObject* parent)
    : QObject(parent), repository_(repository), client_(client) {}

NominasProvider::~NominasProvider() { *vivo_ = false; }

// Overwrites the salary fields even when no entry is held for the employee: value() then gives a
// default Salario, and whatever e carried is lost.
Empleado NominasProvider::conSalario(Empleado e) const {
    const NominasRepository::Salario s = salarios_.value(e.id);
    e.sueldoBase = s.sueldoBase;
    e.periodoPago = s.periodoPago;
    e.idGrupo = s.idGrupo;
    e.topeRetencion = s.topeRetencion;
    return e;
}

QList<Empleado> NominasProvider::conSalarios(QList<Empleado> empleados) const {
    for (Empleado& e : empleados) e = conSalario(std::move(e));
    return empleados;
}

// This and the next two totals add up the held list only, so they give 0 after a clear or a change
// of business until a load succeeds.
double NominasProvider::totalNetoDesembolsado() const {
    double t = 0;
    for (const Nomina& n : nominas_) t += n.sueldoNeto;
    return t;
}

double NominasProvider::totalPropinasDispersadas() const {
    double t = 0;
    for (const Nomina& n : nominas_) t += n.propinas;
    return t;
}

double NominasProvider::totalDeduccionesRecuperadas() const {
    double t = 0;
    for (const Nomina& n : nominas_) t += n.deduccionPrestamos;
    return t;
}

// The same id returns early, so a reload keeps the lists and the generation. A new id empties the
// lists before any answer arrives, so one business's salaries are never applied to another's
// employees.
void NominasProvider::cambiarNegocio(const QString& idNegocio) {
    if (idNegocio == idNegocio_) return;
    ++generacion_;
    idNegocio_ = idNegocio;
    nominas_.clear();
    salarios_.clear();
    salariosCargados_ = false;
}

QCoro::Task<> NominasProvider::cargarNominas(QString idNegocio) {
    if (idNegocio.isEmpty()) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    cambiarNegocio(idNegocio);
    // Read after cambiarNegocio, which may have just raised it; read earlier, the first load of a
    // business would reject its own answer.
    const quint64 generacion = generacion_;
    isLoading_ = true;
    emit changed();
    try {
        QList<Nomina> nominas = co_await repository_.getNominas(idNegocio);
        QHash<QString, NominasRepository::Salario> salarios = co_await repository_.getSalarios(idNegocio);
        // Both answers are in before either is stored, so a failure of the second leaves the two
        // lists as they were. A superseded load returns without touching isLoading_, which now
        // belongs to the newer load or was reset by limpiar.
        if (!*vivo || generacion != generacion_) co_return;
        nominas_ = std::move(nominas);
        salarios_ = std::move(salarios);
        salariosCargados_ = true;
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        registrarFalloNominas(u"Error al cargar nóminas"_s, e);
        if (generacion != generacion_) co_return;
    }
    isLoading_ = false;
    emit changed();
}

// Uses no member after the wait, hence no vivo_ check. An answer that is not an array, no rows, a
// missing or non-numeric amount and a logged failure all give 0.
QCoro::Task<double> NominasProvider::obtenerPropinasPendientes(QString idEmpleado, QString idNegocio) {
    try {
        const QJsonValue r = co_await client_.rpc(u"fn_obtener_deuda_propinas"_s,
                                                  argumentosPropinas(idNegocio, idEmpleado));
        const QJsonArray filas = r.toArray();
        if (filas.isEmpty()) co_return 0.0;
        co_return filas.first().toObject().value(u"deuda_pendiente"_s).toDouble(0);
    } catch (const std::exception& e) {
        registrarFalloNominas(u"Error consultando propinas pendientes"_s, e);
    }
    co_return 0.0;
}

// With a salary of 1000, tips of 200, no bonus, a debt of 900 and no cap set, the gross is 1200,
// the limit 600, the deduction 600 and the net 600. Negative inputs count as 0.
QMap<QString, double> NominasProvider::calcularNominaAutomatica(std::optional<double> deduccionManual,
                                                                const Empleado& empleado, double bonos,
                                                                double propinas, double deuda) {
    const qint64 base = std::max<qint64>(0, centavos(empleado.sueldoBase));
    const qint64 t = std::max<qint64>(0, centavos(propinas));
    const qint64 b = std::max<qint64>(0, centavos(bonos));
    const qint64 d = std::max<qint64>(0, centavos(deuda));
    // The cap is a percentage: 30 gives 0.3, values over 100 count as 100, and zero, negative or
    // NaN means half of the gross.
    const double parte = empleado.topeRetencion > 0 ? std::min(empleado.topeRetencion, 100.0) / 100.0 : 0.5;
    const qint64 bruto = base + t + b;
    // Rounds down so the share is not exceeded. The small addend covers binary error: 100 centavos
    // at 29 % come out as 28.999999999999996, which would otherwise drop to 28.
    const qint64 limite = qint64(std::floor(double(bruto) * parte + 1e-6));
    // A manual deduction may pass the percentage limit but not the debt or the gross, so the net
    // never falls below 0: in the example above, 700 by hand is kept although maxRetenible says
    // 600.
    qint64 deduccion = deduccionManual ? std::min({centavos(*deduccionManual), d, bruto}) : std::min(d, limite);
    // Only a negative manual amount can get here below zero; it becomes no deduction.
    deduccion = std::max<qint64>(0, deduccion);
    QMap<QString, double> m;
    m.insert(u"sueldoBase"_s, pesos(base));
    m.insert(u"propinas"_s, pesos(t));
    m.insert(u"percepcionesExtra"_s, pesos(b));
    m.insert(u"totalPercepciones"_s, pesos(bruto));
    m.insert(u"deduccionPrestamo"_s, pesos(deduccion));
    m.insert(u"deduccionesExtra"_s, 0);
    m.insert(u"totalDeducciones"_s, pesos(deduccion));
    m.insert(u"sueldoNeto"_s, pesos(bruto - deduccion));
    m.insert(u"maxRetenible"_s, pesos(limite));
    return m;
}

QCoro::Task<NominasRepository::Liquidacion> NominasProvider::liquidarNomina(QString idNegocio, Nomina nomina,
                                                                            double descuentoPrestamo,
                                                                            QString idOperacion) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generacion = generacion_;
    isLoading_ = true;
    emit changed();
    try {
        NominasRepository::Liquidacion l =
            co_await repository_.liquidarNomina(idNegocio, std::move(nomina), descuentoPrestamo, idOperacion);
        if (*vivo) {
            // The generation matters as well as the id: after going from one business to another
            // and back, the id matches again but the list belongs to a newer load. The caller
            // receives the settlement either way.
            if (generacion == generacion_ && idNegocio == idNegocio_) nominas_.prepend(l.nomina);
            isLoading_ = false;
            emit changed();
        }
        co_return l;
    } catch (const std::exception& e) {
        registrarFalloNominas(u"Error al liquidar nómina"_s, e);
        if (*vivo) {
            isLoading_ = false;
            emit changed();
        }
        throw;
    }
}

QCoro::Task<> NominasProvider::actualizarConfiguracionSalarial(QString idEmpleado, std::optional<QString> idGrupo,
                                                               QString idNegocio, QString periodoPago,
                                                               double sueldoBase, double topeRetencion) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repository_.actualizarConfiguracionSalarial(idEmpleado, idGrupo, idNegocio, periodoPago, sueldoBase,
                                                             topeRetencion);
    } catch (const std::exception& e) {
        registrarFalloNominas(u"Error al actualizar configuración salarial"_s, e);
        throw;
    }
    if (!*vivo) co_return;
    // The values fill Salario by position, so their order must follow its fields. Another
    // business's change is stored by the repository but not held here, though the signal is sent
    // in both cases.
    if (idNegocio == idNegocio_) salarios_.insert(idEmpleado, {sueldoBase, periodoPago, idGrupo, topeRetencion});
    emit changed();
}

// isLoading_ has to be reset here, because a load overtaken by the raised generation leaves
// without clearing it.
void NominasProvider::limpiar() {
    ++generacion_;
    idNegocio_.clear();
    nominas_.clear();
    salarios_.clear();
    salariosCargados_ = false;
    isLoading_ = false;
    emit changed();
}
