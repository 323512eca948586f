#pragma once
// Waste records of the finance console.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

struct ErpMerma;

class ErpMermasRepository {
public:
    virtual ~ErpMermasRepository() = default;

    virtual QCoro::Task<QList<ErpMerma>> getMermas(QString idNegocio, std::optional<QString> idGrupo,
                                                   std::optional<QString> periodo) = 0;
    // devolverStock: the wasted quantity goes back to stock.
    virtual QCoro::Task<ErpMerma> registrarMerma(ErpMerma merma, bool devolverStock) = 0;
    virtual QCoro::Task<> eliminarMerma(QString idMerma, QString idNegocio) = 0;
};
