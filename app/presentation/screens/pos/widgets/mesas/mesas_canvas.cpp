/*
 * Paints the floor plan and turns mouse, wheel and touch input into changes of the view or of the
 * pieces on it. The pieces stay in the provider's state, read afresh for each paint and hit test;
 * the canvas keeps only the view, the selection and the gesture in progress. A press picks the
 * gesture, moves apply it to the provider's local copy, and the release saves it. After
 * construction the view changes through setVista(), which keeps it within limits and, in waiter
 * mode, has it saved for the area.
 */
#include "presentation/screens/pos/widgets/mesas/mesas_canvas.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWheelEvent>
#include <QtGui/QTouchEvent>
#include <QtGui/QNativeGestureEvent>
#include <QtCore/QLineF>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pos/widgets/mesas/ocupacion_mesa.h"
#include "presentation/screens/pos/widgets/mesas/tareas_plano.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kPlano = MesasProvider::kPlano;
constexpr double kRejilla = 45;
// Both margins are in plan units, so they grow on screen with the zoom: 200 units are 400 pixels
// at scale 2.
constexpr double kMargenEdicion = 1000;
constexpr double kMargenMesero = 200;
constexpr double kAsa = 32;       // resize handle, drawn
constexpr double kAsaToque = 52;  // its touch area, 20 beyond the corner on each side
constexpr double kUmbral = 4;     // pixels before a press becomes a drag
const QString kNoGuardado = QStringLiteral("[MesasCanvas] No se guardó el plano: ");

QColor conAlfa(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}

QColor colorEstado(EstadoMostradoMesa e) {
    switch (e) {
    case EstadoMostradoMesa::ocupada: return QColor::fromRgba(AppPalette::kRed500);
    case EstadoMostradoMesa::porLimpiar: return QColor::fromRgba(AppPalette::kAmber500);
    case EstadoMostradoMesa::libre: break;
    }
    return QColor::fromRgba(AppPalette::kEmerald500);
}

QColor colorSeccion(const QString& hex) {
    const QColor c(hex);
    // Text that is not a colour, the empty string included, falls back to the blue.
    return c.isValid() ? c : QColor::fromRgb(AppTheme::kBrightBlue);
}

QRectF caja(const Mesa& m) { return {m.posX, m.posY, m.ancho, m.alto}; }
QRectF caja(const SeccionArea& s) { return {s.posX, s.posY, s.ancho, s.alto}; }
QRectF toqueAsa(const SeccionArea& s) {
    // For a section whose corner is at (500, 400) the area runs from (468, 368) to (520, 420). Its
    // centre, where the handle is drawn, lies 6 units inside the corner.
    const QPointF esquina(s.posX + s.ancho, s.posY + s.alto);
    return {esquina.x() + 20 - kAsaToque, esquina.y() + 20 - kAsaToque, kAsaToque, kAsaToque};
}

QFont fuente(const QFont& base, int px, QFont::Weight peso) {
    QFont f = base;
    // The size is in plan units, since the painter already carries the view's transform: 16 shows
    // as 32 pixels at scale 2.
    f.setPixelSize(px);
    f.setWeight(peso);
    return f;
}

void pintarCandado(QPainter& p, const QRectF& r, const QColor& c) {
    p.save();
    p.setPen(QPen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    const QRectF cuerpo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.45, r.width() * 0.7, r.height() * 0.5);
    // QPainter counts angles in sixteenths of a degree, anticlockwise from the right, so this is
    // the upper half of the ellipse: the shackle, whose ends the body then covers.
    p.drawArc(QRectF(r.left() + r.width() * 0.28, r.top(), r.width() * 0.44, r.height() * 0.7), 0, 180 * 16);
    p.setBrush(c);
    p.drawRoundedRect(cuerpo, 2, 2);
    p.restore();
}

void pintarSeccion(QPainter& p, const SeccionArea& s, bool edicion, bool seleccionada, const QFont& base) {
    const QColor c = colorSeccion(s.colorHex);
    const QRectF r = caja(s);
    p.setPen(QPen(conAlfa(c, 0.40), 2));
    p.setBrush(conAlfa(c, 0.08));
    p.drawRoundedRect(r, 16, 16);
    QFont f = fuente(base, 15, QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(f);
    p.setPen(conAlfa(c, 0.35));
    p.drawText(r.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, s.nombre.toUpper());
    // What follows is for editing only. A locked section shows the padlock and never the handle,
    // in step with asaEn(), which refuses to resize it.
    if (!edicion) return;
    if (s.bloqueado) pintarCandado(p, QRectF(r.right() - 24, r.top() + 8, 16, 16), conAlfa(c, 0.5));
    if (seleccionada && !s.bloqueado) {
        // The handle is centred in its touch area, so what is drawn and what responds cannot drift
        // apart.
        const QRectF t = toqueAsa(s);
        const QRectF asa(t.center().x() - kAsa / 2, t.center().y() - kAsa / 2, kAsa, kAsa);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 30));
        p.drawEllipse(asa.translated(0, 2));
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(c);
        p.drawEllipse(asa);
        // The expand mark: a diagonal with two heads.
        const QPointF a = asa.center() + QPointF(-5, -5), b = asa.center() + QPointF(5, 5);
        p.drawLine(a, b);
        p.drawLine(a, a + QPointF(4, 0));
        p.drawLine(a, a + QPointF(0, 4));
        p.drawLine(b, b - QPointF(4, 0));
        p.drawLine(b, b - QPointF(0, 4));
    }
}

void pintarMesa(QPainter& p, const Mesa& m, const ResumenMesa& r, const QFont& base) {
    const QColor c = colorEstado(r.estado);
    const QRectF rect = caja(m);
    auto forma = [&](const QRectF& x) {
        if (m.forma == MesaForma::redonda) p.drawEllipse(x);
        else p.drawRoundedRect(x, 12, 12);
    };
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 13));
    forma(rect.translated(0, 2).adjusted(-1, -1, 1, 1));
    // An opaque base first; without it the section's colour and name underneath would show through
    // the 15 % tint.
    p.setBrush(Qt::white);
    forma(rect);
    p.setBrush(conAlfa(c, 0.15));
    p.setPen(QPen(c, 2.5));
    forma(rect);

    const QRectF dentro = rect.adjusted(6, 4, -6, -4);
    p.setPen(c);
    // A free table has only its name, which may wrap over several lines. The other states stack
    // single lines, so there the name is cut with an ellipsis instead.
    if (r.estado == EstadoMostradoMesa::libre) {
        p.setFont(fuente(base, 16, QFont::ExtraBold));
        p.drawText(dentro, Qt::AlignCenter | Qt::TextWordWrap, m.nombre);
        return;
    }
    const QFont fNombre = fuente(base, 13, QFont::ExtraBold);
    const QString nombre = QFontMetrics(fNombre).elidedText(m.nombre, Qt::ElideRight, int(dentro.width()));
    // Three parallel lists, one entry per line of text. They must grow together, because the
    // drawing loop uses one index for all of them.
    QStringList lineas{nombre};
    QList<QFont> fuentes{fNombre};
    QList<QColor> colores{c};
    if (r.estado == EstadoMostradoMesa::porLimpiar) {
        lineas << AppIcons::refresh() << u"Por limpiar"_s;
        fuentes << fuente(base, 14, QFont::Normal) << fuente(base, 10, QFont::Bold);
        colores << c << c;
    } else if (r.monto) {
        // The amount is rounded to a whole number, halves away from zero, so 149.5 shows as 150. A
        // missing count reads as 0; a table without an amount shows just its name.
        lineas << u"$"_s + Formato::entero(std::llround(*r.monto))
               << QString::number(r.unidades.value_or(0)) + u" ítems"_s;
        fuentes << fuente(base, 14, QFont::Black) << fuente(base, 10, QFont::Normal);
        colores << c << conAlfa(c, 0.7);
    }
    double alto = 0;
    for (const QFont& f : fuentes) alto += QFontMetricsF(f).height();
    // The gaps of 2 lie between the lines, one fewer than there are lines. Heights of 16, 18 and
    // 13 make 47 + 4 = 51, so the stack starts 25.5 above the centre.
    alto += 2 * (lineas.size() - 1);
    double y = dentro.center().y() - alto / 2;
    for (int i = 0; i < lineas.size(); ++i) {
        const double h = QFontMetricsF(fuentes[i]).height();
        p.setFont(fuentes[i]);
        p.setPen(colores[i]);
        p.drawText(QRectF(dentro.left(), y, dentro.width(), h), Qt::AlignCenter, lineas[i]);
        y += h + 2;
    }
}

}  // namespace

MesasCanvas::MesasCanvas(MesasProvider& mesas, PedidosProvider& pedidos, CartProvider& cart, Acciones acciones,
                         QWidget* parent)
    : QWidget(parent), mesas_(mesas), pedidos_(pedidos), cart_(cart), acciones_(std::move(acciones)) {
    setObjectName(u"MesasCanvas"_s);
    // Moves must arrive with no button held as well, for the resize cursor over a handle.
    setMouseTracking(true);
    setMinimumSize(200, 200);
    // Qt no longer clears the background before painting, so paintEvent() has to cover the whole
    // widget, as its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);

    centrar_ = new UiBotonRedondo(AppGlyphs::locate(), u"Centrar vista en las mesas"_s, 44, this);
    centrar_->setToolTip(u"Centrar vista en las mesas"_s);
    centrar_->setObjectName(u"centrarVistaMesas"_s);
    connect(centrar_, &QPushButton::clicked, this,
            [this] { centrarVistaEnContenido(mesas_.state().mesasDelArea(), mesas_.state().seccionesDelArea()); });

    auto* seccion = new UiBoton(u"Agregar Sector"_s, UiEstilo::Variante::primary, this);
    seccion->setIcono(AppGlyphs::square());
    seccion->setTamano(UiEstilo::Tamano::small);
    seccion->setMinimumHeight(44);
    UiEstilo::elevar(seccion, 2);
    agregarSeccion_ = seccion;
    connect(agregarSeccion_, &QPushButton::clicked, this, [this] {
        // The action may have been left empty, and calling an empty std::function throws. The
        // position is worked out at the click, from the view of that moment.
        if (acciones_.agregarSeccion) acciones_.agregarSeccion(centroDeVistaEnPlano());
    });
    auto* mesa = new UiBoton(u"Agregar Mesa"_s, UiEstilo::Variante::primary, this);
    mesa->setIcono(AppGlyphs::plus());
    mesa->setTamano(UiEstilo::Tamano::small);
    mesa->setMinimumHeight(44);
    UiEstilo::elevar(mesa, 2);
    agregarMesa_ = mesa;
    connect(agregarMesa_, &QPushButton::clicked, this, [this] {
        if (acciones_.agregarMesa) acciones_.agregarMesa(centroDeVistaEnPlano());
    });

    connect(&mesas_, &MesasProvider::changed, this, &MesasCanvas::sincronizar);
    // Sales and the cart alter only how tables look, not where they are, so a repaint is enough
    // and the view is left alone.
    connect(&pedidos_, &PedidosProvider::changed, this, qOverload<>(&QWidget::update));
    connect(&cart_, &CartProvider::changed, this, qOverload<>(&QWidget::update));

    // The saved view is put in directly because the widget does not have its laid-out size yet,
    // and setVista() needs that size for its limits. The timers started by sincronizar() set the
    // view again through setVista().
    const MesasState& s = mesas_.state();
    if (s.idAreaSeleccionada)
        if (const auto t = mesas_.getSavedTransform(*s.idAreaSeleccionada)) vista_ = *t;
    sincronizar();
}

double MesasCanvas::escala() const { return std::max(std::abs(vista_.m11()), std::abs(vista_.m22())); }
double MesasCanvas::margen() const { return mesas_.state().isAdminMode ? kMargenEdicion : kMargenMesero; }

QPointF MesasCanvas::centroDeVistaEnPlano() const { return aPlano(QPointF(width() / 2.0, height() / 2.0)); }

void MesasCanvas::setVista(const QTransform& v) {
    // Only the scale and the translation of the given view survive; the matrix is rebuilt from
    // them. Limiting the scale here does not correct the translation, so a caller zooming about a
    // point must limit its scale beforehand.
    const double s = std::clamp(std::max(std::abs(v.m11()), std::abs(v.m22())), kZoomMin, kZoomMax);
    auto limitar = [&](double t, double lado) {
        // The view may leave the plan by at most the margin on each side.
        const double m = margen();
        // With a plan of 5000, a margin of 200, scale 1 and a widget 1000 wide, the offset may run
        // from -4200 to 200.
        const double lo = lado - (kPlano + m) * s;
        const double hi = m * s;
        // The limits cross when the plan and its margins are smaller than the widget. At scale 0.3
        // and 2000 wide they are 440 and 60, so the offset becomes 250 and the 1500 pixel plan is
        // centred.
        return lo > hi ? (lo + hi) / 2 : std::clamp(t, lo, hi);
    };
    const QTransform nueva(s, 0, 0, s, limitar(v.dx(), width()), limitar(v.dy(), height()));
    // An equal view also leaves centrado_ as it is, so setting the same view again does not end
    // the recentring on resize.
    if (nueva == vista_) return;
    // Any real change of view cancels the pending recentring; centrarVistaEnContenido() sets it
    // again after its own call.
    centrado_.reset();
    vista_ = nueva;
    alCambiarVista();
    update();
}

void MesasCanvas::alCambiarVista() {
    const MesasState& s = mesas_.state();
    // Only waiter mode stores its view, so moving around while editing does not replace the one
    // waiters return to.
    if (!s.isAdminMode && s.idAreaSeleccionada) mesas_.saveTransform(*s.idAreaSeleccionada, vista_);
}

void MesasCanvas::centrarVistaEnContenido(const QList<Mesa>& mesas, const QList<SeccionArea>& secciones) {
    double cx = MesasProvider::kCentro, cy = MesasProvider::kCentro;
    if (!mesas.isEmpty() || !secciones.isEmpty()) {
        // Starting values beyond any real coordinate, so the first piece replaces all four. The
        // check above ensures there is at least one.
        double minX = 1e12, minY = 1e12, maxX = -1e12, maxY = -1e12;
        auto sumar = [&](const QRectF& r) {
            minX = std::min(minX, r.left());
            minY = std::min(minY, r.top());
            maxX = std::max(maxX, r.right());
            maxY = std::max(maxY, r.bottom());
        };
        for (const Mesa& m : mesas) sumar(caja(m));
        for (const SeccionArea& x : secciones) sumar(caja(x));
        cx = (minX + maxX) / 2;
        cy = (minY + maxY) / 2;
    }
    // With a widget 1000 wide and content centred at 2500 the offset is 500 - 2500 = -2000.
    // Content near the edge of the plan may end up off centre, since setVista() still applies its
    // limits.
    setVista(QTransform(1, 0, 0, 1, width() / 2.0 - cx, height() / 2.0 - cy));
    // This must come after setVista(), which clears it.
    centrado_ = std::make_pair(mesas, secciones);
}

void MesasCanvas::sincronizar() {
    const MesasState& s = mesas_.state();
    const QList<Mesa> mesas = s.mesasDelArea();
    const QList<SeccionArea> secciones = s.seccionesDelArea();
    QPointer<MesasCanvas> self(this);
    // Runs on the first call and when the area changes; other changes of the provider leave the
    // view where it is.
    if (!visto_ || s.idAreaSeleccionada != ultimaArea_) {
        ultimaArea_ = s.idAreaSeleccionada;
        if (ultimaArea_) {
            const std::optional<QTransform> guardada = mesas_.getSavedTransform(*ultimaArea_);
            // Put off to the next turn of the event loop, when a pending layout has had a chance
            // to give the widget its size. With this as context, the call is dropped if the canvas
            // is destroyed first.
            QTimer::singleShot(0, this, [this, guardada, mesas, secciones] {
                if (guardada) setVista(*guardada);
                else centrarVistaEnContenido(mesas, secciones);
            });
        }
    }
    if (!visto_ || s.isAdminMode != ultimoModo_) {
        ultimoModo_ = s.isAdminMode;
        // On the first call this is queued after the area's timer and so has the last word.
        // Entering edit mode centres on the content; going back to waiter mode restores the area's
        // saved view if there is one, read when the timer fires.
        QTimer::singleShot(0, this, [this, mesas, secciones, admin = s.isAdminMode, area = s.idAreaSeleccionada] {
            if (!admin && area)
                if (const auto t = mesas_.getSavedTransform(*area)) {
                    setVista(*t);
                    return;
                }
            centrarVistaEnContenido(mesas, secciones);
        });
    }
    visto_ = true;
    colocarBotones();
    update();
}

void MesasCanvas::colocarBotones() {
    const bool edicion = mesas_.state().isAdminMode;
    centrar_->move(width() - 16 - centrar_->width(), 16);
    agregarSeccion_->setVisible(edicion);
    agregarMesa_->setVisible(edicion);
    if (!edicion) return;
    // Sizes come before positions, as the buttons are placed from right to left by their widths.
    // In a canvas 1000 wide, a table button of 140 starts at 836 and the section button ends at
    // 824.
    agregarMesa_->adjustSize();
    agregarSeccion_->adjustSize();
    const int y = height() - 24 - agregarMesa_->height();
    agregarMesa_->move(width() - 24 - agregarMesa_->width(), y);
    agregarSeccion_->move(agregarMesa_->x() - 12 - agregarSeccion_->width(), y);
}

void MesasCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    colocarBotones();
    if (centrado_) {
        // A copy, because setVista() clears centrado_ while the lists are still in use.
        const auto piezas = *centrado_;
        centrarVistaEnContenido(piezas.first, piezas.second);
    }
}

std::optional<Mesa> MesasCanvas::mesaEn(QPointF p) const {
    const QList<Mesa> mesas = mesas_.state().mesasDelArea();
    // Backwards, because later tables are painted over earlier ones: where two overlap, the one on
    // top is found.
    for (auto it = mesas.crbegin(); it != mesas.crend(); ++it)
        if (caja(*it).contains(p)) return *it;
    return std::nullopt;
}

std::optional<SeccionArea> MesasCanvas::seccionEn(QPointF p) const {
    const QList<SeccionArea> secciones = mesas_.state().seccionesDelArea();
    for (auto it = secciones.crbegin(); it != secciones.crend(); ++it)
        if (caja(*it).contains(p)) return *it;
    return std::nullopt;
}

std::optional<SeccionArea> MesasCanvas::asaEn(QPointF p) const {
    if (!mesas_.state().isAdminMode) return std::nullopt;
    // The conditions match those for drawing the handle, so an invisible one cannot be grabbed.
    for (const SeccionArea& s : mesas_.state().seccionesDelArea())
        if (seleccionadas_.contains(s.id) && !s.bloqueado && toqueAsa(s).contains(p)) return s;
    return std::nullopt;
}

void MesasCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Filled in widget coordinates, before the view's transform is set, so the area around the
    // plan is covered too.
    p.fillRect(rect(), QColor::fromRgba(AppPalette::kSlate200));
    const MesasState& s = mesas_.state();
    p.setTransform(vista_);
    // Width 0 is a cosmetic pen: the line stays one pixel wide at any zoom.
    p.setPen(QPen(QColor::fromRgba(AppPalette::kSlate300), 0));
    p.setBrush(QColor::fromRgba(AppPalette::kSlate50));
    p.drawRect(QRectF(0, 0, kPlano, kPlano));
    if (s.isAdminMode) {
        // Only the lines inside the visible part of the plan.
        const QRectF visible = vista_.inverted().mapRect(QRectF(rect())).intersected(QRectF(0, 0, kPlano, kPlano));
        p.setPen(QPen(QColor(0, 0, 0, 10), 0));
        // Starts at the grid line at or before the visible edge, so the grid stays fixed to the
        // plan while panning: an edge at 100 gives 90, 135, 180 and so on.
        for (double x = std::floor(visible.left() / kRejilla) * kRejilla; x < visible.right(); x += kRejilla)
            p.drawLine(QPointF(x, visible.top()), QPointF(x, visible.bottom()));
        for (double y = std::floor(visible.top() / kRejilla) * kRejilla; y < visible.bottom(); y += kRejilla)
            p.drawLine(QPointF(visible.left(), y), QPointF(visible.right(), y));
    }
    // Sections go below the tables; the hit tests in mousePressEvent() look for tables first to
    // agree with this.
    for (const SeccionArea& x : s.seccionesDelArea())
        pintarSeccion(p, x, s.isAdminMode, seleccionadas_.contains(x.id), font());
    const CarritoEnMesa carrito{cart_.state().mesaId, cart_.total(), cart_.count()};
    for (const Mesa& m : s.mesasDelArea()) pintarMesa(p, m, ocupacion_mesa::resumen(m, pedidos_.ventas(), carrito), font());
}

void MesasCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF plano = aPlano(event->position());
    const bool edicion = mesas_.state().isAdminMode;
    if (event->button() == Qt::RightButton) {
        if (!edicion) return;
        if (const auto m = mesaEn(plano)) {
            if (acciones_.opcionesMesa) acciones_.opcionesMesa(*m);
        } else if (const auto x = seccionEn(plano)) {
            if (acciones_.opcionesSeccion) acciones_.opcionesSeccion(*x);
        }
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // inicio_ stays put for the drag threshold, while ultimo_ moves along to give the step between
    // two events.
    inicio_ = ultimo_ = event->position();
    movido_ = false;
    idGesto_.clear();
    // Panning is the default. In waiter mode a press on a table also pans and merely remembers the
    // id; the release decides whether it was a tap.
    gesto_ = Gesto::panear;
    if (edicion) {
        // The handle is tried first because it reaches past its section and may lie over a table.
        if (const auto a = asaEn(plano)) {
            gesto_ = Gesto::redimensionar;
            idGesto_ = a->id;
        } else if (const auto m = mesaEn(plano)) {
            gesto_ = Gesto::moverMesa;
            idGesto_ = m->id;
        } else if (const auto x = seccionEn(plano)) {
            idGesto_ = x->id;  // a locked one is selected by a tap and pans when dragged
            if (!x->bloqueado) gesto_ = Gesto::moverSeccion;
        }
    } else if (const auto m = mesaEn(plano)) {
        idGesto_ = m->id;
    }
}

void MesasCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (gesto_ == Gesto::ninguno) {
        setCursor(asaEn(aPlano(pos)) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
        return;
    }
    // Horizontal and vertical distance are added: 3 and 2 make 5 and start a drag, exactly 4 does
    // not. Once set it holds until the next press, even if the pointer comes back.
    if (!movido_ && (pos - inicio_).manhattanLength() > kUmbral) movido_ = true;
    // Resizing follows from the first pixel. For the others ultimo_ has not moved yet, so the
    // first step past the threshold includes the distance held back.
    if (!movido_ && gesto_ != Gesto::redimensionar) return;
    const QPointF d = pos - ultimo_;
    ultimo_ = pos;
    // Pieces move in plan units: 30 pixels at scale 1.5 are 20 units. Panning needs no division,
    // as its translation is applied after the scale.
    const double s = escala();
    switch (gesto_) {
    case Gesto::panear: setVista(vista_ * QTransform::fromTranslate(d.x(), d.y())); break;
    case Gesto::moverMesa: mesas_.moveMesaLocally(idGesto_, d.x() / s, d.y() / s); break;
    case Gesto::moverSeccion: mesas_.moveSeccionLocally(idGesto_, d.x() / s, d.y() / s); break;
    case Gesto::redimensionar: mesas_.resizeSeccionLocally(idGesto_, d.x() / s, d.y() / s); break;
    case Gesto::ninguno: break;
    }
}

void MesasCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || gesto_ == Gesto::ninguno) return;
    // The gesture is ended before anything is called, so code reached from the saves or actions
    // below no longer sees a drag.
    const Gesto gesto = std::exchange(gesto_, Gesto::ninguno);
    const QString id = idGesto_;
    const bool edicion = mesas_.state().isAdminMode;
    switch (gesto) {
    case Gesto::panear:
        if (movido_ || id.isEmpty()) break;
        // In edit mode only a locked section gets here with an id, and a tap toggles its
        // selection: remove() returns false when the id was not in the set.
        if (edicion) {
            if (!seleccionadas_.remove(id)) seleccionadas_.insert(id);
            update();
        } else if (const auto m = mesas_.state().mesa(id)) {
            if (acciones_.mesaTocada) acciones_.mesaTocada(*m);
        }
        break;
    case Gesto::moverMesa:
        // The moves changed only the local copy; it is written once, on release. A tap on a table
        // while editing does nothing.
        if (movido_) (void)tareas_plano::sinAviso(mesas_.saveCurrentMesaPosition(id), kNoGuardado);
        break;
    case Gesto::moverSeccion:
        if (movido_) (void)tareas_plano::sinAviso(mesas_.saveCurrentSeccionLayout(id), kNoGuardado);
        else {
            if (!seleccionadas_.remove(id)) seleccionadas_.insert(id);
            update();
        }
        break;
    // Saved without looking at movido_, because a resize below the threshold has already been
    // applied.
    case Gesto::redimensionar: (void)tareas_plano::sinAviso(mesas_.saveCurrentSeccionLayout(id), kNoGuardado); break;
    case Gesto::ninguno: break;
    }
}

void MesasCanvas::zoomAlrededor(QPointF punto, double factor) {
    // Written as a negation so that NaN is turned away along with zero and negative factors.
    if (!(factor > 0) || !std::isfinite(factor)) return;
    // Limited before the offset is worked out, or the point would slip at the ends of the range:
    // 1.8 times 1.5 is 2.7 and becomes 2.
    const double s = std::clamp(escala() * factor, kZoomMin, kZoomMax);
    // Taken from the old view. If pixel 300 shows plan point 300, going to scale 2 gives an offset
    // of 300 - 600 = -300, which puts that point at 300 again. Near the margins setVista() may
    // still shift it.
    const QPointF plano = aPlano(punto);
    // The plan point under the pointer stays under it.
    setVista(QTransform(s, 0, 0, s, punto.x() - plano.x() * s, punto.y() - plano.y() * s));
}

void MesasCanvas::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch of 120 gives about 1.20. The power makes equal turns up and down cancel
    // out, and a purely horizontal turn gives 1, which changes nothing.
    zoomAlrededor(event->position(), std::pow(1.0015, event->angleDelta().y()));
    event->accept();
}

bool MesasCanvas::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::NativeGesture: {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        if (g->gestureType() != Qt::ZoomNativeGesture) break;
        // The value is the change since the previous event, so 0.05 enlarges by 5 %.
        zoomAlrededor(g->position(), 1.0 + g->value());
        e->accept();
        return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* t = static_cast<QTouchEvent*>(e);
        const QList<QEventPoint>& puntos = t->points();
        // Anything but two fingers in motion ends the pinch, so the next one starts with a new
        // distance. Three or more fingers are accepted and have no effect.
        if (e->type() == QEvent::TouchEnd || e->type() == QEvent::TouchCancel || puntos.size() != 2) {
            separacion_.reset();
            // One finger is left to the mouse events the platform makes of it.
            if (puntos.size() < 2) break;
            e->accept();
            return true;
        }
        // A piece being dragged keeps its drag (it is written on release); a pan
        // gives way to the pinch.
        if (arrastrando()) {
            e->accept();
            return true;
        }
        // With no gesture left, the mouse release that may follow the pinch is not taken for a
        // tap.
        gesto_ = Gesto::ninguno;
        const QPointF a = puntos[0].position(), b = puntos[1].position();
        const double d = QLineF(a, b).length();
        // The first step only records the distance. After that each step zooms by the ratio to the
        // one before, about the midpoint: from 100 to 110 pixels is a factor of 1.1.
        if (separacion_ && *separacion_ > 0 && d > 0) zoomAlrededor((a + b) / 2, d / *separacion_);
        separacion_ = d;
        e->accept();
        return true;
    }
    default:
        break;
    }
    return QWidget::event(e);
}
