#pragma once
// Scheduled-price evaluation over the loaded rules: which rule prices a product
// at a moment, and an open sale priced again at charge time. Pure: the moment
// is given (the holder-level forms read the clock).

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/producto.h"
#include "domain/entities/regla_precio_programado.h"
#include "domain/entities/venta.h"

class CatalogoProvider;
class PreciosProgramadosProvider;

class PreciosProgramadosUtils {
public:
    // Walks the rules in the held order; a product match beats a category match
    // wherever it stands. Inactive, not for the point of sale, of another moment
    // of application (when one is asked for) or off schedule: skipped.
    static const ReglaPrecioProgramado* buscarReglaActiva(const QList<ReglaPrecioProgramado>& reglas,
                                                          const QString& idProducto,
                                                          const std::optional<QString>& idCategoria,
                                                          const QDateTime& momento,
                                                          std::optional<MomentoAplicacionPrecio> momentoAplicacion);

    // The sale with its lines priced by the "al_cobrar" rules active at the
    // moment; none when no unit price moves by more than 0.01 (the caller keeps
    // and charges its own sale). The total keeps every amount outside the lines:
    // old total - old subtotal + new subtotal, never below 0.
    static std::optional<Venta> recalcularVentaAlCobrar(const QList<Producto>& productos,
                                                        const QList<ReglaPrecioProgramado>& reglas,
                                                        const Venta& venta, const QDateTime& momento);
    // The same over the loaded catalogue and rules, now.
    static std::optional<Venta> recalcularVentaAlCobrar(const CatalogoProvider& catalogo,
                                                        const PreciosProgramadosProvider& precios,
                                                        const Venta& venta);
};
