#pragma once
// One line of a sale as the back end stores it (a detalles_venta row).

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct DetalleVenta {
    QString idDetalle{};
    QString idVenta{};
    std::optional<QString> idProducto{};
    std::optional<QString> idVariante{};
    QList<QJsonObject> opciones;  // option records as stored ("nombre", "precio_adicional"/"precioExtra", …)
    int cantidad = 0;
    double precioUnitario = 0;    // options included
    double subtotal = 0;
    std::optional<QString> notasCocina{};
    bool preparado = false;
    bool pagado = false;
    std::optional<double> pesoGramos{};      // weighed lines: grams or millilitres sold
    std::optional<QString> unidadMedida{};
    // Line total at point-of-sale prices; set only by code that recomputes a consumer-app order.
    std::optional<double> subtotalPos{};
};
