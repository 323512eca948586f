#include "presentation/screens/cobro/cobro_impresion_switches.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;

namespace {

QWidget* fila(QWidget* parent, const QString& texto, ToggleSwitch*& sw, const QString& nombre) {
    auto* w = new QWidget(parent);
    w->setObjectName(nombre + u"_fila"_s);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(12, 8, 12, 8);
    auto* l = new QLabel(texto, w);
    l->setStyleSheet(u"font-weight: 600; color: %1; background: transparent;"_s.arg(QColor::fromRgba(AppTheme::kInk).name()));
    row->addWidget(l, 1);
    sw = new ToggleSwitch(w);
    sw->setObjectName(nombre);
    sw->setFocusPolicy(Qt::NoFocus);
    row->addWidget(sw);
    return w;
}

}  // namespace

CobroImpresionSwitches::CobroImpresionSwitches(QWidget* parent) : QFrame(parent) {
    setObjectName(u"CobroImpresionSwitches"_s);
    setStyleSheet(u"#CobroImpresionSwitches { background: white; border: 1px solid %1; border-radius: 12px; }"_s.arg(
        QColor::fromRgba(AppTheme::kHairline).name(QColor::HexArgb)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(2, 2, 2, 2);
    col->setSpacing(0);
    filaComanda_ = fila(this, u"Imprimir comanda"_s, comanda_, u"switchComanda"_s);
    col->addWidget(filaComanda_);
    auto* linea = new QFrame(this);
    linea->setProperty("divider", true);
    linea->setFixedHeight(1);
    col->addWidget(linea);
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
    const QString on = u"background: %1; border-radius: 10px;"_s.arg(QColor(AppPalette::kBlue50).name());
    filaComanda_->setStyleSheet(comanda ? u"#switchComanda_fila { "_s + on + u" }"_s : QString());
    filaTicket_->setStyleSheet(ticket ? u"#switchTicket_fila { "_s + on + u" }"_s : QString());
}
