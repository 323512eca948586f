/*
 * Lays out one order as a card, from top to bottom: time, customer, total and state, then payment,
 * then contact. Everything is built once in the constructor from the card's own copy of the order,
 * so a changed order needs a new card. A tap on the card and the collect button both run the same
 * callback with that copy, while the call and chat buttons open links built by agenda_eventos.
 */
#include "presentation/screens/pedidos/widgets/agenda/pedido_agendado_card.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/platform/url_launcher.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_texto_recortado.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// The URL is taken by value because the coroutine can suspend and outlive the caller's temporary.
// When no handler is available it ends quietly, with no message to the user.
QCoro::Task<> abrirSiSePuede(QUrl url) {
    if (co_await UrlLauncher::canLaunch(url)) co_await UrlLauncher::launch(url);
}

QLabel* pildora(const QString& texto, QRgb color, QWidget* parent) {
    auto* l = new UiTextoColor(texto, QColor::fromRgba(color), parent);
    l->setFondo(0.12, AppTokens::kRadiusS);
    UiEstilo::fuente(l, AppTokens::kTextCaption, QFont::Bold);
    return l;
}

}  // namespace

PedidoAgendadoCard::PedidoAgendadoCard(Venta venta, std::function<void(const Venta&)> abrir, QString chatBase,
                                       QWidget* parent)
    : UiSuperficie(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(AppPalette::kGray200), 14, parent),
      venta_(std::move(venta)), abrir_(std::move(abrir)) {
    setObjectName(u"PedidoAgendadoCard"_s);
    setCursor(Qt::PointingHandCursor);
    // Reads go through the member, because the parameter venta has already been moved from and
    // must not be used in this body.
    const Venta& v = venta_;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);
    auto* arriba = new QHBoxLayout;
    auto* reloj = new UiSuperficie(QColor::fromRgba(AppPalette::kBlue50), {}, 10, this);
    reloj->setFixedSize(36, 36);
    auto* relojFila = new QHBoxLayout(reloj);
    relojFila->setContentsMargins(0, 0, 0, 0);
    auto* relojIcono = new UiIcono(AppGlyphs::clock(), 18, reloj);
    relojIcono->setColor(AppTheme::current().primary);
    relojFila->addWidget(relojIcono, 0, Qt::AlignCenter);
    arriba->addWidget(reloj);
    auto* centro = new QVBoxLayout;
    // The tags make QLabel display this as rich text. An order without an appointment gets a dash
    // in place of the hour.
    auto* hora = new QLabel(u"<b>"_s + (v.agendadoPara ? agenda_eventos::hora12(*v.agendadoPara) : u"—"_s) +
                                u"</b>  <span style='color:gray'>#"_s + v.folio + u"</span>"_s,
                            this);
    centro->addWidget(hora);
    centro->addWidget(new QLabel(v.nombreClienteMostrador.value_or(u"Sin nombre"_s), this));
    arriba->addLayout(centro, 1);
    auto* derecha = new QVBoxLayout;
    // Rounds halves away from zero before formatting, so a total of 149.50 is passed on as 150.
    auto* total = new QLabel(Formato::pesosEnteros(std::round(v.total)), this);
    total->setAlignment(Qt::AlignRight);
    UiEstilo::colorTexto(total, QColor::fromRgba(AppTheme::kInk));
    UiEstilo::fuente(total, AppTokens::kTextSubtitle, QFont::ExtraBold);
    derecha->addWidget(total);
    const QRgb c = agenda_eventos::colorEstadoPedido(v.estadoPedido);
    auto* estado = pildora(agenda_eventos::textoEstadoPedido(v.estadoPedido), c, this);
    derecha->addWidget(estado, 0, Qt::AlignRight);
    arriba->addLayout(derecha);
    col->addLayout(arriba);

    auto* pago = new QHBoxLayout;
    // The margin of one cent absorbs floating-point remainders: 99.995 paid of 100 counts as
    // settled, 99.98 does not. An order with total 0 and nothing paid also counts as settled, so
    // it shows no collect button.
    const bool pagado = v.montoPagado >= v.total - 0.01;
    if (pagado) pago->addWidget(pildora(u"Totalmente pagado"_s, AppPalette::kEmerald700, this));
    else if (v.montoPagado > 0) {
        pago->addWidget(pildora(u"Anticipo: "_s + Formato::pesosEnteros(v.montoPagado), AppPalette::kEmerald700, this));
        pago->addWidget(pildora(u"Pendiente: "_s + Formato::pesosEnteros(std::max(0.0, v.total - v.montoPagado)),
                                AppPalette::kAmber800, this));
    } else {
        pago->addWidget(pildora(u"Sin anticipo"_s, AppPalette::kRed700, this));
    }
    pago->addStretch(1);
    if (!pagado) {
        auto* cobrar = new UiBoton(u"Cobrar saldo"_s, UiEstilo::Variante::primary, this);
        cobrar->setTamano(UiEstilo::Tamano::small);
        cobrar->setEncogible();
        // The button takes no payment itself; it runs the callback that a tap on the card runs. An
        // empty callback is allowed and makes the click do nothing.
        connect(cobrar, &QPushButton::clicked, this, [this] {
            if (abrir_) abrir_(venta_);
        });
        pago->addWidget(cobrar);
    }
    col->addLayout(pago);

    // Without a phone the card ends here, with neither divider nor contact row. Anything meant for
    // all orders must be added above this return.
    if (!v.telefonoCliente || v.telefonoCliente->isEmpty()) return;
    col->addWidget(UiEstilo::divisor(this));
    auto* contacto = new QHBoxLayout;
    auto* tel = new UiTextoRecortado(u"Contacto: "_s + *v.telefonoCliente, UiEstilo::Rol::muted, this);
    tel->setObjectName(u"contactoPedido"_s);
    tel->setMinimumWidth(96);  // the buttons beside it give way first
    contacto->addWidget(tel, 1);
    auto* llamar = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
    llamar->setIcono(AppGlyphs::phone());
    llamar->setTamano(UiEstilo::Tamano::small);
    llamar->setToolTip(u"Llamar"_s);
    // The click handlers run long after the constructor, so they capture this copy by value
    // instead of a reference to a local.
    const QString telefono = *v.telefonoCliente;
    // The task is discarded on purpose: a QCoro task starts when called and runs on by itself, and
    // nothing here waits for its result.
    connect(llamar, &QPushButton::clicked, this, [telefono] { (void)abrirSiSePuede(agenda_eventos::enlaceLlamada(telefono)); });
    contacto->addWidget(llamar);
    auto* wa = new UiBoton(u"WhatsApp ("_s + telefono + u")"_s, UiEstilo::Variante::success, this);
    wa->setTamano(UiEstilo::Tamano::small);
    wa->setEncogible();
    UiEstilo::colorRelleno(wa, QColor::fromRgba(AppPalette::kEmerald500));
    // The message is fixed when the card is built, and enlaceChat only turns it into a link on
    // each click.
    const QString mensaje = u"Hola "_s + v.nombreClienteMostrador.value_or(QString()) +
                            u", te contactamos sobre tu cita #"_s + v.folio + u"."_s;
    connect(wa, &QPushButton::clicked, this, [chatBase, telefono, mensaje] {
        (void)abrirSiSePuede(agenda_eventos::enlaceChat(chatBase, telefono, mensaje));
    });
    contacto->addWidget(wa);
    col->addLayout(contacto);
}

// Qt sends the release to the widget that took the press even if the pointer has left it, so the
// bounds check lets the user drag off the card to cancel a tap. Other mouse buttons do not open
// the order.
void PedidoAgendadoCard::mouseReleaseEvent(QMouseEvent* event) {
    UiSuperficie::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && abrir_) abrir_(venta_);
}
