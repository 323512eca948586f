#pragma once
// Readers of the floor plan's result (a QVariant): none when it was closed, the
// text "CLEAR" to take the table off the ticket, a free table (Mesa) or a
// MesaAction on an occupied one.

#include <QtCore/QVariant>

#include <optional>

#include "domain/entities/mesa_action.h"

inline const QString kMesaSelectionClear = QStringLiteral("CLEAR");

std::optional<MesaAction> mesaActionDe(const QVariant& seleccion);
bool mesaSelectionEsAgregarMas(const QVariant& seleccion);
bool mesaSelectionEsCobrar(const QVariant& seleccion);
bool mesaSelectionEsClear(const QVariant& seleccion);
// The free table chosen; none for any other result.
std::optional<Mesa> mesaLibreDe(const QVariant& seleccion);
std::optional<QList<DetalleVentaDraft>> itemsDeAction(const QVariant& seleccion);
std::optional<Mesa> mesaDeCobrar(const QVariant& seleccion);
std::optional<Venta> ventaDeAction(const QVariant& seleccion);
