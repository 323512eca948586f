/*
 * Draws profit points as a smooth filled line and marks the point nearest the finger with a dashed
 * guide, three discs and a tooltip. New data goes through reconstruir(), which fills the series
 * and axes and then calls colocarEscena() to place the overlay items that live in the chart's
 * scene. Resizing, touching and releasing need just that second step. The selection is an index
 * into puntos_, so it is dropped when the data changes. The static helpers hold the geometry and
 * text rules and depend on their arguments rather than on the widget's state.
 */
#include "presentation/widgets/reportes/grafica_ganancias_interactiva.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtGui/QMouseEvent>
#include <QtGui/QPalette>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsLayout>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QGraphicsEllipseItem>
#include <QtWidgets/QGraphicsPathItem>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsSimpleTextItem>

#include <algorithm>
#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"

using namespace Qt::StringLiterals;

namespace {

// The two themes take separate alphas because white on dark and black on light do not look equally
// strong at the same value.
QColor tinta(bool oscuro, double claroAlfa, double oscuroAlfa) {
    return oscuro ? AppTheme::withAlpha(AppPalette::kWhite, oscuroAlfa) : AppTheme::withAlpha(AppPalette::kBlack, claroAlfa);
}

}  // namespace

// Leaves 15% of headroom above the highest point: a maximum of 8000 gives 9200. Without points, or
// with a maximum of 0, it falls back to 100, so the division in posiciones() never meets a zero
// scale.
double GraficaGananciasInteractiva::topeEscala(const QList<PuntoGrafica>& puntos) {
    if (puntos.isEmpty()) return 100;
    double maximo = puntos.first().ganancia;
    for (const PuntoGrafica& p : puntos) maximo = std::max(maximo, p.ganancia);
    return maximo == 0 ? 100 : maximo * 1.15;
}

// Compares just the two ends of the series: red if it finishes lower than it started. A tie, a
// single point or an empty list gives blue.
QColor GraficaGananciasInteractiva::colorLinea(const QList<PuntoGrafica>& puntos) {
    if (!puntos.isEmpty() && puntos.first().ganancia > puntos.last().ganancia) return QColor(AppPalette::kRed500);
    return QColor(AppTheme::kBrightBlue);
}

// Pixel positions for hit testing. The margins must stay the same as those of the plot area set in
// colocarEscena(), or touches would pick a point other than the one drawn under the finger.
QList<QPointF> GraficaGananciasInteractiva::posiciones(const QList<PuntoGrafica>& puntos, double ancho, double alto) {
    QList<QPointF> out;
    const qsizetype n = puntos.size();
    const double tope = topeEscala(puntos);
    for (qsizetype i = 0; i < n; ++i) {
        // Points are spread evenly by index, whatever their timestamps. A lone point sits in the
        // middle, which also avoids dividing by n - 1 = 0.
        const double x = n >= 2 ? kMargenX + double(i) / double(n - 1) * (ancho - 2 * kMargenX)
                                : kMargenX + (ancho - 2 * kMargenX) / 2;
        const double y = alto - kMargenAbajo - (puntos.at(i).ganancia / tope) * (alto - kMargenArriba - kMargenAbajo);
        out.append(QPointF(x, y));
    }
    return out;
}

std::optional<int> GraficaGananciasInteractiva::indiceMasCercano(const QList<QPointF>& posiciones, double x) {
    std::optional<int> mejor;
    double distancia = 0;
    for (qsizetype i = 0; i < posiciones.size(); ++i) {
        const double d = std::abs(posiciones.at(i).x() - x);
        // The strict comparison keeps the earlier point on a tie. An empty list returns no index.
        if (!mejor || d < distancia) {
            mejor = int(i);
            distancia = d;
        }
    }
    return mejor;
}

// The tooltip's corner goes up and to the left of the point by kDistanciaTooltip. Near the left
// edge it is held at the border, near the right edge it is aligned to that border, and it is kept
// from rising above the top one.
QPointF GraficaGananciasInteractiva::esquinaTooltip(const QPointF& punto, double ancho) {
    double izquierda = punto.x() - kDistanciaTooltip;
    if (izquierda < kBordeTooltip) izquierda = kBordeTooltip;
    else if (punto.x() + kDistanciaTooltip > ancho - kBordeTooltip) izquierda = ancho - kAnchoTooltip - kBordeTooltip;
    const double arriba = std::max(punto.y() - kDistanciaTooltip, kBordeTooltip);
    return QPointF(izquierda, arriba);
}

QString GraficaGananciasInteractiva::etiquetaEscala(int k, double tope) {
    return u"$"_s + Formato::numero(double(k) / 4.0 * tope / 1000.0, 1) + u"k"_s;
}

QString GraficaGananciasInteractiva::fechaPunto(const QDateTime& momento, const QString& rango) {
    const QLocale es = AppLocale::locale();
    const QDateTime t = momento.toLocalTime();
    if (rango == u"1d"_s) return es.toString(t, u"dd MMM, hh:mm ap"_s);
    // The minutes are a literal 00, so a weekly point shows its hour alone. A range not matched
    // here falls through to month and year.
    if (rango == u"1w"_s) return es.toString(t, u"ddd, dd MMM hh:00 ap"_s);
    if (rango == u"1m"_s) return es.toString(t, u"dd MMM, yyyy"_s);
    return es.toString(t, u"MMMM yyyy"_s);
}

// Joins each pair of points with a cubic Bézier whose control points share the middle x and keep
// the height of their own end. The curve is therefore flat at each point and does not overshoot
// its neighbours: from (0, 0) to (1, 100), t = 0.25 gives a height of 15.6 and t = 0.5 gives 50.
// The result holds 1 + (n - 1) * muestras points.
QList<QPointF> GraficaGananciasInteractiva::curvaMuestreada(const QList<QPointF>& pos, int muestras) {
    QList<QPointF> out;
    if (pos.isEmpty()) return out;
    out.append(pos.first());
    for (qsizetype i = 1; i < pos.size(); ++i) {
        const QPointF a = pos.at(i - 1), b = pos.at(i);
        const double xm = (a.x() + b.x()) / 2;
        const QPointF c1(xm, a.y()), c2(xm, b.y());
        for (int s = 1; s <= muestras; ++s) {
            const double t = double(s) / muestras, u = 1 - t;
            out.append(u * u * u * a + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * b);
        }
    }
    return out;
}

GraficaGananciasInteractiva::GraficaGananciasInteractiva(QWidget* parent)
    : QChartView(parent), chart_(new QChart()), linea_(new QLineSeries()), base_(new QLineSeries()) {
    setObjectName(u"graficaGanancias"_s);
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(200);
    setFrameShape(QFrame::NoFrame);
    // The card behind the chart shows through.
    QPalette transparente = palette();
    transparente.setColor(QPalette::Base, Qt::transparent);
    transparente.setColor(QPalette::Window, Qt::transparent);
    setPalette(transparente);
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);
    chart_->legend()->hide();
    chart_->setBackgroundVisible(false);
    chart_->setMargins(QMargins(0, 0, 0, 0));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    // The area is filled between the profit line and a floor line at zero. It is added before the
    // line so that the line is drawn over the fill.
    area_ = new QAreaSeries(linea_, base_);
    chart_->addSeries(area_);
    chart_->addSeries(linea_);
    ejeX_ = new QValueAxis(chart_);
    ejeY_ = new QValueAxis(chart_);
    for (QValueAxis* eje : {ejeX_, ejeY_}) eje->setVisible(false);
    chart_->addAxis(ejeX_, Qt::AlignBottom);
    chart_->addAxis(ejeY_, Qt::AlignLeft);
    // Both series need the same axes, or each would be scaled on its own. They must already belong
    // to the chart to be attached.
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{area_, linea_}) {
        s->attachAxis(ejeX_);
        s->attachAxis(ejeY_);
    }
    setChart(chart_);

    // The chart has a scene only once setChart() has placed it in the view, so the overlay items
    // are created after that call.
    QGraphicsScene* escena = chart_->scene();
    for (int k = 1; k <= 3; ++k) {
        reglas_.append(escena->addPath(QPainterPath()));
        etiquetas_.append(escena->addSimpleText(QString()));
    }
    guia_ = escena->addPath(QPainterPath());
    for (int i = 0; i < 3; ++i) discos_.append(escena->addEllipse(QRectF(), Qt::NoPen));
    tooltip_ = escena->addRect(QRectF());
    auto* sombra = new QGraphicsDropShadowEffect();
    sombra->setBlurRadius(10);
    sombra->setOffset(0, 2);
    sombra->setColor(AppTheme::withAlpha(AppPalette::kBlack, 0.12));
    tooltip_->setGraphicsEffect(sombra);
    // These three are children of the tooltip: they move and hide with it, and their positions are
    // relative to its corner.
    puntoTooltip_ = new QGraphicsEllipseItem(tooltip_);
    fechaTooltip_ = new QGraphicsSimpleTextItem(tooltip_);
    montoTooltip_ = new QGraphicsSimpleTextItem(tooltip_);
    vacio_ = escena->addSimpleText(u"Sin datos para graficar"_s);
    for (QGraphicsItem* it : std::initializer_list<QGraphicsItem*>{guia_, tooltip_, vacio_}) it->setZValue(10);
    for (QGraphicsEllipseItem* d : discos_) d->setZValue(11);
    // Overrides the 10 set above, so the tooltip covers the discs, which in turn cover the guide.
    tooltip_->setZValue(12);
    reconstruir();
}

void GraficaGananciasInteractiva::setDatos(QList<PuntoGrafica> puntos, QString rango) {
    puntos_ = std::move(puntos);
    rango_ = std::move(rango);
    // The old index could point to another value, or past the end, of the new list.
    seleccionado_.reset();
    reconstruir();
}

void GraficaGananciasInteractiva::reconstruir() {
    const qsizetype n = puntos_.size();
    const double tope = topeEscala(puntos_);
    const QColor color = colorLinea(puntos_);
    QList<QPointF> valores;
    for (qsizetype i = 0; i < n; ++i) valores.append(QPointF(double(i), puntos_.at(i).ganancia));
    const QList<QPointF> curva = curvaMuestreada(valores);
    linea_->replace(curva);
    QList<QPointF> piso;
    // The floor repeats the x of each curve sample at height 0, so both edges of the area match.
    for (const QPointF& p : curva) piso.append(QPointF(p.x(), 0));
    base_->replace(piso);
    if (n >= 2) ejeX_->setRange(0, double(n - 1));
    else ejeX_->setRange(-1, 1);
    ejeY_->setRange(0, tope);
    QPen pen(color, 3);
    pen.setCapStyle(Qt::RoundCap);
    linea_->setPen(pen);
    area_->setPen(Qt::NoPen);
    linea_->setVisible(n > 0);
    area_->setVisible(n > 0);
    colocarEscena();
}

void GraficaGananciasInteractiva::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    chart_->resize(size());
    // The plot area, gradient and overlay are in pixels, so a new size means placing them again.
    colocarEscena();
}

void GraficaGananciasInteractiva::colocarEscena() {
    const double W = width(), H = height();
    chart_->setPlotArea(QRectF(kMargenX, kMargenArriba, W - 2 * kMargenX, H - kMargenArriba - kMargenAbajo));
    const bool oscuro = AppTheme::current().isDark();
    const bool hay = !puntos_.isEmpty();
    const double tope = topeEscala(puntos_);
    const QColor color = colorLinea(puntos_);

    QLinearGradient degradado(QPointF(0, kMargenArriba), QPointF(0, H - kMargenAbajo));
    QColor arriba = color;
    arriba.setAlphaF(0.2);
    QColor abajo = color;
    abajo.setAlphaF(0);
    degradado.setColorAt(0, arriba);
    degradado.setColorAt(1, abajo);
    // The gradient spans the plot's height in pixels, fading from 20% opacity at the top to none
    // at the base, which is why it is rebuilt here and not with the series.
    area_->setBrush(degradado);

    QFont chica = font();
    chica.setPixelSize(8);
    for (int k = 1; k <= 3; ++k) {
        // The three rules stand at 25, 50 and 75% of the plot height, the same quarters that
        // etiquetaEscala() labels.
        const double y = (H - kMargenAbajo) - double(k) / 4.0 * (H - kMargenArriba - kMargenAbajo);
        QPainterPath regla;
        regla.moveTo(kMargenX, y);
        regla.lineTo(W - kMargenX, y);
        reglas_[k - 1]->setPath(regla);
        reglas_[k - 1]->setPen(QPen(tinta(oscuro, 0.03, 0.04), 1));
        reglas_[k - 1]->setVisible(hay);
        QGraphicsSimpleTextItem* e = etiquetas_[k - 1];
        e->setFont(chica);
        e->setBrush(tinta(oscuro, 0.26, 0.24));
        e->setText(etiquetaEscala(k, tope));
        e->setPos(W - kMargenX - e->boundingRect().width(), y - 10);
        e->setVisible(hay);
    }
    vacio_->setVisible(!hay);
    vacio_->setBrush(QColor(AppTheme::kMuted));
    vacio_->setPos((W - vacio_->boundingRect().width()) / 2, (H - vacio_->boundingRect().height()) / 2);

    // The bounds check protects the at(i) reads below. Without a valid selection the marker items
    // are hidden and the rest is skipped.
    const bool marcado = hay && seleccionado_ && *seleccionado_ < puntos_.size();
    guia_->setVisible(marcado);
    tooltip_->setVisible(marcado);
    for (QGraphicsEllipseItem* d : discos_) d->setVisible(marcado);
    if (!marcado) return;
    const int i = *seleccionado_;
    // The line's x axis counts indexes, so the selected index is its x value; mapping through the
    // chart puts the marker on the drawn curve.
    const QPointF p = chart_->mapToPosition(QPointF(puntos_.size() >= 2 ? double(i) : 0.0, puntos_.at(i).ganancia), linea_);
    QPainterPath guiones;
    // Dashes of 4 pixels with gaps of 4, the last one cut at the base of the plot.
    for (double y = kMargenArriba; y < H - kMargenAbajo; y += 8) {
        guiones.moveTo(p.x(), y);
        guiones.lineTo(p.x(), std::min(y + 4, H - kMargenAbajo));
    }
    guia_->setPath(guiones);
    guia_->setPen(QPen(tinta(oscuro, 0.26, 0.30), 1));
    // From the largest to the smallest: translucent halo, disc in the line's colour, white centre.
    // They share a z value, so the order of creation keeps the small ones on top.
    const double radios[] = {10, 5, 2};
    QColor halo = color;
    halo.setAlphaF(0.25);
    const QColor rellenos[] = {halo, color, QColor(AppPalette::kWhite)};
    for (int d = 0; d < 3; ++d) {
        // The centre is carried by the rectangle, not by the item's position; posicionMarcador()
        // relies on this.
        discos_[d]->setRect(QRectF(p.x() - radios[d], p.y() - radios[d], 2 * radios[d], 2 * radios[d]));
        discos_[d]->setBrush(rellenos[d]);
    }
    const QPointF esquina = esquinaTooltip(p, W);
    tooltip_->setRect(QRectF(0, 0, kAnchoTooltip, 44));
    tooltip_->setPos(esquina);
    tooltip_->setBrush(oscuro ? QColor(AppTheme::kPanelRaised) : QColor(AppPalette::kWhite));
    tooltip_->setPen(QPen(oscuro ? QColor(AppPalette::kSlate600) : QColor(AppPalette::kSlate200), 1));
    puntoTooltip_->setRect(QRectF(10, 18, 8, 8));
    puntoTooltip_->setBrush(color);
    puntoTooltip_->setPen(Qt::NoPen);
    const QColor texto = oscuro ? QColor(AppPalette::kWhite) : QColor(AppTheme::kInk);
    QFont normal = font();
    normal.setPixelSize(11);
    QFont negrita = normal;
    negrita.setBold(true);
    negrita.setPixelSize(13);
    fechaTooltip_->setFont(normal);
    fechaTooltip_->setBrush(oscuro ? QColor(AppPalette::kSlate300) : QColor(AppTheme::kMuted));
    fechaTooltip_->setText(fechaPunto(puntos_.at(i).timestamp, rango_));
    fechaTooltip_->setPos(24, 5);
    montoTooltip_->setFont(negrita);
    montoTooltip_->setBrush(texto);
    montoTooltip_->setText(Money::formatGrouped(puntos_.at(i).ganancia));
    montoTooltip_->setPos(24, 22);
}

void GraficaGananciasInteractiva::tocar(double x) {
    if (puntos_.isEmpty()) return;
    // Only the horizontal position counts, so the finger need not be on the line.
    const std::optional<int> nuevo = indiceMasCercano(posiciones(puntos_, width(), height()), x);
    // The haptic tick comes when the selection changes, not on each move within reach of the same
    // point.
    if (nuevo != seleccionado_) {
        seleccionado_ = nuevo;
        Haptics::selection();
    }
    colocarEscena();
}

void GraficaGananciasInteractiva::soltar() {
    seleccionado_.reset();
    colocarEscena();
}

// Date and amount on two lines, read back from the drawn items; empty while nothing is marked.
QString GraficaGananciasInteractiva::textoTooltip() const {
    if (!seleccionado_ || !tooltip_->isVisible()) return QString();
    return fechaTooltip_->text() + u'\n' + montoTooltip_->text();
}

QPointF GraficaGananciasInteractiva::posicionTooltip() const { return tooltip_->pos(); }

std::optional<QPointF> GraficaGananciasInteractiva::posicionMarcador() const {
    if (!discos_[1]->isVisible()) return std::nullopt;
    return discos_[1]->rect().center();
}

void GraficaGananciasInteractiva::mousePressEvent(QMouseEvent* event) { tocar(event->position().x()); }

void GraficaGananciasInteractiva::mouseMoveEvent(QMouseEvent* event) {
    // Moves without the left button held are ignored, so hovering does not select a point.
    if (event->buttons() & Qt::LeftButton) tocar(event->position().x());
}

void GraficaGananciasInteractiva::mouseReleaseEvent(QMouseEvent*) { soltar(); }
