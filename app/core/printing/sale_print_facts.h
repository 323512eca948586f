#pragma once
// What the sale documents derive from a sale once: delivery, phones, names of
// lines and the option summaries.

#include <QtCore/QString>

#include <optional>

#include "core/printing/print_document_inputs.h"

namespace SalePrintFacts {

bool hasText(const std::optional<QString>& s);
bool hasTable(const Venta& v);
// Domicilio, or llevar to an address ("domicilio", or not "pasa" with an address or a fee).
bool isDelivery(const Venta& v);
// The trimmed customer phone unless blank or the business's own number.
std::optional<QString> customerPhone(const Venta& v, const std::optional<QString>& telefonoNegocio);
// The draft's product name ("Producto" without a draft) and " (variant)".
QString lineName(const DraftsPorDetalle& drafts, const DetalleVenta& linea);
// "2x Queso, Salsa": option names counted in order of first appearance.
QString optionNames(const DetalleVenta& linea);
// As optionNames, with " (+$20.00)" where the summed extra is above 0, single counts bare.
QString optionsWithExtras(const DetalleVenta& linea);
// "Tipo: <size>" and "Tapetes: <n>" joined by " | "; empty when neither applies.
QString vehicleSizeAndMats(const Venta& v);
// Reception notes, else the snapshot's notes; none when blank.
std::optional<QString> receptionNotes(const Venta& v);
bool hasVehicle(const Venta& v);

}  // namespace SalePrintFacts
