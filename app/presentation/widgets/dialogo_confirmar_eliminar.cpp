/*
 * Fixes the name, the "Cancelar" label and the 440 px limit of the generic question and marks its
 * confirming button as dangerous.
 */
#include "presentation/widgets/dialogo_confirmar_eliminar.h"

#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

DialogoConfirmarEliminar::DialogoConfirmarEliminar(const QString& titulo, const QString& texto,
                                                   const QString& botonSi, QWidget* parent)
    : DialogoConfirmacion(u"DialogoConfirmarEliminar"_s, titulo, texto, u"Cancelar"_s, botonSi, 440, parent) {
    botonConfirmar()->setProperty("variant", u"danger"_s);
}

QCoro::Task<bool> DialogoConfirmarEliminar::preguntar(QWidget* context, QString titulo, QString texto,
                                                      QString botonSi) {
    // The parent is the whole top-level window around context, not the small widget itself;
    // without a context the dialog has no parent.
    auto* dialogo = new DialogoConfirmarEliminar(titulo, texto, botonSi, context ? context->window() : nullptr);
    const bool si = co_await mostrar(dialogo);
    co_return si;
}
