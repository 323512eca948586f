#pragma once
// One ledger movement of the finance console: income, expense or one side of a transfer.

#include "domain/entities/prorrateo_item.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct ErpTransaccion {
    QString idTransaccion;  // empty: not stored yet
    QString idNegocio;
    std::optional<QString> idGrupo;  // none: "general"
    std::optional<QString> idCategoriaErp;
    std::optional<QString> idSubcategoriaErp;
    std::optional<QString> idProveedor;
    std::optional<QString> idUsuario;
    QString tipo = QStringLiteral("gasto");  // "gasto", "ingreso", "transferencia"
    double monto = 0;
    QDateTime fecha;
    std::optional<QString> descripcion;
    QString metodoPago = QStringLiteral("efectivo");
    QString tipoAsignacion = QStringLiteral("especifico");  // "especifico", "prorrateo", "matriz"
    QList<ProrrateoItem> distribucionProrrateo;
    QStringList comprobantes;  // receipt image paths on the device
    QStringList etiquetas;
    std::optional<QDateTime> creadoEn;
    std::optional<QDateTime> actualizadoEn;

    bool esIngreso() const { return tipo == QLatin1String("ingreso"); }
    bool esGasto() const { return tipo == QLatin1String("gasto"); }
    bool esMatriz() const { return tipoAsignacion == QLatin1String("matriz"); }

    bool operator==(const ErpTransaccion&) const = default;
};
