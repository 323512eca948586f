#pragma once
// Payroll of the finance console.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

struct Nomina;

class NominasRepository {
public:
    virtual ~NominasRepository() = default;

    virtual QCoro::Task<QList<Nomina>> getNominas(QString idNegocio) = 0;
    virtual QCoro::Task<> actualizarConfiguracionSalarial(QString idEmpleado, std::optional<QString> idGrupo,
                                                          QString idNegocio, QString periodoPago, double sueldoBase,
                                                          double topeRetencion) = 0;
    // Stores the payroll entry; descuentoPrestamo is the loan deduction. Returns the stored entry.
    virtual QCoro::Task<Nomina> liquidarNomina(QString idNegocio, Nomina nomina, double descuentoPrestamo) = 0;
};
