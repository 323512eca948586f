/*
 * Fills its area with a vertically centred error notice whose button runs the callback it was
 * given.
 */
#include "presentation/screens/pedidos/pedido_detalle_error.h"

#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estado_vacio.h"

using namespace Qt::StringLiterals;

PedidoDetalleError::PedidoDetalleError(const QString& mensaje, std::function<void()> onReintentar, QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"PedidoDetalleError"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* estado = new UiEstadoVacio(AppGlyphs::alertCircle(), mensaje, QString(), this);
    estado->setTono(UiEstilo::Tono::danger);
    UiBoton* reintentar = estado->setAccion(u"Reintentar"_s);
    reintentar->setVariante(UiEstilo::Variante::primary);
    // The callback is moved into the connection and lives as long as it does; an empty one makes
    // the button do nothing.
    connect(reintentar, &QPushButton::clicked, this, [onReintentar = std::move(onReintentar)] {
        if (onReintentar) onReintentar();
    });
    // Equal stretches above and below keep the notice in the middle.
    col->addStretch(1);
    col->addWidget(estado);
    col->addStretch(1);
}
