/*
 * Builds a card with two labelled switches and turns their taps into signals. The constructor
 * makes both rows and connects the switches; setValores writes what they show. A tap therefore
 * makes a round trip: the signal carries the requested value out, and the tint follows once the
 * owner calls setValores with what it stored.
 */
#include "presentation/screens/cobro/cobro_impresion_switches.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/cobro/cobro_estilo.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

// Returns the row and hands its switch back through sw; both belong to the widget tree under
// parent. Object names derive from nombre: switchTicket gives switchTicket_fila and
// switchTicket_texto.
UiSuperficie* fila(QWidget* parent, const QString& texto, ToggleSwitch*& sw, const QString& nombre) {
    auto* w = new UiSuperficie({}, {}, AppTokens::kRadiusM - 2, parent);
    w->setObjectName(nombre + u"_fila"_s);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(AppTokens::kSpaceM, AppTokens::kSpaceS, AppTokens::kSpaceM, AppTokens::kSpaceS);
    auto* l = CobroEstilo::etiqueta(w, nombre + u"_texto"_s, {}, AppTokens::kTextBody, 600);
    l->setText(texto);
    row->addWidget(l, 1);
    sw = new ToggleSwitch(w);
    sw->setObjectName(nombre);
    // A tap leaves the keyboard focus where it was, for instance in an amount field.
    sw->setFocusPolicy(Qt::NoFocus);
    row->addWidget(sw);
    return w;
}

}  // namespace

CobroImpresionSwitches::CobroImpresionSwitches(QWidget* parent) : UiTarjeta(parent) {
    setObjectName(u"CobroImpresionSwitches"_s);
    setRelleno(AppTokens::kSpace2Xs);
    QVBoxLayout* col = contenido();
    col->setSpacing(0);
    filaComanda_ = fila(this, u"Imprimir comanda"_s, comanda_, u"switchComanda"_s);
    col->addWidget(filaComanda_);
    col->addWidget(UiEstilo::divisor(this));
    filaTicket_ = fila(this, u"Imprimir ticket de venta"_s, ticket_, u"switchTicket"_s);
    col->addWidget(filaTicket_);
    connect(comanda_, &ToggleSwitch::toggleRequested, this, [this](bool v) {
        Haptics::selection();
        emit comandaSolicitada(v);
    });
    connect(ticket_, &ToggleSwitch::toggleRequested, this, [this](bool v) {
        Haptics::selection();
        emit ticketSolicitado(v);
    });
}

void CobroImpresionSwitches::setValores(bool comanda, bool ticket) {
    comanda_->setOn(comanda);
    ticket_->setOn(ticket);
    // The row of a switch that is on is tinted.
    const QColor on = QColor::fromRgba(AppPalette::kBlue50);
    // QColor() is the fill the row was built with, so switching off passes its first colour again.
    filaComanda_->setColores(comanda ? on : QColor());
    filaTicket_->setColores(ticket ? on : QColor());
}
