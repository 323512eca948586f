/*
 * Draws the sales metrics page from the state held by the dashboard provider: an earnings chart
 * over a chosen range, plus the figures and best-selling products of one month. Buttons ask the
 * provider to load, its changed signal calls render, and render discards the old content and
 * builds it again from that state. The chart widget is created once and moved from one build to
 * the next, so it has to leave the old content before that is deleted. Column count and month
 * index are settled in render before the builders read them. Opening the product report is left to
 * a callback given by the caller.
 */
#include "presentation/screens/reportes/reportes_screen.h"

#include <QtCore/QTimer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/reportes/grafica_ganancias_interactiva.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estado_vacio.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

// Each id goes to the provider, is compared with the range in its state, and ends the button's
// object name, as in "rango_1w". An id added here also needs a case in subtituloRango, or its
// subtitle reads "Historial completo".
const QList<std::pair<QString, QString>> kRangos{
    {u"1d"_s, u"1 día"_s}, {u"1w"_s, u"1 semana"_s}, {u"1m"_s, u"1 mes"_s}, {u"1y"_s, u"1 año"_s}, {u"all"_s, u"Todo"_s}};

QLabel* texto(const QString& t, UiEstilo::Rol rol, QWidget* parent, bool ajustar = false) {
    auto* l = new UiTexto(t, rol, parent);
    l->setWordWrap(ajustar);
    return l;
}

// A heading or a figure in bold at a size, in the text's colour.
QLabel* cifra(const QString& t, int px, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    UiEstilo::fuente(l, px, QFont::ExtraBold);
    return l;
}

// The parent may be null: tarjetaGrafica and topProductos pass none, and the layout that receives
// the card adopts it.
QFrame* tarjeta(QWidget* parent, const QString& nombre) {
    auto* w = new QFrame(parent);
    w->setObjectName(nombre);
    UiEstilo::propiedad(w, "card", true);
    return w;
}

QWidget* progreso(QWidget* parent) {
    auto* caja = new QWidget(parent);
    auto* v = new QVBoxLayout(caja);
    auto* barra = new QProgressBar(caja);
    barra->setObjectName(u"progresoReportes"_s);
    // An empty range puts QProgressBar in its busy state, moving without a percentage, since the
    // progress of a load is not known here.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setFixedSize(120, 6);
    v->addStretch();
    v->addWidget(barra, 0, Qt::AlignHCenter);
    v->addStretch();
    return caja;
}

}  // namespace

// Months count from 1, so 1 gives "Enero" and 12 "Diciembre". Anything outside, such as 0 or 13,
// gives an empty string instead of reading past the list.
QString ReportesScreen::nombreMes(int mes) {
    static const QStringList nombres{u"Enero"_s,  u"Febrero"_s, u"Marzo"_s,      u"Abril"_s,   u"Mayo"_s,      u"Junio"_s,
                                     u"Julio"_s,  u"Agosto"_s,  u"Septiembre"_s, u"Octubre"_s, u"Noviembre"_s, u"Diciembre"_s};
    return mes >= 1 && mes <= 12 ? nombres.at(mes - 1) : QString();
}

// "all" has no case of its own: it falls through to the last line, and so does any unknown id.
QString ReportesScreen::subtituloRango(const QString& rango) {
    if (rango == u"1d"_s) return u"Últimas 24 horas"_s;
    if (rango == u"1w"_s) return u"Últimos 7 días"_s;
    if (rango == u"1m"_s) return u"Últimos 30 días"_s;
    if (rango == u"1y"_s) return u"Último año"_s;
    return u"Historial completo"_s;
}

// With no sales the average is 0, which avoids a division by zero. The division is in floating
// point, so 1000 over 3 sales gives 333.33 and not 333.
double ReportesScreen::ticketPromedio(double ingresoBruto, int totalVentas) {
    return totalVentas < 1 ? 0.0 : ingresoBruto / totalVentas;
}

// Rounds before formatting, so the compact formatter receives the rounded amount. The average
// ticket does not pass through here; it uses Formato::dinero directly.
QString ReportesScreen::pesosEnteros(double monto) {
    const double r = Money::roundPesos(monto);
    return Formato::dineroCompacto(r);
}

// The provider is held by reference and must outlive the page. The callback may be empty, so both
// buttons that use it test it first.
ReportesScreen::ReportesScreen(DashboardProvider& tablero, std::function<void(QWidget*)> abrirReporte, QWidget* parent)
    : QWidget(parent), tablero_(tablero), abrirReporte_(std::move(abrirReporte)) {
    setObjectName(u"ReportesScreen"_s);
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground, true);
    UiEstilo::pagina(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* barra = new QWidget(this);
    barra->setObjectName(u"barraReportes"_s);
    barra->setAttribute(Qt::WA_StyledBackground, true);
    UiEstilo::propiedad(barra, "appBar", true);
    auto* hb = new QHBoxLayout(barra);
    hb->setContentsMargins(10, 10, 10, 10);
    auto* atras = new IconBtn(AppGlyphs::back(), u"Volver"_s, 40, barra);
    atras->setObjectName(u"botonAtrasReportes"_s);
    connect(atras, &QAbstractButton::clicked, this, [this] {
        // With no navigator registered the click does nothing.
        if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
    });
    hb->addWidget(atras);
    hb->addWidget(texto(u"Reportes y Métricas"_s, UiEstilo::Rol::title, barra), 1);
    auto* reporte = new IconBtn(AppGlyphs::file(), u"Reporte de Productos y Socios"_s, 40, barra);
    reporte->setObjectName(u"botonReporteProductos"_s);
    connect(reporte, &QAbstractButton::clicked, this, [this] {
        if (abrirReporte_) abrirReporte_(this);
    });
    hb->addWidget(reporte);
    auto* refrescar = new IconBtn(AppGlyphs::refresh(), u"Actualizar métricas"_s, 40, barra);
    refrescar->setObjectName(u"botonActualizarMetricas"_s);
    connect(refrescar, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        // The true forces a new load, unlike the call made when the page opens, which accepts
        // metrics already held.
        tablero_.cargarMetricas(true);
    });
    hb->addWidget(refrescar);
    raiz->addWidget(barra);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The canvas takes the width of the viewport, and with the horizontal bar off the width limit
    // is left to ajustarAncho.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lienzo = new QWidget(scroll);
    lienzo->setObjectName(u"lienzoReportes"_s);
    cuerpo_ = new QVBoxLayout(lienzo);
    cuerpo_->setContentsMargins(16, 16, 16, 24);
    scroll->setWidget(lienzo);
    raiz->addWidget(scroll, 1);

    // Created once and owned by the page. It stays hidden until tarjetaGrafica has points to show
    // and borrows it for its area.
    grafica_ = new GraficaGananciasInteractiva(this);
    grafica_->hide();

    // Any change in the provider rebuilds the whole content, whether it concerns the month figures
    // or just the chart. Connected before the first loads are started, so their changes are not
    // missed.
    connect(&tablero_, &DashboardProvider::changed, this, &ReportesScreen::render);
    QPointer<ReportesScreen> self(this);
    // After the first frame: the held metrics are reused, the chart starts at 24 hours.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->tablero_.cargarMetricas();
        self->tablero_.cargarDatosGrafica(u"1d"_s);
    });
    // Shows whatever the provider already holds, without waiting for the loads queued above.
    render();
}

void ReportesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Crossing the breakpoint changes the arrangement of the cards and needs a rebuild. Any other
    // resize just adjusts the width, which is much cheaper while a window is being dragged.
    if (Breakpoints::isWide(width()) != dosColumnas_) render();
    else ajustarAncho();
}

void ReportesScreen::ajustarAncho() {
    // The content fills the page up to 1,100 (two columns) or 800 (one), centred.
    if (centro_) centro_->setFixedWidth(std::max(0, std::min(width() - 32, dosColumnas_ ? 1100 : 800)));
}

// Order matters here: fix the month index, set the column count, rescue the chart, drop the old
// content, then build the new one.
void ReportesScreen::render() {
    const DashboardState& s = tablero_.state();
    if (!s.metricas.isEmpty()) {
        // The first time metrics arrive, the last entry of the list is chosen. With 12 months the
        // index is 11; if a reload then brings 3, the check below moves it to 2.
        if (!indiceMes_) indiceMes_ = int(s.metricas.size()) - 1;
        // A forced reload may bring fewer months than the one kept.
        if (*indiceMes_ >= s.metricas.size()) indiceMes_ = int(s.metricas.size()) - 1;
    }
    // Must be set before construirContenido, because ajustarAncho and metricasMes read it during
    // the build. It is also what resizeEvent compares against.
    dosColumnas_ = Breakpoints::isWide(width());
    // Takes the chart back from the old content. Left there, it would be destroyed with its parent
    // and grafica_ would dangle.
    grafica_->setParent(this);
    grafica_->hide();
    if (contenido_) {
        // Out of the page at once (a button of it may be emitting right now), deleted later.
        contenido_->hide();
        // Losing its parent also removes it from the layout of cuerpo_, so the new content does
        // not end up below the old one.
        contenido_->setParent(nullptr);
        contenido_->deleteLater();
    }
    contenido_ = construirContenido();
    cuerpo_->addWidget(contenido_);
}

// Loading is tested first, then error, then empty, so a reload shows the busy bar even if an
// earlier error or older months are still in the state. The box has no parent until render adds it
// to cuerpo_.
QWidget* ReportesScreen::construirContenido() {
    const DashboardState& s = tablero_.state();
    auto* caja = new QWidget();
    caja->setObjectName(u"contenidoReportes"_s);
    auto* v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    if (s.isLoadingMetricas) {
        // The minimum height gives the stretches around the bar room to centre it; the error and
        // empty views do the same.
        caja->setMinimumHeight(300);
        v->addWidget(progreso(caja));
        return caja;
    }
    if (s.errorMetricas) {
        v->addStretch();
        auto* error = new UiEstadoVacio(AppGlyphs::warning(), u"Error al cargar reportes"_s, *s.errorMetricas, caja);
        error->setTono(UiEstilo::Tono::danger);
        UiBoton* reintentar = error->setAccion(u"Reintentar"_s);
        reintentar->setVariante(UiEstilo::Variante::primary);
        reintentar->setObjectName(u"botonReintentarReportes"_s);
        connect(reintentar, &QPushButton::clicked, this, [this] { tablero_.cargarMetricas(true); });
        v->addWidget(error);
        v->addStretch();
        caja->setMinimumHeight(300);
        return caja;
    }
    // Testing the index as well protects the dereference that follows.
    if (s.metricas.isEmpty() || !indiceMes_) {
        v->addStretch();
        v->addWidget(new UiEstadoVacio(AppGlyphs::chart(), u"Sin historial de ventas"_s,
                                       u"Aún no hay estadísticas mensuales registradas para este negocio."_s, caja));
        v->addStretch();
        caja->setMinimumHeight(300);
        return caja;
    }
    const int mes = *indiceMes_;
    auto* centro = new QWidget(caja);
    centro_ = centro;
    // The new container has no width yet, and no resize need follow a rebuild, so it is sized
    // here.
    ajustarAncho();
    v->addWidget(centro, 0, Qt::AlignHCenter);
    if (dosColumnas_) {
        auto* h = new QHBoxLayout(centro);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(16);
        auto* izquierda = new QVBoxLayout();
        izquierda->setSpacing(16);
        izquierda->addWidget(tarjetaReporte());
        izquierda->addWidget(tarjetaGrafica());
        izquierda->addWidget(topProductos(mes));
        izquierda->addStretch();
        auto* derecha = new QVBoxLayout();
        derecha->addWidget(metricasMes(mes));
        derecha->addStretch();
        // The columns share the width 5 to 4. At the full 1,100, less the gap of 16, that is about
        // 602 and 482.
        h->addLayout(izquierda, 5);
        h->addLayout(derecha, 4);
    } else {
        auto* col = new QVBoxLayout(centro);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        col->addWidget(tarjetaReporte());
        col->addWidget(tarjetaGrafica());
        col->addWidget(metricasMes(mes));
        col->addWidget(topProductos(mes));
    }
    v->addStretch();
    return caja;
}

QWidget* ReportesScreen::tarjetaReporte() {
    auto* boton = new UiTarjetaOpcion(u"Reporte por Producto y Socios"_s,
                                      u"Filtra por categoría, turnos e imprime ticket térmico con comisión %"_s);
    boton->setObjectName(u"tarjetaReporteProductos"_s);
    boton->setIcono(AppGlyphs::file());
    boton->setChevron(true);
    connect(boton, &QPushButton::clicked, this, [this] {
        if (abrirReporte_) abrirReporte_(this);
    });
    return boton;
}

QWidget* ReportesScreen::tarjetaGrafica() {
    const DashboardState& s = tablero_.state();
    QFrame* card = tarjeta(nullptr, u"tarjetaGrafica"_s);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 16, 16, 16);
    auto* cabecera = new QHBoxLayout();
    auto* titulos = new QVBoxLayout();
    titulos->addWidget(cifra(u"Gráfico de Ganancias"_s, AppTokens::kTextSubtitle, card));
    auto* sub = texto(subtituloRango(s.rangoGrafica), UiEstilo::Rol::caption, card);
    sub->setObjectName(u"subtituloGrafica"_s);
    titulos->addWidget(sub);
    cabecera->addLayout(titulos, 1);
    // Adds up the same points the chart draws, so figure and curve agree; with no points the total
    // is 0.
    double total = 0;
    for (const PuntoGrafica& p : s.puntosGrafica) total += p.ganancia;
    auto* pastilla = new UiPildora(u"Total: "_s + pesosEnteros(total), QColor::fromRgba(AppPalette::kEmerald700), card);
    pastilla->setTamanoTexto(AppTokens::kTextLabel);
    pastilla->etiqueta()->setObjectName(u"totalGrafica"_s);
    cabecera->addWidget(pastilla, 0, Qt::AlignTop);
    v->addLayout(cabecera);

    // Five equal segments; the chosen one raised (outlined in the primary colour).
    auto* segmentos = new UiTarjeta(card);
    segmentos->setObjectName(u"selectorRango"_s);
    segmentos->setPlana(true);
    segmentos->setRelleno(2);
    auto* hs = new QHBoxLayout();
    hs->setSpacing(0);
    segmentos->contenido()->addLayout(hs);
    for (const auto& [id, etiqueta] : kRangos) {
        const bool sel = id == s.rangoGrafica;
        auto* b = new UiBoton(etiqueta, sel ? UiEstilo::Variante::secondary : UiEstilo::Variante::text, segmentos);
        b->setObjectName(u"rango_"_s + id);
        b->setTamano(UiEstilo::Tamano::small);
        UiEstilo::compacto(b);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The id is copied into the lambda because the click comes long after this loop has ended.
        connect(b, &QPushButton::clicked, this, [this, id = id] { tablero_.cargarDatosGrafica(id); });
        hs->addWidget(b, 1);
    }
    v->addWidget(segmentos);

    auto* area = new QWidget(card);
    // A fixed height keeps the card from jumping as it passes between loading, error, no sales and
    // chart.
    area->setFixedHeight(200);
    auto* va = new QVBoxLayout(area);
    va->setContentsMargins(0, 0, 0, 0);
    if (s.isLoadingGrafica) {
        va->addWidget(progreso(area));
    } else if (s.errorGrafica) {
        auto* e = new UiTexto(u"Error: "_s + *s.errorGrafica, UiEstilo::Rol::body, UiEstilo::Tono::danger, area);
        e->setObjectName(u"errorGrafica"_s);
        e->setAlignment(Qt::AlignCenter);
        va->addWidget(e);
    } else if (s.puntosGrafica.isEmpty()) {
        auto* e = texto(u"Sin ventas en este periodo"_s, UiEstilo::Rol::muted, area);
        e->setObjectName(u"sinVentasGrafica"_s);
        e->setAlignment(Qt::AlignCenter);
        va->addWidget(e);
    } else {
        // Data is handed over when the points differ, so a rebuild for another reason, such as a
        // resize, does not set the same points again.
        if (grafica_->puntos() != s.puntosGrafica) grafica_->setDatos(s.puntosGrafica, s.rangoGrafica);
        grafica_->setParent(area);
        // Needed after the move: render hid the chart, and changing the parent hides a widget too.
        grafica_->show();
        va->addWidget(grafica_);
    }
    v->addWidget(area);
    return card;
}

// The index must lie within the metrics list, since at() does not tolerate anything else; render
// has already limited it. The reference points into the provider's state, so nothing here may
// start a load while it is in use.
QWidget* ReportesScreen::metricasMes(int indice) {
    const EstadisticaMensual& m = tablero_.state().metricas.at(indice);
    auto* caja = new QWidget();
    caja->setObjectName(u"metricasMes"_s);
    auto* v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    auto* titulo = cifra(u"Métricas de "_s + nombreMes(m.mes) + u' ' + QString::number(m.anio), AppTokens::kTextSubtitle, caja);
    titulo->setObjectName(u"tituloMetricas"_s);
    v->addWidget(titulo);
    auto tile = [&](const QString& nombre, const QString& icono, QRgb tono, const QString& etiqueta, const QString& valor) {
        QFrame* t = tarjeta(caja, nombre);
        auto* h = new QHBoxLayout(t);
        h->setContentsMargins(14, 14, 14, 14);
        auto* circulo = new UiIcono(icono, 18, t);
        circulo->setColor(QColor::fromRgba(tono));
        circulo->setDisco(AppTheme::withAlpha(tono, 0.12), 40);
        h->addWidget(circulo);
        auto* tv = new QVBoxLayout();
        tv->addWidget(texto(etiqueta, UiEstilo::Rol::caption, t));
        auto* val = cifra(valor, 20, t);
        // The figure takes the name of its tile plus a suffix, as in "tileIngreso_valor", so it
        // can be found apart from the tile.
        val->setObjectName(nombre + u"_valor"_s);
        tv->addWidget(val);
        h->addLayout(tv, 1);
        return t;
    };
    QWidget* ingreso = tile(u"tileIngreso"_s, AppGlyphs::cash(), AppPalette::kEmerald600, u"Ingreso Bruto"_s,
                            pesosEnteros(m.ingresoBruto));
    QWidget* ventas = tile(u"tileVentas"_s, AppGlyphs::receipt(), AppPalette::kViolet500, u"Ventas Totales"_s,
                           QString::number(m.totalVentas) + u' ' + Formato::plural(m.totalVentas, u"pedido"_s));
    QWidget* ticket = tile(u"tileTicket"_s, AppGlyphs::ticket(), AppPalette::kOrange600, u"Ticket Promedio"_s,
                           Formato::dinero(ticketPromedio(m.ingresoBruto, m.totalVentas)));
    // With two columns the tiles are stacked in the narrower right one. With a single column,
    // income and sales share a row and the average goes below at full width.
    if (dosColumnas_) {
        v->addWidget(ingreso);
        v->addWidget(ventas);
        v->addWidget(ticket);
    } else {
        auto* fila = new QHBoxLayout();
        fila->setSpacing(12);
        fila->addWidget(ingreso, 1);
        fila->addWidget(ventas, 1);
        v->addLayout(fila);
        v->addWidget(ticket);
    }
    return caja;
}

// Takes the same index as metricasMes, so both describe the same month. Products appear in the
// order and number the state gives them; nothing is sorted or cut here.
QWidget* ReportesScreen::topProductos(int indice) {
    const EstadisticaMensual& m = tablero_.state().metricas.at(indice);
    QFrame* card = tarjeta(nullptr, u"tarjetaTopProductos"_s);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 16, 16, 16);
    v->addWidget(cifra(u"Productos más vendidos"_s, AppTokens::kTextSubtitle, card));
    v->addWidget(texto(u"Top 5 del mes de "_s + nombreMes(m.mes), UiEstilo::Rol::caption, card));
    if (m.topProductosVendidos.isEmpty()) {
        auto* h = new QHBoxLayout();
        h->addWidget(new UiIcono(AppGlyphs::package(), 22, card));
        h->addWidget(texto(u"Sin datos de productos vendidos"_s, UiEstilo::Rol::muted, card), 1);
        v->addLayout(h);
        return card;
    }
    // Three colours for positions 1 to 3. The test i < 3 below keeps the fourth row from reading
    // past the end.
    const QList<QRgb> medallas{AppPalette::kAmber400, AppPalette::kSlate400, AppPalette::kOrange700};
    for (qsizetype i = 0; i < m.topProductosVendidos.size(); ++i) {
        const TopProductoEstadistica& t = m.topProductosVendidos.at(i);
        // The line goes before each row except the first, so five products get four dividers and
        // none hangs at the end.
        if (i > 0) {
            v->addWidget(UiEstilo::divisor(card));
        }
        auto* fila = new QWidget(card);
        fila->setObjectName(u"topProducto_"_s + QString::number(i + 1));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 6, 0, 6);
        // The position on a round badge: gold, silver, bronze, then blue.
        auto* insignia = new UiSuperficie(QColor::fromRgba(i < 3 ? medallas.at(int(i)) : AppTheme::kInfo), {}, 14, fila);
        // The side is twice the 14 given to the surface, which makes the badge a circle.
        insignia->setFixedSize(28, 28);
        auto* enInsignia = new QHBoxLayout(insignia);
        enInsignia->setContentsMargins(0, 0, 0, 0);
        auto* posicion = cifra(QString::number(i + 1), AppTokens::kTextLabel, insignia);
        UiEstilo::colorTexto(posicion, Qt::white);
        posicion->setAlignment(Qt::AlignCenter);
        enInsignia->addWidget(posicion);
        h->addWidget(insignia);
        auto* tv = new QVBoxLayout();
        auto* nombre = new QLabel(fila);
        UiEstilo::fuente(nombre, AppTokens::kTextBody, QFont::Bold);
        // Cut to 220 pixels as measured with the label's own font, so the font has to be set
        // before this line. The tooltip keeps the full name.
        nombre->setText(nombre->fontMetrics().elidedText(t.nombre, Qt::ElideRight, 220));
        nombre->setToolTip(t.nombre);
        tv->addWidget(nombre);
        tv->addWidget(texto(QString::number(t.cantidad) + u' ' + Formato::plural(t.cantidad, u"unidad vendida"_s, u"unidades vendidas"_s),
                            UiEstilo::Rol::caption, fila));
        h->addLayout(tv, 1);
        h->addWidget(cifra(pesosEnteros(t.ingreso), AppTokens::kTextBody, fila));
        v->addWidget(fila);
    }
    return card;
}
