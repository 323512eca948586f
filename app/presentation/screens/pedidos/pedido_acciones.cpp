/*
 * Draws the action bar that PedidoAccionesReglas decides on and routes its clicks. The constructor
 * and the two provider signals all lead to construir(), which asks for the rules again, empties
 * the column and builds either a notice panel or up to two rows of buttons. The order and its
 * flags are fixed in p_ at construction, so a rebuild can differ only through the acting role.
 * Clicks go to the onAccion callback, except the pre-bill, which is printed here.
 */
#include "presentation/screens/pedidos/pedido_acciones.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;
using B = PedidoAccionesReglas::Boton;

namespace {

// A bar button in its colour: filled, or outlined over a faint tint of it.
void estiloBoton(QPushButton* btn, PedidoAccionesReglas::Estilo e) {
    using C = PedidoAccionesReglas::Color;
    // Dark grey is the last branch, so a colour added to the enum without a test here would be
    // drawn grey.
    const QColor c = QColor::fromRgba(e.color == C::verde   ? AppTheme::kSuccess
                                      : e.color == C::azul  ? AppTheme::kPrimaryBlue
                                      : e.color == C::rojo  ? AppTheme::kDanger
                                      : e.color == C::ambar ? AppPalette::kAmber700
                                                            : AppPalette::kGray700);
    if (e.relleno) UiEstilo::colorRelleno(btn, c);
    else UiEstilo::colorContorno(btn, c, 0.06, 0.32);
}

QString iconoDe(B b) {
    // There is no default case: a new Boton needs its own line here, or its button gets an empty
    // icon.
    switch (b) {
    case B::confirmarDevolucion: return AppGlyphs::undo();
    case B::cargarARepartidor:
    case B::entregarARepartidor: return AppGlyphs::bike();
    case B::cobrarSeleccion:
    case B::cobrar: return AppGlyphs::cash();
    case B::registrarAbono: return AppGlyphs::handCoins();
    case B::cancelarDivision: return AppGlyphs::close();
    case B::dividir: return AppGlyphs::list();
    case B::precuenta: return AppGlyphs::receipt();
    case B::marcarEntregado: return AppGlyphs::checkCircle();
    case B::editar: return AppGlyphs::edit();
    case B::cancelar: return AppGlyphs::xCircle();
    }
    return {};
}

}  // namespace

PedidoAcciones::PedidoAcciones(AppContainer& c, Params params, QWidget* parent)
    : QWidget(parent), c_(c), p_(std::move(params)) {
    setObjectName(u"PedidoAcciones"_s);
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, 0, 0, 0);
    col_->setSpacing(AppTokens::kSpaceS);
    // A change of the acting employee changes the offered buttons at once.
    connect(&c_.get<ActiveEmpleadoProvider>(), &ActiveEmpleadoProvider::changed, this, &PedidoAcciones::construir);
    // Both providers feed ActingRole::of, so a change in either can alter the role.
    connect(&c_.get<ProfileProvider>(), &ProfileProvider::changed, this, &PedidoAcciones::construir);
    construir();
}

void PedidoAcciones::construir() {
    const PedidoAccionesReglas::Barra b = PedidoAccionesReglas::barra(
        p_.venta, ActingRole::of(c_.get<ActiveEmpleadoProvider>(), c_.get<ProfileProvider>()), p_.modoDivision,
        p_.totalSeleccionado);
    // Empties the column before rebuilding. The button rows are nested layouts, and deleting a
    // layout does not delete the widgets it arranges, so the inner items are taken out first and
    // their widgets removed one by one.
    while (QLayoutItem* item = col_->takeAt(0)) {
        if (QLayout* l = item->layout())
            while (QLayoutItem* hijo = l->takeAt(0)) {
                if (QWidget* w = hijo->widget()) {
                    // Deletion is deferred because a rebuild may be running inside the click of
                    // one of these very buttons. Hiding it at once keeps the old button from
                    // showing beside the new ones until the event loop deletes it.
                    w->hide();
                    w->deleteLater();
                }
                delete hijo;
            }
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // A notice replaces the buttons altogether: the rules fill in no rows when they set one.
    if (b.aviso) {
        // A rounded panel in place of the buttons.
        auto* panel = new UiTarjeta(this);
        panel->setObjectName(u"avisoAcciones"_s);
        panel->setPlana(true);
        auto* aviso = new UiTexto(*b.aviso, UiEstilo::Rol::label, panel);
        aviso->setWordWrap(true);
        aviso->setAlignment(Qt::AlignCenter);
        panel->contenido()->addWidget(aviso);
        col_->addWidget(panel);
        return;
    }
    // The primary row goes above the secondary. An empty group is skipped so that it leaves no
    // blank row or extra spacing.
    for (const QList<PedidoAccionesReglas::Item>* grupo : {&b.primaria, &b.secundaria}) {
        if (grupo->isEmpty()) continue;
        auto* fila = new QHBoxLayout;
        fila->setSpacing(AppTokens::kSpaceS);
        for (const PedidoAccionesReglas::Item& it : *grupo) {
            const PedidoAccionesReglas::Estilo estilo = PedidoAccionesReglas::estilo(it.boton);
            auto* btn = new UiBoton(it.texto, estilo.relleno ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary,
                                    this);
            btn->setObjectName(u"accionPedido"_s);
            btn->setTamano(UiEstilo::Tamano::small);  // the bold label of 13
            btn->setFixedHeight(46);
            // The row shares the width evenly; a phone's three buttons never widen the page.
            btn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            UiEstilo::compacto(btn);
            estiloBoton(btn, estilo);
            // Both must agree: the rule's own flag, such as a split with nothing selected, and no
            // operation in progress.
            btn->setEnabled(it.habilitado && !p_.procesando);
            // The split row's two buttons keep their width for the amount.
            if (!p_.modoDivision) btn->setIcono(iconoDe(it.boton));
            // Copied so the lambda owns its value. The item belongs to the local bar, which is
            // gone by the time of a click.
            const B boton = it.boton;
            connect(btn, &QPushButton::clicked, this, [this, boton] {
                // The returned task is dropped on purpose: a QCoro task starts at once and runs on
                // without being awaited. Its errors are therefore caught inside
                // imprimirPrecuenta().
                if (boton == B::precuenta) imprimirPrecuenta();
                else if (p_.onAccion) p_.onAccion(boton);
            });
            fila->addWidget(btn, 1);
        }
        col_->addLayout(fila);
    }
}

QCoro::Task<> PedidoAcciones::imprimirPrecuenta() {
    QPointer<PedidoAcciones> self(this);
    // Copied before the wait, so the printing does not depend on p_ if the bar is destroyed in the
    // meantime.
    const Venta v = p_.venta;
    try {
        co_await c_.get<PrintersProvider>().printCashierTicket(this, v, std::nullopt, true);
    } catch (const std::exception& e) {
        // The message appears only while the bar still exists. After the user has left, the
        // failure passes silently.
        if (self) FloatingMessages::error(u"Error al imprimir precuenta: "_s + errorText(e));
    }
}
