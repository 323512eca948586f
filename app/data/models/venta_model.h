#pragma once
// Row mapping of a sale (ventas with its joins) and the argument map of the
// create function.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include "domain/entities/detalle_venta.h"
#include "domain/entities/venta.h"
#include "domain/entities/venta_draft.h"

class VentaModel {
public:
    // Reads a ventas row, with or without the joins detalles_venta, mesas,
    // clientes, direcciones_cliente, repartidor and operador. Lines handed in
    // (non-empty) win over the row's detalles_venta.
    // Missing id_venta, a wrong-typed value or an unparsable date-time:
    // FormatException; an unknown state or modality: ArgumentException.
    static Venta fromJson(const QJsonObject& row, const QList<DetalleVenta>& detalles = {});

    // Arguments of fn_crear_pedido (p_id_venta is added by the data source).
    // Blank ids are sent as null, p_agendado_para in UTC with "Z".
    static QJsonObject draftToRpcArgs(const VentaDraft& draft);
    // The keys of draftToRpcArgs in their documented order (a QJsonObject keeps
    // its keys sorted, so the order is kept here).
    static const QStringList& rpcArgKeys();

    // The one-line address of a direcciones_cliente row: "calle, colonia (referencias)"; none when both are empty.
    static std::optional<QString> lineaDireccion(const QJsonObject& direccion);
};
