/*
 * Configures the shared confirmation dialog with the texts for a physical return and hands the
 * user's yes or no to the caller, which has to carry out the cancellation itself.
 */
#include "presentation/screens/pedidos/dialogo_confirmar_devolucion.h"

#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

DialogoConfirmarDevolucion::DialogoConfirmarDevolucion(QWidget* parent)
    : DialogoConfirmacion(u"DialogoConfirmarDevolucion"_s, u"Confirmar Devolución Física"_s,
                          u"¿Confirmas que el repartidor ha devuelto físicamente la comida? Esto cancelará el pedido, "
                          "pagará el envío al repartidor y generará un adeudo al cliente en su wallet."_s,
                          u"Cancelar"_s, u"Confirmar Retorno"_s, 460, parent) {
    botonConfirmar()->setProperty("variant", u"success"_s);
}

QCoro::Task<bool> DialogoConfirmarDevolucion::preguntar(QWidget* context) {
    // Parents the dialog to the top-level window rather than the calling widget; without a context
    // it has no parent.
    auto* dialogo = new DialogoConfirmarDevolucion(context ? context->window() : nullptr);
    const bool si = co_await mostrar(dialogo);
    co_return si;
}
