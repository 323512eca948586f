#pragma once
// Payroll of the finance console.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/nomina.h"

class NominasRepository {
public:
    virtual ~NominasRepository() = default;

    // An employee's pay settings (empleados_salarios), merged into each Empleado.
    struct Salario {
        double sueldoBase = 0;
        QString periodoPago = QStringLiteral("semanal");
        std::optional<QString> idGrupo{};
        double topeRetencion = 50;
    };
    // A settled payroll and what the employee still owes afterwards.
    struct Liquidacion {
        Nomina nomina{};
        double saldoRestante = 0;
    };

    virtual QCoro::Task<QList<Nomina>> getNominas(QString idNegocio) = 0;
    // By employee id.
    virtual QCoro::Task<QHash<QString, Salario>> getSalarios(QString idNegocio) = 0;
    virtual QCoro::Task<> actualizarConfiguracionSalarial(QString idEmpleado, std::optional<QString> idGrupo,
                                                          QString idNegocio, QString periodoPago, double sueldoBase,
                                                          double topeRetencion) = 0;
    // Stores the payroll with descuentoPrestamo as its loan deduction, in one back-end
    // call; idOperacion makes a repeat answer the first settlement.
    virtual QCoro::Task<Liquidacion> liquidarNomina(QString idNegocio, Nomina nomina, double descuentoPrestamo,
                                                    QString idOperacion) = 0;
};
