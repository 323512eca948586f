#pragma once
// Which movements a category's detail lists and how it groups them by day.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <utility>

#include "domain/entities/erp_transaccion.h"

class ErpProvider;

namespace ErpDetalleCategoria {

// The window's movements of the category (its own or a sub-category's), of the chosen
// sub-category, and containing the search text in the description, the tags or the amount.
QList<ErpTransaccion> filtrar(const ErpProvider& erp, const QString& idCategoria,
                              const std::optional<QString>& idSubcategoria, const QString& busqueda);
// "150.0", "1150.5": the amount as the search reads it.
QString montoBuscable(double monto);
// Sections in the order of their first movement: "5 de enero de 2025 (dom)".
QList<std::pair<QString, QList<ErpTransaccion>>> agruparPorFecha(const QList<ErpTransaccion>& movimientos);
// "$1,235 MXN"; "$0 " when zero.
QString totalTitulo(const QList<ErpTransaccion>& movimientos);

}  // namespace ErpDetalleCategoria
