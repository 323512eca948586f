#pragma once
// Waste records of the finance console.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/enums/erp_motivo_merma.h"

struct ErpMerma;

class ErpMermasRepository {
public:
    virtual ~ErpMermasRepository() = default;

    virtual QCoro::Task<QList<ErpMerma>> getMermas(QString idNegocio, std::optional<QString> idGrupo,
                                                   std::optional<ErpMotivoMerma> motivo) = 0;
    // descontarStock: the wasted units leave the stock.
    virtual QCoro::Task<ErpMerma> registrarMerma(ErpMerma merma, bool descontarStock) = 0;
    // devolverStock: what the stored record took goes back to stock.
    virtual QCoro::Task<> eliminarMerma(QString idMerma, bool devolverStock) = 0;
};
