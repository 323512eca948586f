#pragma once
// One recorded loss of stock and its cost.

#include "domain/enums/erp_motivo_merma.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

struct ErpMerma {
    QString idMerma;
    QString idNegocio;
    std::optional<QString> idGrupo;  // group that bears the loss
    QString idProducto;
    std::optional<QString> nombreProducto;
    std::optional<QString> idVariante;
    std::optional<QString> nombreVariante;
    double cantidad = 0;
    double costoUnitario = 0;
    double totalPerdida = 0;
    ErpMotivoMerma motivo = ErpMotivoMerma::caducidad;
    std::optional<QString> notas;
    bool descontoStock = true;  // the lost units left the stock when recorded
    std::optional<QString> idUsuario;
    std::optional<QString> nombreUsuario;
    QDateTime fecha;
    QDateTime creadoEn;

    // Filled from the answer of the recording function.
    struct Patch {
        std::optional<bool> descontoStock;
        std::optional<QString> idMerma;
        std::optional<double> totalPerdida;
    };
    ErpMerma copyWith(const Patch& patch) const {
        ErpMerma c = *this;
        if (patch.descontoStock) c.descontoStock = *patch.descontoStock;
        if (patch.idMerma) c.idMerma = *patch.idMerma;
        if (patch.totalPerdida) c.totalPerdida = *patch.totalPerdida;
        return c;
    }

    bool operator==(const ErpMerma&) const = default;
};
