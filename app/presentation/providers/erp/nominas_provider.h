#pragma once
// The active business's payroll history and its employees' pay settings, the tips
// owed to an employee, the payroll proposal and the settlement. A business change or
// sign-out empties it; a load that ends after the business changed is dropped.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/empleado.h"
#include "domain/repositories/nominas_repository.h"

namespace backendkit {
class BackendClient;
}

class NominasProvider : public QObject {
    Q_OBJECT
public:
    NominasProvider(NominasRepository& repository, backendkit::BackendClient& client, QObject* parent = nullptr);
    ~NominasProvider() override;

    const QList<Nomina>& nominas() const { return nominas_; }
    bool isLoading() const { return isLoading_; }
    const QString& idNegocio() const { return idNegocio_; }

    // The employee with the stored pay settings (defaults when none are stored).
    Empleado conSalario(Empleado empleado) const;
    QList<Empleado> conSalarios(QList<Empleado> empleados) const;
    // The stored pay settings of that business have been read.
    bool salariosConocidos(const QString& idNegocio) const { return salariosCargados_ && idNegocio == idNegocio_; }

    double totalNetoDesembolsado() const;
    double totalPropinasDispersadas() const;
    double totalDeduccionesRecuperadas() const;

    // History and pay settings; never raises.
    QCoro::Task<> cargarNominas(QString idNegocio);
    // Never raises: 0 on failure.
    QCoro::Task<double> obtenerPropinasPendientes(QString idEmpleado, QString idNegocio);

    // Keys "sueldoBase", "propinas", "percepcionesExtra", "totalPercepciones",
    // "deduccionPrestamo", "deduccionesExtra", "totalDeducciones", "sueldoNeto",
    // "maxRetenible". Computed in centavos: the limit is rounded down, a deduction
    // never exceeds the debt nor the gross pay, net = gross - deductions.
    static QMap<QString, double> calcularNominaAutomatica(std::optional<double> deduccionManual,
                                                          const Empleado& empleado, double bonos,
                                                          double propinas, double deuda);

    // Raises the back end's refusal; the stored payroll goes to the front of the list.
    QCoro::Task<NominasRepository::Liquidacion> liquidarNomina(QString idNegocio, Nomina nomina,
                                                               double descuentoPrestamo, QString idOperacion);
    QCoro::Task<> actualizarConfiguracionSalarial(QString idEmpleado, std::optional<QString> idGrupo,
                                                  QString idNegocio, QString periodoPago, double sueldoBase,
                                                  double topeRetencion);

    void limpiar();

signals:
    void changed();

private:
    void cambiarNegocio(const QString& idNegocio);

    NominasRepository& repository_;
    backendkit::BackendClient& client_;
    QList<Nomina> nominas_;
    QHash<QString, NominasRepository::Salario> salarios_;
    bool isLoading_ = false;
    bool salariosCargados_ = false;
    QString idNegocio_;
    quint64 generacion_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
