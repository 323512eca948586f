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
#include "core/theme/app_icons.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/reportes/grafica_ganancias_interactiva.h"

using namespace Qt::StringLiterals;

namespace {

const QList<std::pair<QString, QString>> kRangos{
    {u"1d"_s, u"1 día"_s}, {u"1w"_s, u"1 semana"_s}, {u"1m"_s, u"1 mes"_s}, {u"1y"_s, u"1 año"_s}, {u"all"_s, u"Todo"_s}};

QLabel* texto(const QString& t, const QString& css, QWidget* parent, bool ajustar = false) {
    auto* l = new QLabel(t, parent);
    l->setStyleSheet(AppPalette::hoja(css));
    l->setWordWrap(ajustar);
    return l;
}

QWidget* tarjeta(QWidget* parent, const QString& nombre) {
    auto* w = new QWidget(parent);
    w->setObjectName(nombre);
    w->setAttribute(Qt::WA_StyledBackground, true);
    const bool oscuro = AppTheme::current().isDark();
    w->setStyleSheet(AppPalette::hoja(u"#%1{background:%2;border:1px solid %3;border-radius:16px;}"_s.arg(
        nombre, oscuro ? u"@panelRaised"_s : u"@white"_s, oscuro ? u"@slate600"_s : u"@slate200"_s)));
    return w;
}

QWidget* progreso(QWidget* parent) {
    auto* caja = new QWidget(parent);
    auto* v = new QVBoxLayout(caja);
    auto* barra = new QProgressBar(caja);
    barra->setObjectName(u"progresoReportes"_s);
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setFixedSize(120, 6);
    v->addStretch();
    v->addWidget(barra, 0, Qt::AlignHCenter);
    v->addStretch();
    return caja;
}

}  // namespace

QString ReportesScreen::nombreMes(int mes) {
    static const QStringList nombres{u"Enero"_s,  u"Febrero"_s, u"Marzo"_s,      u"Abril"_s,   u"Mayo"_s,      u"Junio"_s,
                                     u"Julio"_s,  u"Agosto"_s,  u"Septiembre"_s, u"Octubre"_s, u"Noviembre"_s, u"Diciembre"_s};
    return mes >= 1 && mes <= 12 ? nombres.at(mes - 1) : QString();
}

QString ReportesScreen::subtituloRango(const QString& rango) {
    if (rango == u"1d"_s) return u"Últimas 24 horas"_s;
    if (rango == u"1w"_s) return u"Últimos 7 días"_s;
    if (rango == u"1m"_s) return u"Últimos 30 días"_s;
    if (rango == u"1y"_s) return u"Último año"_s;
    return u"Historial completo"_s;
}

double ReportesScreen::ticketPromedio(double ingresoBruto, int totalVentas) {
    return totalVentas < 1 ? 0.0 : ingresoBruto / totalVentas;
}

QString ReportesScreen::pesosEnteros(double monto) {
    const double r = Money::roundPesos(monto);
    return (r < 0 ? u"-$"_s : u"$"_s) + AppLocale::locale().toString(std::abs(r), 'f', 0);
}

ReportesScreen::ReportesScreen(DashboardProvider& tablero, std::function<void(QWidget*)> abrirReporte, QWidget* parent)
    : QWidget(parent), tablero_(tablero), abrirReporte_(std::move(abrirReporte)) {
    setObjectName(u"ReportesScreen"_s);
    setAttribute(Qt::WA_StyledBackground, true);
    const bool oscuro = AppTheme::current().isDark();
    setStyleSheet(AppPalette::hoja(oscuro ? u"#ReportesScreen{background:@panel;}QLabel{background:transparent;}"_s
                                          : u"#ReportesScreen{background:@slate50;}QLabel{background:transparent;}"_s));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* barra = new QWidget(this);
    barra->setObjectName(u"barraReportes"_s);
    barra->setAttribute(Qt::WA_StyledBackground, true);
    barra->setStyleSheet(AppPalette::hoja(
        u"#barraReportes{background:@white;border-bottom:1px solid @slate200;}"
        "QAbstractButton{background:@slate100;color:@ink;border:none;border-radius:20px;font-size:18px;}"_s));
    auto* hb = new QHBoxLayout(barra);
    hb->setContentsMargins(10, 10, 10, 10);
    auto* atras = new IconBtn(AppIcons::back(), u"Volver"_s, 40, barra);
    atras->setObjectName(u"botonAtrasReportes"_s);
    connect(atras, &QAbstractButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
    });
    hb->addWidget(atras);
    hb->addWidget(texto(u"Reportes y Métricas"_s, u"color:@gray900;font-size:18px;font-weight:800;"_s, barra), 1);
    auto* reporte = new QPushButton(u"\u2637"_s, barra);
    reporte->setObjectName(u"botonReporteProductos"_s);
    reporte->setToolTip(u"Reporte de Productos y Socios"_s);
    reporte->setFixedSize(40, 40);
    connect(reporte, &QPushButton::clicked, this, [this] {
        if (abrirReporte_) abrirReporte_(this);
    });
    hb->addWidget(reporte);
    auto* refrescar = new IconBtn(AppIcons::refresh(), u"Actualizar métricas"_s, 40, barra);
    refrescar->setObjectName(u"botonActualizarMetricas"_s);
    connect(refrescar, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        tablero_.cargarMetricas(true);
    });
    hb->addWidget(refrescar);
    raiz->addWidget(barra);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lienzo = new QWidget(scroll);
    lienzo->setObjectName(u"lienzoReportes"_s);
    cuerpo_ = new QVBoxLayout(lienzo);
    cuerpo_->setContentsMargins(16, 16, 16, 24);
    scroll->setWidget(lienzo);
    scroll->setStyleSheet(u"QScrollArea, #lienzoReportes{background:transparent;}"_s);
    raiz->addWidget(scroll, 1);

    grafica_ = new GraficaGananciasInteractiva(this);
    grafica_->hide();

    connect(&tablero_, &DashboardProvider::changed, this, &ReportesScreen::render);
    QPointer<ReportesScreen> self(this);
    // After the first frame: the held metrics are reused, the chart starts at 24 hours.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->tablero_.cargarMetricas();
        self->tablero_.cargarDatosGrafica(u"1d"_s);
    });
    render();
}

void ReportesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (Breakpoints::isWide(width()) != dosColumnas_) render();
    else ajustarAncho();
}

void ReportesScreen::ajustarAncho() {
    // The content fills the page up to 1,100 (two columns) or 800 (one), centred.
    if (centro_) centro_->setFixedWidth(std::max(0, std::min(width() - 32, dosColumnas_ ? 1100 : 800)));
}

void ReportesScreen::render() {
    const DashboardState& s = tablero_.state();
    if (!s.metricas.isEmpty()) {
        if (!indiceMes_) indiceMes_ = int(s.metricas.size()) - 1;
        // A forced reload may bring fewer months than the one kept.
        if (*indiceMes_ >= s.metricas.size()) indiceMes_ = int(s.metricas.size()) - 1;
    }
    dosColumnas_ = Breakpoints::isWide(width());
    grafica_->setParent(this);
    grafica_->hide();
    if (contenido_) {
        // Out of the page at once (a button of it may be emitting right now), deleted later.
        contenido_->hide();
        contenido_->setParent(nullptr);
        contenido_->deleteLater();
    }
    contenido_ = construirContenido();
    cuerpo_->addWidget(contenido_);
}

QWidget* ReportesScreen::construirContenido() {
    const DashboardState& s = tablero_.state();
    auto* caja = new QWidget();
    caja->setObjectName(u"contenidoReportes"_s);
    auto* v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    if (s.isLoadingMetricas) {
        caja->setMinimumHeight(300);
        v->addWidget(progreso(caja));
        return caja;
    }
    if (s.errorMetricas) {
        v->addStretch();
        v->addWidget(texto(u"\u26A0"_s, u"color:@red500;font-size:48px;"_s, caja), 0, Qt::AlignHCenter);
        v->addWidget(texto(u"Error al cargar reportes"_s, u"color:@gray900;font-size:18px;font-weight:800;"_s, caja), 0,
                     Qt::AlignHCenter);
        auto* detalle = texto(*s.errorMetricas, u"color:@gray600;font-size:13px;"_s, caja, true);
        detalle->setAlignment(Qt::AlignCenter);
        v->addWidget(detalle);
        auto* reintentar = new QPushButton(u"Reintentar"_s, caja);
        reintentar->setObjectName(u"botonReintentarReportes"_s);
        reintentar->setStyleSheet(AppPalette::hoja(
            u"QPushButton{background:@primary;color:@white;border:none;border-radius:10px;padding:10px 20px;font-weight:700;}"_s));
        connect(reintentar, &QPushButton::clicked, this, [this] { tablero_.cargarMetricas(true); });
        v->addWidget(reintentar, 0, Qt::AlignHCenter);
        v->addStretch();
        caja->setMinimumHeight(300);
        return caja;
    }
    if (s.metricas.isEmpty() || !indiceMes_) {
        v->addStretch();
        v->addWidget(texto(u"Sin historial de ventas"_s, u"color:@gray900;font-size:18px;font-weight:800;"_s, caja), 0,
                     Qt::AlignHCenter);
        auto* linea = texto(u"Aún no hay estadísticas mensuales registradas para este negocio."_s,
                            u"color:@gray600;font-size:13px;"_s, caja, true);
        linea->setAlignment(Qt::AlignCenter);
        v->addWidget(linea);
        v->addStretch();
        caja->setMinimumHeight(300);
        return caja;
    }
    const int mes = *indiceMes_;
    auto* centro = new QWidget(caja);
    centro_ = centro;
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
    auto* boton = new QPushButton();
    boton->setObjectName(u"tarjetaReporteProductos"_s);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setMinimumHeight(72);
    boton->setStyleSheet(AppPalette::hoja(
        u"#tarjetaReporteProductos{background:@primary;border:none;border-radius:16px;text-align:left;}"
        "#tarjetaReporteProductos:pressed{background:@blue900;}"_s));
    auto* h = new QHBoxLayout(boton);
    h->setContentsMargins(16, 12, 16, 12);
    auto* textos = new QVBoxLayout();
    textos->addWidget(texto(u"Reporte por Producto y Socios"_s, u"color:@white;font-size:15px;font-weight:800;"_s, boton));
    textos->addWidget(texto(u"Filtra por categoría, turnos e imprime ticket térmico con comisión %"_s,
                            u"color:@blue100;font-size:12px;"_s, boton, true));
    h->addLayout(textos, 1);
    h->addWidget(texto(AppIcons::forward(), u"color:@white;font-size:20px;"_s, boton));
    connect(boton, &QPushButton::clicked, this, [this] {
        if (abrirReporte_) abrirReporte_(this);
    });
    return boton;
}

QWidget* ReportesScreen::tarjetaGrafica() {
    const DashboardState& s = tablero_.state();
    QWidget* card = tarjeta(nullptr, u"tarjetaGrafica"_s);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 16, 16, 16);
    auto* cabecera = new QHBoxLayout();
    auto* titulos = new QVBoxLayout();
    titulos->addWidget(texto(u"Gráfico de Ganancias"_s, u"color:@gray900;font-size:16px;font-weight:800;"_s, card));
    auto* sub = texto(subtituloRango(s.rangoGrafica), u"color:@gray500;font-size:12px;"_s, card);
    sub->setObjectName(u"subtituloGrafica"_s);
    titulos->addWidget(sub);
    cabecera->addLayout(titulos, 1);
    double total = 0;
    for (const PuntoGrafica& p : s.puntosGrafica) total += p.ganancia;
    auto* pastilla = texto(u"Total: "_s + pesosEnteros(total),
                           u"background:@emerald50;color:@emerald700;font-weight:800;font-size:13px;"
                           "border-radius:12px;padding:4px 10px;"_s,
                           card);
    pastilla->setObjectName(u"totalGrafica"_s);
    cabecera->addWidget(pastilla, 0, Qt::AlignTop);
    v->addLayout(cabecera);

    auto* segmentos = new QWidget(card);
    segmentos->setObjectName(u"selectorRango"_s);
    segmentos->setAttribute(Qt::WA_StyledBackground, true);
    segmentos->setStyleSheet(AppPalette::hoja(u"#selectorRango{background:@slate100;border-radius:10px;}"_s));
    auto* hs = new QHBoxLayout(segmentos);
    hs->setContentsMargins(3, 3, 3, 3);
    hs->setSpacing(2);
    for (const auto& [id, etiqueta] : kRangos) {
        auto* b = new QPushButton(etiqueta, segmentos);
        b->setObjectName(u"rango_"_s + id);
        const bool sel = id == s.rangoGrafica;
        b->setStyleSheet(AppPalette::hoja(
            sel ? u"QPushButton{background:@white;color:@gray900;font-weight:800;border:none;border-radius:8px;padding:6px 0;}"_s
                : u"QPushButton{background:transparent;color:@gray600;font-weight:500;border:none;border-radius:8px;padding:6px 0;}"_s));
        connect(b, &QPushButton::clicked, this, [this, id = id] { tablero_.cargarDatosGrafica(id); });
        hs->addWidget(b, 1);
    }
    v->addWidget(segmentos);

    auto* area = new QWidget(card);
    area->setFixedHeight(200);
    auto* va = new QVBoxLayout(area);
    va->setContentsMargins(0, 0, 0, 0);
    if (s.isLoadingGrafica) {
        va->addWidget(progreso(area));
    } else if (s.errorGrafica) {
        auto* e = texto(u"Error: "_s + *s.errorGrafica, u"color:@red500;font-size:13px;"_s, area, true);
        e->setObjectName(u"errorGrafica"_s);
        e->setAlignment(Qt::AlignCenter);
        va->addWidget(e);
    } else if (s.puntosGrafica.isEmpty()) {
        auto* e = texto(u"Sin ventas en este periodo"_s, u"color:@gray500;font-size:13px;"_s, area);
        e->setObjectName(u"sinVentasGrafica"_s);
        e->setAlignment(Qt::AlignCenter);
        va->addWidget(e);
    } else {
        if (grafica_->puntos() != s.puntosGrafica) grafica_->setDatos(s.puntosGrafica, s.rangoGrafica);
        grafica_->setParent(area);
        grafica_->show();
        va->addWidget(grafica_);
    }
    v->addWidget(area);
    return card;
}

QWidget* ReportesScreen::metricasMes(int indice) {
    const EstadisticaMensual& m = tablero_.state().metricas.at(indice);
    auto* caja = new QWidget();
    caja->setObjectName(u"metricasMes"_s);
    auto* v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    auto* titulo = texto(u"Métricas de "_s + nombreMes(m.mes) + u' ' + QString::number(m.anio),
                         u"color:@gray900;font-size:16px;font-weight:800;"_s, caja);
    titulo->setObjectName(u"tituloMetricas"_s);
    v->addWidget(titulo);
    auto tile = [&](const QString& nombre, const QString& icono, const QString& tono, const QString& fondo,
                    const QString& etiqueta, const QString& valor) {
        QWidget* t = tarjeta(caja, nombre);
        auto* h = new QHBoxLayout(t);
        h->setContentsMargins(14, 14, 14, 14);
        auto* circulo = texto(icono, u"background:%1;color:%2;border-radius:20px;font-size:18px;font-weight:800;"_s.arg(fondo, tono), t);
        circulo->setFixedSize(40, 40);
        circulo->setAlignment(Qt::AlignCenter);
        h->addWidget(circulo);
        auto* tv = new QVBoxLayout();
        tv->addWidget(texto(etiqueta, u"color:@gray500;font-size:12px;"_s, t));
        auto* val = texto(valor, u"color:@gray900;font-size:20px;font-weight:800;"_s, t);
        val->setObjectName(nombre + u"_valor"_s);
        tv->addWidget(val);
        h->addLayout(tv, 1);
        return t;
    };
    QWidget* ingreso = tile(u"tileIngreso"_s, u"$"_s, u"@emerald600"_s, u"@emerald50"_s, u"Ingreso Bruto"_s,
                            pesosEnteros(m.ingresoBruto));
    QWidget* ventas = tile(u"tileVentas"_s, u"#"_s, u"@violet500"_s, u"@violet50"_s, u"Ventas Totales"_s,
                           QString::number(m.totalVentas) + u" pedidos"_s);
    QWidget* ticket = tile(u"tileTicket"_s, u"\u00F8"_s, u"@orange600"_s, u"@orange50"_s, u"Ticket Promedio"_s,
                           Money::formatGrouped(ticketPromedio(m.ingresoBruto, m.totalVentas)));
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

QWidget* ReportesScreen::topProductos(int indice) {
    const EstadisticaMensual& m = tablero_.state().metricas.at(indice);
    QWidget* card = tarjeta(nullptr, u"tarjetaTopProductos"_s);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 16, 16, 16);
    v->addWidget(texto(u"Productos más vendidos"_s, u"color:@gray900;font-size:16px;font-weight:800;"_s, card));
    v->addWidget(texto(u"Top 5 del mes de "_s + nombreMes(m.mes), u"color:@gray500;font-size:12px;"_s, card));
    if (m.topProductosVendidos.isEmpty()) {
        auto* h = new QHBoxLayout();
        h->addWidget(texto(u"\u2205"_s, u"color:@gray400;font-size:22px;"_s, card));
        h->addWidget(texto(u"Sin datos de productos vendidos"_s, u"color:@gray500;font-size:13px;"_s, card), 1);
        v->addLayout(h);
        return card;
    }
    const QStringList medallas{u"@amber400"_s, u"@slate400"_s, u"@orange700"_s};
    for (qsizetype i = 0; i < m.topProductosVendidos.size(); ++i) {
        const TopProductoEstadistica& t = m.topProductosVendidos.at(i);
        if (i > 0) {
            auto* linea = new QFrame(card);
            linea->setFixedHeight(1);
            linea->setStyleSheet(AppPalette::hoja(u"background:@slate100;"_s));
            v->addWidget(linea);
        }
        auto* fila = new QWidget(card);
        fila->setObjectName(u"topProducto_"_s + QString::number(i + 1));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 6, 0, 6);
        auto* insignia = texto(QString::number(i + 1),
                               u"background:%1;color:@white;border-radius:14px;font-weight:800;"_s.arg(
                                   i < 3 ? medallas.at(i) : u"@info"_s),
                               fila);
        insignia->setFixedSize(28, 28);
        insignia->setAlignment(Qt::AlignCenter);
        h->addWidget(insignia);
        auto* tv = new QVBoxLayout();
        auto* nombre = texto(QString(), u"color:@gray900;font-size:14px;font-weight:700;"_s, fila);
        nombre->setText(nombre->fontMetrics().elidedText(t.nombre, Qt::ElideRight, 220));
        nombre->setToolTip(t.nombre);
        tv->addWidget(nombre);
        tv->addWidget(texto(QString::number(t.cantidad) + u" unidades vendidas"_s, u"color:@gray500;font-size:12px;"_s, fila));
        h->addLayout(tv, 1);
        h->addWidget(texto(pesosEnteros(t.ingreso), u"color:@gray900;font-size:14px;font-weight:800;"_s, fila));
        v->addWidget(fila);
    }
    return card;
}
