#pragma once
// One cell of the point-of-sale grid, painted by the grid (never a widget per
// product): picture or initials, name, price pill, stock badge, favourite star,
// units already in the cart and the options a search matched.

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <optional>

#include "core/theme/app_palette.h"
#include "domain/entities/cliente_vehiculo.h"
#include "domain/entities/producto.h"

class PreciosProgramadosProvider;
class QPainter;

class ProductCard {
public:
    static constexpr QRgb kSinColor = AppTheme::kPanelRaised;
    static constexpr QRgb kRojo = AppPalette::kRed500;

    struct Badge {
        QString texto;  // as written; drawn upper-cased
        QRgb color = kRojo;
        bool operator==(const Badge&) const = default;
    };

    // What the grid hands each card.
    struct Datos {
        Producto producto;
        int cantidadEnCarrito = 0;
        int columnas = 3;
        bool favorito = false;
        QColor colorCategoria = QColor::fromRgba(kSinColor);
        QStringList etiquetas;  // matched options
        std::optional<Badge> badge;
        QString precio;          // "$22", "Desde $25"
        bool reglaActiva = false;  // a scheduled price rule holds now
    };

    static bool agotado(const Producto& p) { return p.controlarStock && p.enStock <= 0; }
    static bool pocoStock(const Producto& p) { return p.controlarStock && p.enStock > 0 && p.enStock <= 5; }
    // The car-wash variant for the cart's vehicle, when there is one.
    static std::optional<ProductoVariante> varianteVehiculo(const Producto& p,
                                                            const std::optional<ClienteVehiculo>& vehiculo);
    static std::optional<Badge> resolveBadge(const Producto& p, const QString& etiquetaVehiculo);
    static QString getInitials(const QString& nombre);
    static QString precioTexto(const Producto& p, const std::optional<ProductoVariante>& varianteVehiculo,
                               const PreciosProgramadosProvider& precios);
    // Everything a card shows, from the product and the cart's vehicle.
    static Datos datos(const Producto& p, const std::optional<ClienteVehiculo>& vehiculo,
                       const PreciosProgramadosProvider& precios);
    // A tap passes unless the product is out of stock and has no variants.
    static bool aceptaTap(const Producto& p) { return !(agotado(p) && p.variantes.isEmpty()); }

    // All but the cart's units is painted once per thing it shows and size,
    // on a whole device pixel, then copied.
    static void paint(QPainter& painter, const QRectF& rect, const Datos& datos, bool pressed);
    // Drops every kept picture: the next paint draws each card afresh.
    static void olvidarPinturas();
};
