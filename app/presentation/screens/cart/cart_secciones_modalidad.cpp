/*
 * Swaps the modality's rows and the scheduling picker inside a host's column, remembering what
 * each was last built for so that repeated calls leave the widgets alone.
 */
#include "presentation/screens/cart/cart_secciones_modalidad.h"

#include <QtWidgets/QVBoxLayout>

#include "presentation/screens/cart/boton_ajustes.h"

namespace {

// Out of the column at once; deleted once the event loop gets to it.
void retirar(QWidget* w) {
    if (!w) return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

}  // namespace

CartSeccionesModalidad::CartSeccionesModalidad(QVBoxLayout* col, QWidget* host, Filas filas, Agendar agendar,
                                               QWidget* vehiculo)
    : col_(col), host_(host), filasDe_(std::move(filas)), agendarDe_(std::move(agendar)), vehiculo_(vehiculo) {}

void CartSeccionesModalidad::mostrar(std::optional<OrderModality> m) {
    // The outer optional says whether rows were ever built, the inner one for which modality. A
    // first call with no modality therefore still builds rows; a second one finds them equal and
    // skips.
    if (filasDe_ && (!filasPara_ || *filasPara_ != m)) {
        retirar(filas_);
        filas_ = filasDe_(m, host_);
        filasPara_ = m;
        if (filas_) col_->insertWidget(0, filas_);
    }
    // Added on the first call only, after the rows and before the picker.
    if (vehiculo_ && col_->indexOf(vehiculo_) < 0) col_->addWidget(vehiculo_);
    const std::optional<bool> opcional = BotonAjustes::agendaOpcional(m);
    if (agendarDe_ && opcional != agendarOpcional_) {
        retirar(agendar_);
        agendar_ = opcional ? agendarDe_(*opcional, host_) : nullptr;
        agendarOpcional_ = opcional;
        if (agendar_) col_->addWidget(agendar_);
    }
}
