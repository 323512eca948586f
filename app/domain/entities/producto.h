/*
 * Describes a catalogue item with its price, stock, availability window, variants and modifier
 * groups. Its kind is not stored in one place: esServicio reads tipoProducto, while esBarberia and
 * esAutolavado read modalidadServicio, the latter also looking at the variants. The checks are
 * independent of each other, so one product can satisfy several. copyWith returns a changed copy
 * for the few fields that Patch lists.
 */
#pragma once
// A product or service of the catalogue.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/grupo_personalizacion.h"
#include "domain/entities/producto_variante.h"

struct Producto {
    QString id;
    QString idNegocio;
    std::optional<QString> idCategoria;
    QString nombre;
    std::optional<QString> descripcion;
    double precioBase = 0;
    QString unidadMedida = QStringLiteral("pza");  // "pza", "kg", "lts"; "gr", "ml" too
    double enStock = 0;
    std::optional<QString> imagenUrl;
    std::optional<QString> sku;
    bool activo = true;
    bool controlarStock = false;
    bool publicadoB2c = true;
    QString tipoProducto = QStringLiteral("fisico");  // "fisico", "servicio"
    QList<int> diasDisponible = {1, 2, 3, 4, 5, 6, 7};
    QString horaDisponibleInicio = QStringLiteral("00:00:00");
    QString horaDisponibleFin = QStringLiteral("23:59:59");
    // With none set, the comparisons against a modality text are simply false.
    std::optional<QString> modalidadServicio;  // "general", "autolavado", "barberia"
    QList<ProductoVariante> variantes;
    QList<GrupoPersonalizacion> gruposPersonalizacion;

    // Name, prices and modifier groups are not patchable; enStock is an absolute new quantity, not
    // a difference.
    struct Patch {
        std::optional<bool> activo{};
        std::optional<QList<int>> diasDisponible{};
        std::optional<double> enStock{};
        std::optional<QString> horaDisponibleFin{};
        std::optional<QString> horaDisponibleInicio{};
        std::optional<bool> publicadoB2c;
        std::optional<QList<ProductoVariante>> variantes{};
    };
    Producto copyWith(const Patch& patch) const;

    bool esServicio() const { return tipoProducto == QLatin1String("servicio"); }
    bool esBarberia() const { return modalidadServicio == QStringLiteral("barberia"); }
    // Car wash: by modality, or any variant priced for a vehicle size.
    bool esAutolavado() const;

    bool operator==(const Producto&) const = default;
};
