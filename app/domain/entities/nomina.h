#pragma once
// One settled payroll of one employee for one pay period.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

struct Nomina {
    QString idNomina;  // empty: not stored yet
    QString idNegocio;
    QString idEmpleado;
    std::optional<QString> idGrupo;        // group charged
    std::optional<QString> idTransaccion;  // ledger expense posted for it
    QString idUsuario;                     // who settled it
    QDateTime fechaInicio;
    QDateTime fechaFin;
    QDateTime fechaPago;
    double sueldoBase = 0;
    double propinas = 0;
    double percepcionesExtra = 0;
    double totalPercepciones = 0;
    double deduccionPrestamos = 0;  // taken against the employee's credit account
    double deduccionesExtra = 0;
    double totalDeducciones = 0;
    double sueldoNeto = 0;
    QString metodoPago = QStringLiteral("efectivo");
    std::optional<QString> notas;
    QDateTime creadoEn;
    // Display only; never written.
    QString nombreEmpleado = QStringLiteral("Colaborador");
    std::optional<QString> telefonoEmpleado;
    std::optional<QString> rolEmpleado;
    std::optional<QString> nombreGrupo;

    struct Patch {
        std::optional<QString> idTransaccion;
    };
    Nomina copyWith(const Patch& patch) const {
        Nomina c = *this;
        if (patch.idTransaccion) c.idTransaccion = patch.idTransaccion;
        return c;
    }

    bool operator==(const Nomina&) const = default;
};
