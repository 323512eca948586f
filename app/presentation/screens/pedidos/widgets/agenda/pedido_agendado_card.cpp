#include "presentation/screens/pedidos/widgets/agenda/pedido_agendado_card.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/platform/url_launcher.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> abrirSiSePuede(QUrl url) {
    if (co_await UrlLauncher::canLaunch(url)) co_await UrlLauncher::launch(url);
}

QLabel* pildora(const QString& texto, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setStyleSheet(AppPalette::hoja(u"border-radius:8px;padding:3px 8px;font-size:11px;font-weight:700;"_s + estilo));
    return l;
}

}  // namespace

PedidoAgendadoCard::PedidoAgendadoCard(Venta venta, std::function<void(const Venta&)> abrir, QString chatBase,
                                       QWidget* parent)
    : QFrame(parent), venta_(std::move(venta)), abrir_(std::move(abrir)) {
    setObjectName(u"PedidoAgendadoCard"_s);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(AppPalette::hoja(u"#PedidoAgendadoCard{background:@white;border:1px solid @gray200;border-radius:14px;}"_s));
    const Venta& v = venta_;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);
    auto* arriba = new QHBoxLayout;
    auto* reloj = new QLabel(u"\u23F0"_s, this);
    reloj->setFixedSize(36, 36);
    reloj->setAlignment(Qt::AlignCenter);
    reloj->setStyleSheet(AppPalette::hoja(u"background:@blue50;color:@primary;border-radius:10px;font-size:16px;"_s));
    arriba->addWidget(reloj);
    auto* centro = new QVBoxLayout;
    auto* hora = new QLabel((v.agendadoPara ? agenda_eventos::hora12(*v.agendadoPara) : u"—"_s) +
                                u"  <span style='color:gray'>#"_s + v.folio + u"</span>"_s,
                            this);
    hora->setStyleSheet(u"font-weight:700;"_s);
    centro->addWidget(hora);
    centro->addWidget(new QLabel(v.nombreClienteMostrador.value_or(u"Sin nombre"_s), this));
    arriba->addLayout(centro, 1);
    auto* derecha = new QVBoxLayout;
    auto* total = new QLabel(u"$"_s + QString::number(std::llround(v.total)), this);
    total->setAlignment(Qt::AlignRight);
    total->setStyleSheet(AppPalette::hoja(u"font-weight:800;font-size:16px;color:@ink;"_s));
    derecha->addWidget(total);
    const QRgb c = agenda_eventos::colorEstadoPedido(v.estadoPedido);
    auto* estado = new QLabel(agenda_eventos::textoEstadoPedido(v.estadoPedido), this);
    estado->setStyleSheet(u"color:%1;background:%2;border-radius:8px;padding:2px 8px;font-size:11px;font-weight:700;"_s.arg(
        AppPalette::css(c), AppTheme::withAlpha(c, 0.12).name(QColor::HexArgb)));
    derecha->addWidget(estado, 0, Qt::AlignRight);
    arriba->addLayout(derecha);
    col->addLayout(arriba);

    auto* pago = new QHBoxLayout;
    const bool pagado = v.montoPagado >= v.total - 0.01;
    if (pagado) pago->addWidget(pildora(u"Totalmente pagado"_s, u"background:@emerald100;color:@emerald700;"_s, this));
    else if (v.montoPagado > 0) {
        pago->addWidget(pildora(u"Anticipo: $"_s + agenda_eventos::entero(v.montoPagado),
                                u"background:@emerald100;color:@emerald700;"_s, this));
        pago->addWidget(pildora(u"Pendiente: $"_s + agenda_eventos::entero(std::max(0.0, v.total - v.montoPagado)),
                                u"background:@amber100;color:@amber800;"_s, this));
    } else {
        pago->addWidget(pildora(u"Sin anticipo"_s, u"background:@red100;color:@red700;"_s, this));
    }
    pago->addStretch(1);
    if (!pagado) {
        auto* cobrar = new QPushButton(u"Cobrar saldo"_s, this);
        cobrar->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@primary;color:@white;border:none;border-radius:10px;"
                                               u"padding:4px 10px;font-weight:700;}"_s));
        connect(cobrar, &QPushButton::clicked, this, [this] {
            if (abrir_) abrir_(venta_);
        });
        pago->addWidget(cobrar);
    }
    col->addLayout(pago);

    if (!v.telefonoCliente || v.telefonoCliente->isEmpty()) return;
    auto* div = new QFrame(this);
    div->setProperty("divider", true);
    div->setFixedHeight(1);
    col->addWidget(div);
    auto* contacto = new QHBoxLayout;
    auto* tel = new QLabel(u"Contacto: "_s + *v.telefonoCliente, this);
    tel->setProperty("role", u"muted"_s);
    contacto->addWidget(tel, 1);
    auto* llamar = new QPushButton(u"\u260E"_s, this);
    llamar->setToolTip(u"Llamar"_s);
    const QString telefono = *v.telefonoCliente;
    connect(llamar, &QPushButton::clicked, this, [telefono] { (void)abrirSiSePuede(agenda_eventos::enlaceLlamada(telefono)); });
    contacto->addWidget(llamar);
    auto* wa = new QPushButton(u"WhatsApp ("_s + telefono + u")"_s, this);
    wa->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@emerald500;color:@white;border:none;border-radius:10px;"
                                       u"padding:4px 10px;font-weight:700;}"_s));
    const QString mensaje = u"Hola "_s + v.nombreClienteMostrador.value_or(QString()) +
                            u", te contactamos sobre tu cita #"_s + v.folio + u"."_s;
    connect(wa, &QPushButton::clicked, this, [chatBase, telefono, mensaje] {
        (void)abrirSiSePuede(agenda_eventos::enlaceChat(chatBase, telefono, mensaje));
    });
    contacto->addWidget(wa);
    col->addLayout(contacto);
}

void PedidoAgendadoCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && abrir_) abrir_(venta_);
}
