#pragma once
// The adjustments modal opened over the real cart of a signed-in device: as
// the phone's bottom sheet or the wide layout's dialog, found again on the
// navigator, and pictured with what lies under it.

#include <QtCore/QSize>
#include <QtCore/QString>

#include "../cart_phone/cart_phone_world.h"
#include "presentation/screens/cart/modal_ajustes_ticket.h"

class QLineEdit;

namespace ajustes {

ModalAjustesTicket::Servicios servicios(cart_phone::World& world);
// Opens the modal as a sheet (or a dialog) over the world's cart; the modal once shown.
ModalAjustesTicket* abrirSheet(cart_phone::World& world);
ModalAjustesTicket* abrirDialogo(cart_phone::World& world);
// The open modal, if any.
ModalAjustesTicket* abierto();
// Lets the event loop delete what closed.
void asentar();
// Replaces the field's text as typed (filters apply).
void escribir(QLineEdit* campo, const QString& texto);
// The window (with the sheet) or the window dimmed under the dialog, saved under
// <build>/screenshots/<nombre>.png.
QString captura(cart_phone::World& world, QSize size, const QString& nombre);

}  // namespace ajustes
