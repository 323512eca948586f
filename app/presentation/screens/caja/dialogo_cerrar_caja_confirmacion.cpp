/*
 * Asks for the last confirmation before a close and offers the ticket switch. The two buttons end
 * the dialog with their own codes, which mostrarDialogoCerrarCajaConfirmacion() turns into true,
 * false or no answer. The switch takes another route: each change goes straight to the caller's
 * callback, not into the result.
 */
#include "presentation/navigation/navigator.h"
#include "presentation/screens/caja/dialogo_cerrar_caja_confirmacion.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_interruptor.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {
// Both codes stay clear of QDialog's Rejected (0) and Accepted (1), so dismissing the dialog with
// Escape is not mistaken for pressing a button.
constexpr int kConfirmado = 2;  // result code of "Sí, Cerrar Caja"
constexpr int kCancelado = 3;
}  // namespace

DialogoCerrarCajaConfirmacion::DialogoCerrarCajaConfirmacion(bool imprimir, std::function<void(bool)> onImprimir,
                                                             QWidget* parent)
    : UiMarcoDialogo(u"¿Cerrar Caja?"_s, parent, 460) {
    setObjectName(u"dialogoCerrarCajaConfirmacion"_s);
    setWindowTitle(u"¿Cerrar Caja?"_s);
    contenido()->addWidget(new UiTexto(u"Esta acción archivará tu corte actual. Deberás realizar una nueva apertura de "
                                       "caja antes de poder procesar más ventas."_s,
                                       UiEstilo::Rol::muted, this));
    auto* fila = new QHBoxLayout();
    fila->addWidget(new UiTexto(u"Imprimir ticket de corte"_s, UiEstilo::Rol::body, this), 1);
    auto* interruptor = new UiInterruptor(this);
    interruptor->setObjectName(u"interruptorImprimirCorte"_s);
    // Set before the signal is connected, so the starting value is not reported back as a change.
    interruptor->setChecked(imprimir);
    imprimir_ = interruptor;
    fila->addWidget(interruptor);
    contenido()->addLayout(fila);
    // A change is reported at once and is not undone by cancelling afterwards. An empty callback
    // is allowed.
    connect(imprimir_, &QAbstractButton::toggled, this, [onImprimir](bool on) {
        if (onImprimir) onImprimir(on);
    });
    agregarAccion(u"Sí, Cerrar Caja"_s, UiEstilo::Variante::danger, kConfirmado)->setObjectName(u"botonConfirmarCierre"_s);
    agregarAccion(u"Cancelar"_s, UiEstilo::Variante::text, kCancelado);
}

QCoro::Task<std::optional<bool>> mostrarDialogoCerrarCajaConfirmacion(QWidget* context, bool imprimirTicket,
                                                                      std::function<void(bool)> onImprimir) {
    QPointer<DialogoCerrarCajaConfirmacion> dialog =
        new DialogoCerrarCajaConfirmacion(imprimirTicket, std::move(onImprimir), context);
    const int code = co_await Navigator::navigatorKey()->showDialog(dialog);
    if (code == kConfirmado) co_return true;
    if (code == kCancelado) co_return false;
    // Any other code, such as 0 from Escape, means that neither button was pressed.
    co_return std::nullopt;
}
