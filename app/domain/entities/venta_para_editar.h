#pragma once
// A sale loaded for editing: the sale and its lines as drafts keyed by line id.

#include <QtCore/QMap>
#include <QtCore/QString>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/venta.h"

struct VentaParaEditar {
    Venta venta;
    QMap<QString, DetalleVentaDraft> drafts;
};
