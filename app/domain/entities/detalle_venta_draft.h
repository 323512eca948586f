#pragma once
// One line of a sale draft; the device gives it its UUID before sending.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct DetalleVentaDraft {
    std::optional<QString> idDetalle{};
    QString idProducto{};
    std::optional<QString> idCategoria{};
    std::optional<QString> idVariante{};
    QList<QJsonObject> opciones{};  // each {"id", "nombre", "precioExtra"} from the front ends
    int cantidad = 1;
    double precioUnitario = 0;    // options included
    double subtotal = 0;
    std::optional<QString> notas{};
    std::optional<double> pesoGramos{};
    std::optional<QString> unidadMedida{};
    QString nombreProducto{};
    std::optional<QString> nombreVariante{};
    std::optional<double> costoOriginal{};
    std::optional<double> precioOriginal{};

    // Camel-case JSON (the form an edited order travels in).
    QJsonObject toJson() const;
};
