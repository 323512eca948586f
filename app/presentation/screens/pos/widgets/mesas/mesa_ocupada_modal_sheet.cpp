/*
 * Shows an occupied table with its order and offers the actions on it. The constructor builds a
 * scroll frame once; render then empties and refills the body from the loading flag, the order
 * read and the chip's status, so a change is shown by setting those fields and calling render.
 * recargarVenta reads the order afresh and numbers its reads to drop late answers. Actions that go
 * on after a wait test a QPointer before touching the sheet again. They may end in a redraw, in
 * cerrar, or in cerrarYDevolver with a result for the page.
 */
#include "presentation/screens/pos/widgets/mesas/mesa_ocupada_modal_sheet.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "domain/entities/mesa_action.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"
#include "presentation/screens/pos/widgets/mesas/mesa_liberacion.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pos/widgets/mesas/modal_propina_mesa.h"
#include "presentation/screens/pos/widgets/mesas/tareas_plano.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

QString dos(double v) { return Formato::dinero(v); }

// The table's state as a tinted pill: a dot, the state and a chevron (it opens a menu).
class ChipEstatus : public QToolButton {
public:
    ChipEstatus(const QColor& color, QWidget* parent) : QToolButton(parent), color_(color) {
        setCursor(Qt::PointingHandCursor);
        UiEstilo::fuente(this, AppTokens::kTextBody, QFont::Bold);
    }
    // Sums what paintEvent lays out from left to right: 10 margin, 8 dot, 6 gap, the text, 4 gap,
    // 14 chevron, 10 margin. A text 60 wide gives 112. The two must change together.
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {10 + 8 + 6 + fm.horizontalAdvance(text()) + 4 + 14 + 10, std::max(30, fm.height() + 10)};
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fondo = color_, borde = color_;
        fondo.setAlphaF(0.12);
        borde.setAlphaF(0.30);
        p.setPen(QPen(borde, 1));
        p.setBrush(fondo);
        // Inset by half the 1-wide pen so the outline lies inside the widget; a radius of half the
        // height makes the ends round.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(QRectF(10, height() / 2.0 - 4, 8, 8));
        const QFontMetrics fm(font());
        p.setFont(font());
        p.setPen(color_);
        const int x = 24, ancho = fm.horizontalAdvance(text());
        p.drawText(QRect(x, 0, ancho, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        p.drawPixmap(QRect(x + ancho + 4, (height() - 14) / 2, 14, 14),
                     AppIcons::pixmap(AppGlyphs::chevronDown(), color_, 14, devicePixelRatioF()));
    }
private:
    QColor color_;
};

QRgb colorEstatus(MesaEstatus e) {
    switch (e) {
    case MesaEstatus::ocupada: return AppPalette::kRed500;
    case MesaEstatus::porLimpiar: return AppPalette::kAmber500;
    case MesaEstatus::libre: break;
    }
    return AppPalette::kEmerald500;
}

QString etiquetaEstatus(MesaEstatus e) {
    switch (e) {
    case MesaEstatus::ocupada: return u"Ocupada"_s;
    case MesaEstatus::porLimpiar: return u"Por limpiar"_s;
    case MesaEstatus::libre: break;
    }
    return u"Disponible"_s;
}

QFrame* divisor(QWidget* parent) {
    auto* d = new QFrame(parent);
    d->setProperty("divider", true);
    d->setFixedHeight(1);
    return d;
}

QPushButton* boton(const QString& texto, QWidget* parent, std::optional<QRgb> color = std::nullopt) {
    auto* b = new UiBoton(texto, color ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary, parent);
    b->setMinimumHeight(44);
    if (color) UiEstilo::colorRelleno(b, QColor::fromRgba(*color));
    return b;
}

// True only for a paid sale whose order is preparado or entregado; a paid order in another state,
// or no order, gives false. In agregarAcciones it swaps the release with reasons for the simple
// clean button.
bool pagadaYLista(const std::optional<Venta>& v) {
    return v && v->estadoVenta == EstadoVenta::pagada &&
           (v->estadoPedido == EstadoPedido::preparado || v->estadoPedido == EstadoPedido::entregado);
}

}  // namespace

// Takes only the id from pedido and reads the sale again, so the lines and totals come from the
// repository and not from the caller's copy. estatusChip_ starts from mesa_, as the parameter mesa
// is moved from.
MesaOcupadaModalSheet::MesaOcupadaModalSheet(AppContainer& container, Mesa mesa, std::optional<Venta> pedido,
                                             QWidget* parent)
    : AdaptiveContent(parent), c_(container), mesa_(std::move(mesa)), estatusChip_(mesa_.estatus) {
    setObjectName(u"MesaOcupadaModalSheet"_s);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    cuerpo_ = new QWidget(scroll);
    // render casts this layout back to QVBoxLayout, so it must exist, with this type, before the
    // first render.
    new QVBoxLayout(cuerpo_);
    scroll->setWidget(cuerpo_);
    col->addWidget(scroll);
    if (pedido) {
        // The id must be set first, since recargarVenta returns at once without it. The task
        // starts running at the call and already calls render, which is why the body is built
        // above.
        idVenta_ = pedido->idVenta;
        (void)recargarVenta();
    }
    // Needed for a table without an order, where nothing else has drawn the body yet.
    render();
}

// No value while a read is under way, after one that failed, and for a table without an order.
std::optional<Venta> MesaOcupadaModalSheet::venta() const {
    if (!leida_) return std::nullopt;
    return leida_->venta;
}

// The result is stored before finish, so it is there when mostrarResumenMesaOcupada resumes and
// reads it.
void MesaOcupadaModalSheet::cerrarYDevolver(QVariant resultado) {
    resultado_ = std::move(resultado);
    finish(1);
}

// Reads the sale with its lines and redraws, showing a progress bar meanwhile. Starting a read
// raises lectura_, and an answer counts only if its number is still the latest: when read 1
// answers after read 2 has begun, esta is 1, lectura_ is 2 and the answer is dropped.
QCoro::Task<> MesaOcupadaModalSheet::recargarVenta() {
    if (!idVenta_) co_return;
    QPointer<MesaOcupadaModalSheet> self(this);
    const quint64 esta = ++lectura_;
    cargando_ = true;
    // The old order is dropped at once so its figures and buttons are not offered while the new
    // ones load.
    leida_.reset();
    render();
    std::optional<VentaParaEditar> leida;
    try {
        leida = co_await c_.get<VentasRepository>().getVentaParaEditar(*idVenta_);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[MesaOcupadaModal] No se leyó el pedido: "_s + errorText(e);
    }
    // self is tested first, because lectura_ belongs to the sheet and cannot be read once it is
    // gone.
    if (!self || esta != lectura_) co_return;
    cargando_ = false;
    leida_ = std::move(leida);
    render();
}

bool MesaOcupadaModalSheet::esMesero() const {
    return ActingRole::esMesero(ActingRole::of(c_.get<ActiveEmpleadoProvider>(), c_.get<ProfileProvider>()));
}

// Resolves the sale's user id against the employee list, then the active employee, then the
// profile. A listed employee with a blank name is passed over so the later sources can still
// supply one. An empty result makes cabecera leave the line out.
QString MesaOcupadaModalSheet::nombreMesero(const Venta& venta) const {
    const QString id = venta.idUsuario.value_or(QString()).trimmed();
    if (id.isEmpty()) return QString();
    for (const Empleado& e : c_.get<EmpleadosProvider>().empleados())
        if (e.id == id && !e.nombre.trimmed().isEmpty()) return e.nombre.trimmed();
    if (const auto& a = c_.get<ActiveEmpleadoProvider>().empleadoActivo(); a && a->id == id) return a->nombre;
    if (const auto& p = c_.get<ProfileProvider>().profile(); p && p->id == id) return p->nombre;
    return QString();
}

// The menu belongs to the chip and goes with it at the next render. Its actions carry their own
// copy of the sale, the one drawn with this chip.
QToolButton* MesaOcupadaModalSheet::botonEstatus(const std::optional<Venta>& venta) {
    auto* b = new ChipEstatus(QColor::fromRgba(colorEstatus(estatusChip_)), cuerpo_);
    b->setObjectName(u"estatusMesa"_s);
    b->setToolTip(u"Cambiar estatus de la mesa"_s);
    b->setText(etiquetaEstatus(estatusChip_));
    auto* menu = new QMenu(b);
    for (MesaEstatus e : {MesaEstatus::ocupada, MesaEstatus::porLimpiar, MesaEstatus::libre}) {
        QAction* a = menu->addAction(e == MesaEstatus::libre ? u"Disponible / Libre"_s : etiquetaEstatus(e));
        QFont f = a->font();
        f.setBold(e == estatusChip_);
        a->setFont(f);
        connect(a, &QAction::triggered, this, [this, e, venta] { (void)elegirEstatus(e, venta); });
    }
    // A popup, never a nested loop.
    connect(b, &QToolButton::clicked, b, [b, menu] { menu->popup(b->mapToGlobal(QPoint(0, b->height()))); });
    return b;
}

// Changes the table's status from the chip's menu. Picking the current status does nothing;
// freeing a table whose sale is pendientePago asks first, and a refusal leaves the chip as it was.
// Parameters come by value because the task outlives the menu signal.
QCoro::Task<> MesaOcupadaModalSheet::elegirEstatus(MesaEstatus estatus, std::optional<Venta> venta) {
    if (estatus == estatusChip_) co_return;
    QPointer<MesaOcupadaModalSheet> self(this);
    if (estatus == MesaEstatus::libre && venta && venta->estadoVenta == EstadoVenta::pendientePago) {
        const bool seguir = co_await DialogoConfirmacionMesa::preguntar(
            this, u"Mesa con pedido pendiente"_s,
            u"Esta mesa tiene un pedido activo por cobrar. Para liberarla completamente, puedes desasignar el pedido "
            u"o cobrarlo. ¿Deseas marcarla como disponible de todos modos?"_s,
            u"Cancelar"_s, u"Continuar"_s, DialogoConfirmacionMesa::Tono::aviso);
        if (!self || !seguir) co_return;
    }
    // The chip is updated and redrawn before the provider answers, so the choice shows at once.
    estatusChip_ = estatus;
    render();
    co_await tareas_plano::sinAviso(c_.get<MesasProvider>().cambiarEstatusMesa(mesa_.id, estatus),
                                    u"[MesaOcupadaModal] No se cambió el estatus: "_s);
    if (self) render();
}

QWidget* MesaOcupadaModalSheet::cabecera(const std::optional<Venta>& venta) {
    auto* w = new QWidget(cuerpo_);
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* nombre = new QLabel(mesa_.nombre, w);
    nombre->setObjectName(u"nombreMesa"_s);
    UiEstilo::fuente(nombre, AppTokens::kTextHeadline, QFont::ExtraBold);
    UiEstilo::colorTexto(nombre, QColor::fromRgba(AppTheme::kInk));
    textos->addWidget(nombre);
    if (venta) {
        const QString mesero = nombreMesero(*venta);
        if (!mesero.isEmpty()) {
            auto* m = new QLabel(u"Mesero: "_s + mesero, w);
            m->setProperty("role", u"muted"_s);
            textos->addWidget(m);
        }
    }
    fila->addLayout(textos, 1);
    fila->addWidget(botonEstatus(venta), 0, Qt::AlignTop);
    return w;
}

// Rebuilds the whole body in one of three forms: a progress bar while loading, a notice when there
// is no order, or the order's lines. The last two finish with agregarAcciones.
void MesaOcupadaModalSheet::render() {
    auto* col = static_cast<QVBoxLayout*>(cuerpo_->layout());
    while (QLayoutItem* item = col->takeAt(0)) {
        // deleteLater and not delete: render can run from a signal of one of these widgets, as
        // when elegirEstatus is started by the chip's menu, and that widget must survive until the
        // signal has returned.
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* l = item->layout()) delete l;
        delete item;
    }
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(10);
    // No action buttons exist in this state, so nothing can act on an order that is not yet read.
    if (cargando_) {
        auto* p = new QProgressBar(cuerpo_);
        p->setRange(0, 0);
        p->setTextVisible(false);
        p->setMaximumWidth(140);
        col->addStretch(1);
        col->addWidget(p, 0, Qt::AlignCenter);
        col->addStretch(1);
        return;
    }
    const std::optional<Venta> v = venta();
    col->addWidget(cabecera(v));
    if (!v) {
        auto* vacio = new QWidget(cuerpo_);
        auto* vc = new QVBoxLayout(vacio);
        vc->setContentsMargins(0, 16, 0, 16);
        vc->setSpacing(6);
        auto* icono = new UiIcono(AppGlyphs::coffee(), 40, vacio);
        icono->setColor(QColor::fromRgba(AppTheme::kHint));
        vc->addWidget(icono, 0, Qt::AlignHCenter);
        for (const QString& t : {u"No hay productos pendientes en esta mesa."_s, u"El pedido previo ya fue completado o cobrado."_s,
                                 u"Puedes marcar la mesa como libre con un toque."_s}) {
            auto* l = new QLabel(t, vacio);
            l->setAlignment(Qt::AlignCenter);
            l->setWordWrap(true);
            l->setProperty("role", t.startsWith(u"No hay"_s) ? u"title"_s : u"muted"_s);
            vc->addWidget(l);
        }
        auto* libre = boton(u"Marcar mesa como libre"_s, vacio, AppPalette::kEmerald500);
        connect(libre, &QPushButton::clicked, this, [this] { (void)marcarLibre(); });
        vc->addWidget(libre);
        col->addWidget(vacio);
        agregarAcciones(col, v);
        return;
    }
    col->addWidget(divisor(cuerpo_));
    bool primera = true;
    for (const DetalleVentaDraft& d : leida_->drafts) {
        if (!primera) col->addWidget(divisor(cuerpo_));
        primera = false;
        auto* fila = new QWidget(cuerpo_);
        auto* f = new QHBoxLayout(fila);
        f->setContentsMargins(0, 2, 0, 2);
        auto* izq = new QVBoxLayout;
        auto* nombre = new QLabel(d.nombreProducto, fila);
        UiEstilo::fuente(nombre, AppTokens::kTextBody, QFont::Bold);
        nombre->setWordWrap(true);
        izq->addWidget(nombre);
        QStringList partes;
        // Variant first, then the names of the options, blanks skipped: Grande with Sin hielo
        // gives "Grande, Sin hielo".
        if (d.nombreVariante && !d.nombreVariante->isEmpty()) partes << *d.nombreVariante;
        for (const QJsonObject& o : d.opciones)
            if (const QString n = o.value(u"nombre"_s).toString(); !n.isEmpty()) partes << n;
        if (!partes.isEmpty()) {
            auto* det = new QLabel(partes.join(u", "_s), fila);
            det->setProperty("role", u"muted"_s);
            det->setWordWrap(true);
            izq->addWidget(det);
        }
        f->addLayout(izq, 1);
        auto* der = new QVBoxLayout;
        auto* unidad = new QLabel(QString::number(d.cantidad) + u" × "_s + dos(d.precioUnitario), fila);
        unidad->setProperty("role", u"muted"_s);
        unidad->setAlignment(Qt::AlignRight);
        der->addWidget(unidad);
        // The line's subtotal is shown as stored, not worked out from quantity and price.
        auto* sub = new QLabel(dos(d.subtotal), fila);
        UiEstilo::fuente(sub, AppTokens::kTextBody, QFont::Bold);
        sub->setAlignment(Qt::AlignRight);
        der->addWidget(sub);
        f->addLayout(der);
        col->addWidget(fila);
    }
    agregarAcciones(col, v);
}

// Adds the totals and then the buttons that the sale's state and the role allow. lista and
// porCobrar never hold together, since one needs a paid sale and the other one pending payment.
// With no sale both are false, and what stays is adding products, cleaning a porLimpiar table, the
// release for non-waiters and closing.
void MesaOcupadaModalSheet::agregarAcciones(QVBoxLayout* col, const std::optional<Venta>& v) {
    const bool mesero = esMesero();
    const bool lista = pagadaYLista(v);
    const bool porCobrar = v && v->estadoVenta == EstadoVenta::pendientePago;
    if (v) {
        auto* totales = new QWidget(cuerpo_);
        auto* g = new QGridLayout(totales);
        g->setContentsMargins(0, 8, 0, 4);
        int r = 0;
        auto renglon = [&](const QString& a, const QString& b, bool fuerte) {
            auto* la = new QLabel(a, totales);
            auto* lb = new QLabel(b, totales);
            if (fuerte) {
                UiEstilo::fuente(la, AppTokens::kTextSubtitle, QFont::ExtraBold);
                UiEstilo::fuente(lb, AppTokens::kTextSubtitle, QFont::ExtraBold);
            }
            g->addWidget(la, r, 0);
            g->addWidget(lb, r, 1, Qt::AlignRight);
            ++r;
        };
        if (v->propina > 0) {
            renglon(u"Subtotal"_s, dos(v->subtotal), false);
            renglon(u"Propina del cliente"_s, u"+"_s + dos(v->propina), false);
        }
        // r follows the rows in use: with a tip the divider lands in row 2 and the total in row 3,
        // without one in rows 0 and 1.
        g->addWidget(divisor(totales), r++, 0, 1, 2);
        renglon(u"Total"_s, dos(v->total), true);
        col->addWidget(totales);
    }
    auto agregar = [&](QPushButton* b) { col->addWidget(b); };
    if (lista) {
        auto* b = boton(u"Limpiar Mesa"_s, cuerpo_, AppPalette::kEmerald500);
        connect(b, &QPushButton::clicked, this, [this, venta = *v] { (void)limpiarMesaPagada(venta); });
        agregar(b);
    }
    // Waiters do not get this button. It charges nothing itself: table and sale go back to the
    // page as a MesaAction.
    if (!lista && !mesero && porCobrar) {
        auto* b = boton(u"Cobrar"_s, cuerpo_, AppPalette::kEmerald500);
        connect(b, &QPushButton::clicked, this, [this, venta = *v] {
            MesaAction a{.mesa = mesa_, .venta = venta, .action = QString::fromLatin1(MesaAction::kCobrar)};
            cerrarYDevolver(QVariant::fromValue(a));
        });
        agregar(b);
    }
    {
        auto* b = boton(u"Agregar más productos"_s, cuerpo_, AppTheme::kPrimaryBlue);
        connect(b, &QPushButton::clicked, this, [this] {
            // With an order the action carries the sale and its lines; without one it names only
            // the table, and venta and items keep their defaults.
            MesaAction a{.mesa = mesa_, .action = QString::fromLatin1(MesaAction::kAgregarMas)};
            if (leida_) {
                a.venta = leida_->venta;
                a.items = leida_->drafts.values();
            }
            cerrarYDevolver(QVariant::fromValue(a));
        });
        agregar(b);
    }
    if (v) {
        auto* b = boton(u"Ver detalles"_s, cuerpo_);
        connect(b, &QPushButton::clicked, this, [this, id = v->idVenta] {
            // detalle_ is not a result, so the page stays open and mostrarResumenMesaOcupada
            // pushes the detail screen over it.
            detalle_ = id;
            finish(2);
        });
        agregar(b);
    }
    if (porCobrar) {
        auto* b = boton(v->propina > 0 ? u"Modificar propina (+"_s + dos(v->propina) + u")"_s : u"Agregar propina"_s,
                        cuerpo_);
        connect(b, &QPushButton::clicked, this, [this, venta = *v] { (void)propina(venta); });
        agregar(b);
        auto* imprimir = boton(u"Imprimir cuenta"_s, cuerpo_);
        connect(imprimir, &QPushButton::clicked, this, [this, venta = *v] { (void)imprimirCuenta(venta); });
        agregar(imprimir);
        auto* cambiar = boton(u"Cambiar de mesa"_s, cuerpo_);
        connect(cambiar, &QPushButton::clicked, this,
                [this, venta = *v] { (void)mesa_liberacion::mostrarDialogoTransferirPedido(this, c_, mesa_, venta); });
        agregar(cambiar);
    }
    // Left out when lista holds, because the clean button above already covers that table and also
    // detaches its sale.
    if (mesa_.estatus == MesaEstatus::porLimpiar && !lista) {
        auto* b = boton(u"Limpiar mesa (Disponible)"_s, cuerpo_, AppPalette::kEmerald500);
        connect(b, &QPushButton::clicked, this, [this] { (void)limpiarDisponible(); });
        agregar(b);
    }
    if (v) {
        auto* b = boton(u"Desasignar mesa"_s, cuerpo_);
        connect(b, &QPushButton::clicked, this,
                [this, venta = *v] { (void)mesa_liberacion::desasignarPedidoDeMesa(this, c_, mesa_, venta); });
        agregar(b);
    }
    // Waiters get no release with reasons, and a paid order that is ready has the simpler Limpiar
    // Mesa button instead.
    if (!mesero && !lista) {
        auto* b = boton(u"Liberar mesa (Motivos)"_s, cuerpo_, AppPalette::kAmber500);
        connect(b, &QPushButton::clicked, this,
                [this, v] { (void)mesa_liberacion::mostrarOpcionesLiberarMesa(this, c_, mesa_, v); });
        agregar(b);
    }
    auto* cerrarB = boton(u"Cerrar"_s, cuerpo_);
    cerrarB->setProperty("variant", u"text"_s);
    connect(cerrarB, &QPushButton::clicked, this, [this] { cerrar(); });
    agregar(cerrarB);
}

// Frees the table by moving the paid sale to no table, so no cancellation or refund is involved. A
// failure is logged and the sheet stays open.
QCoro::Task<> MesaOcupadaModalSheet::limpiarMesaPagada(Venta venta) {
    QPointer<MesaOcupadaModalSheet> self(this);
    const bool si = co_await DialogoConfirmacionMesa::preguntar(this, u"¿Limpiar mesa?"_s,
                                                                u"La mesa quedará libre y disponible para otros comensales."_s,
                                                                u"Volver"_s, u"Aceptar"_s, DialogoConfirmacionMesa::Tono::exito);
    if (!self || !si) co_return;
    try {
        co_await c_.get<PedidosProvider>().transferirVentaMesa(venta.idVenta, std::nullopt);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[MesaOcupadaModal] No se limpió la mesa: "_s + errorText(e);
        co_return;
    }
    if (self) cerrar();
}

// There is no sale to detach here, so the table is released directly by its id.
QCoro::Task<> MesaOcupadaModalSheet::marcarLibre() {
    QPointer<MesaOcupadaModalSheet> self(this);
    try {
        co_await c_.get<MesasProvider>().liberarMesa(mesa_.id);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[MesaOcupadaModal] No se liberó la mesa: "_s + errorText(e);
        co_return;
    }
    if (self) cerrar();
}

// Goes through cambiarEstatusMesa, as the chip's menu does, but reports success with a message and
// closes the sheet.
QCoro::Task<> MesaOcupadaModalSheet::limpiarDisponible() {
    QPointer<MesaOcupadaModalSheet> self(this);
    try {
        co_await c_.get<MesasProvider>().cambiarEstatusMesa(mesa_.id, MesaEstatus::libre);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[MesaOcupadaModal] No se limpió la mesa: "_s + errorText(e);
        co_return;
    }
    if (!self) co_return;
    FloatingMessages::success(u"Mesa "_s + mesa_.nombre + u" limpia y disponible."_s);
    cerrar();
}

// The sale that comes back serves only as a sign to reload: totals and lines are then read again.
// With none back the view stays as it is.
QCoro::Task<> MesaOcupadaModalSheet::propina(Venta venta) {
    QPointer<MesaOcupadaModalSheet> self(this);
    const std::optional<Venta> nueva = co_await ModalPropinaMesa::show(this, c_, venta);
    if (self && nueva) co_await recargarVenta();
}

// The bill is printed from the copy of the sale passed in, not from leida_.
QCoro::Task<> MesaOcupadaModalSheet::imprimirCuenta(Venta venta) {
    QWidget* pantalla = window();
    cerrar();
    co_await c_.get<PrintersProvider>().printCashierTicket(pantalla, venta, std::nullopt, true);
}
