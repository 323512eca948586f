/*
 * Draws income and expense over time and lets a press or drag pick one point. The inner Plot keeps
 * no data: it sends the pointer position to the chart and reads points, mode and selection back
 * from it when painting. Changes to that state go through setPuntos(), alternarModo() or
 * actualizarSeleccion(), each of which ends in refrescar() to bring the labels, the button and the
 * plot into line. The horizontal positions used for painting and the index picked by a touch both
 * come from ErpGraficasGeometria, so they have to agree there.
 */
#include "presentation/screens/erp/widgets/grafica_tendencia_flujo.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/utils/erp_icon_helper.h"

#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;
namespace G = ErpGraficasGeometria;

namespace {

constexpr char32_t kLineas = 0xE2A5;  // chart-line
constexpr char32_t kBarras = 0xE2A3;  // chart-column

// The plot: paints the points and turns presses and drags into a selection.
class Plot : public QWidget {
public:
    explicit Plot(GraficaTendenciaFlujo* grafica) : QWidget(grafica), g_(grafica) {
        setObjectName(u"plotTendencia"_s);
        setFixedHeight(GraficaTendenciaFlujo::kAltoPlot);
    }

protected:
    // The position goes with the current width because the plot stretches with its layout, and the
    // same x falls on another point when the width changes.
    void mousePressEvent(QMouseEvent* e) override { g_->actualizarSeleccion(e->position().x(), width()); }
    // Mouse tracking is left off, so Qt sends moves only while a button is held: this is a drag,
    // not a hover.
    void mouseMoveEvent(QMouseEvent* e) override { g_->actualizarSeleccion(e->position().x(), width()); }
    void paintEvent(QPaintEvent*) override {
        const QList<ErpPuntoFlujo>& pts = g_->puntos();
        const int n = int(pts.size());
        if (n == 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves 24 px free above and below the drawing area. At the fixed height of 180, alto is
        // 132 and the area runs from y = 24 to y = 156.
        const double w = width(), h = height(), alto = h - 48;
        p.setPen(QPen(AppTheme::withAlpha(AppPalette::kWhite, 0.05), 1));
        for (int j = 0; j <= 3; ++j) {
            // Dividing by 3.0 keeps the fraction, which integer division would drop. With alto at
            // 132 the four lines fall at 24, 68, 112 and 156.
            const double y = 24 + j / 3.0 * alto;
            p.drawLine(QPointF(16, y), QPointF(w - 16, y));
        }
        // One maximum scales both series, so equal amounts of income and expense reach the same
        // height.
        const double m = G::maximo(pts);
        const QColor verde = QColor::fromRgba(AppPalette::kEmerald500), rojo = QColor::fromRgba(AppPalette::kRed500);
        if (g_->modoBarras()) {
            const double b = G::anchoBarra(n, w);
            const double base = 24 + alto;
            p.setPen(Qt::NoPen);
            for (int i = 0; i < n; ++i) {
                const double x = G::x(i, n, w);
                QColor v = verde, r = rojo;
                v.setAlphaF(0.85);
                r.setAlphaF(0.85);
                p.setBrush(v);
                // The pair sits on either side of x with a 2 px gap. With x = 100 and b = 10,
                // income covers 89 to 99 and expense 101 to 111, both standing on the base line.
                p.drawRoundedRect(QRectF(QPointF(x - b - 1, G::y(pts[i].ingresos, m, h)), QPointF(x - 1, base)), 3, 3);
                p.setBrush(r);
                p.drawRoundedRect(QRectF(QPointF(x + 1, G::y(pts[i].egresos, m, h)), QPointF(x + 1 + b, base)), 3, 3);
            }
        } else if (n > 1) {
            // One pass for each series, income first, so the expense line lies on top where they
            // cross. A single point gives no line, which is why this branch needs n above 1.
            for (const bool ingresos : {true, false}) {
                QPainterPath linea;
                for (int i = 0; i < n; ++i) {
                    const QPointF q(G::x(i, n, w), G::y(ingresos ? pts[i].ingresos : pts[i].egresos, m, h));
                    if (i == 0) linea.moveTo(q);
                    else linea.lineTo(q);
                }
                p.setPen(QPen(ingresos ? verde : rojo, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                p.drawPath(linea);
            }
        }
        // Drawn after the series so that the guide and the two dots stay on top of them. The index
        // has been checked against the current points, so it can be used directly on pts.
        if (const std::optional<int> sel = g_->indiceSeleccionado()) {
            const double x = G::x(*sel, n, w);
            p.setPen(QPen(AppTheme::withAlpha(AppPalette::kWhite, 0.24), 1.5));
            p.drawLine(QPointF(x, 24), QPointF(x, h - 24));
            p.setPen(Qt::NoPen);
            p.setBrush(verde);
            p.drawEllipse(QPointF(x, G::y(pts[*sel].ingresos, m, h)), 5, 5);
            p.setBrush(rojo);
            p.drawEllipse(QPointF(x, G::y(pts[*sel].egresos, m, h)), 5, 5);
        }
        p.setPen(AppTheme::withAlpha(AppPalette::kWhite, 0.45));
        p.setFont(AppTheme::current().font(10));
        // Draws only one label in k so that they do not run into each other: with k = 3 and 8
        // points, those at 0, 3 and 6 are written. The step must be at least 1 or the loop would
        // not end.
        const int k = G::pasoEtiquetas(n);
        for (int i = 0; i < n; i += k) {
            const double x = G::x(i, n, w);
            // The 80 px box is centred on x, which puts the text under its point whatever its
            // length up to that width.
            p.drawText(QRectF(x - 40, h - 16, 80, 14), Qt::AlignHCenter | Qt::AlignTop, pts[i].etiqueta);
        }
    }

private:
    GraficaTendenciaFlujo* g_;
};

QWidget* leyenda(const QString& texto, QRgb color, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto* punto = new UiSuperficie(QColor::fromRgba(color), {}, 4, w);
    punto->setFixedSize(8, 8);
    h->addWidget(punto);
    h->addWidget(new UiTextoColor(texto, QColor::fromRgba(color), 11, QFont::DemiBold, w));
    return w;
}

}  // namespace

GraficaTendenciaFlujo::GraficaTendenciaFlujo(QWidget* parent) : QFrame(parent) {
    setObjectName(u"GraficaTendenciaFlujo"_s);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("card", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
    vacio_ = new UiTextoColor(u"Sin transacciones registradas en este período"_s,
                              QColor::fromRgba(AppPalette::kSlate400), 13, QFont::Normal, this);
    vacio_->setObjectName(u"tendenciaVacia"_s);
    static_cast<QLabel*>(vacio_)->setAlignment(Qt::AlignCenter);
    vacio_->setMinimumHeight(80);
    col->addWidget(vacio_);
    contenido_ = new QWidget(this);
    auto* cc = new QVBoxLayout(contenido_);
    cc->setContentsMargins(0, 0, 0, 0);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(
        new UiTextoColor(u"TENDENCIA TEMPORAL"_s, QColor::fromRgba(AppPalette::kSlate300), 12, QFont::Bold, contenido_),
        1);
    cabecera->addWidget(leyenda(u"Ingresos"_s, AppPalette::kEmerald500, contenido_));
    cabecera->addWidget(leyenda(u"Egresos"_s, AppPalette::kRed500, contenido_));
    modo_ = new QPushButton(contenido_);
    modo_->setObjectName(u"modoTendencia"_s);
    modo_->setFixedSize(32, 32);
    UiEstilo::variante(modo_, UiEstilo::Variante::secondary);
    UiEstilo::compacto(modo_);
    modo_->setIconSize(QSize(16, 16));
    connect(modo_, &QPushButton::clicked, this, &GraficaTendenciaFlujo::alternarModo);
    cabecera->addWidget(modo_);
    cc->addLayout(cabecera);
    banda_ = new QWidget(contenido_);
    auto* hb = new QHBoxLayout(banda_);
    hb->setContentsMargins(0, 0, 0, 0);
    bandaEtiqueta_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate50), 12, QFont::Bold, banda_);
    hb->addWidget(bandaEtiqueta_, 1);
    bandaCifras_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate200), 12, QFont::DemiBold, banda_);
    bandaCifras_->setTextFormat(Qt::RichText);
    hb->addWidget(bandaCifras_);
    cc->addWidget(banda_);
    plot_ = new Plot(this);
    // The constructor argument gives the plot its chart to query; the parent then becomes
    // contenido_, so the plot hides with the rest when there are no points.
    plot_->setParent(contenido_);
    cc->addWidget(plot_);
    col->addWidget(contenido_);
    refrescar();
}

void GraficaTendenciaFlujo::setPuntos(QList<ErpPuntoFlujo> puntos) {
    puntos_ = std::move(puntos);
    refrescar();
}

// Setting new points does not clear indice_, so the stored index is checked here on each read.
// With index 6 stored and only 5 points now present, the answer is none.
std::optional<int> GraficaTendenciaFlujo::indiceSeleccionado() const {
    if (indice_ && *indice_ < puntos_.size()) return indice_;
    return std::nullopt;
}

void GraficaTendenciaFlujo::alternarModo() {
    barras_ = !barras_;
    refrescar();
}

void GraficaTendenciaFlujo::actualizarSeleccion(double x, double w) {
    const int i = G::indiceSeleccion(x, w, int(puntos_.size()));
    // A negative index means that no point was hit; the earlier selection then stays as it was.
    if (i < 0) return;
    indice_ = i;
    refrescar();
}

// Tests isHidden() rather than isVisible(), because the latter is also false when a parent is not
// on screen. The figures are rich text, so their tags are stripped to leave the words.
QString GraficaTendenciaFlujo::textoBanda() const {
    return banda_->isHidden() ? QString() : bandaEtiqueta_->text() + u" "_s + QString(bandaCifras_->text()).remove(QRegularExpression(u"<[^>]*>"_s));
}

// Derives everything visible from puntos_, indice_ and barras_, so a method that changes one of
// them must call this afterwards. The constructor calls it last because it uses all the widgets.
void GraficaTendenciaFlujo::refrescar() {
    vacio_->setVisible(puntos_.isEmpty());
    contenido_->setVisible(!puntos_.isEmpty());
    // Icon and tooltip show the mode that a click would switch to, not the present one.
    modo_->setIcon(ErpIconHelper::icon(ErpIcono{barras_ ? kLineas : kBarras}, QColor::fromRgba(AppPalette::kSlate100), 16));
    modo_->setToolTip(barras_ ? u"Ver en Línea"_s : u"Ver en Barras"_s);
    const std::optional<int> sel = indiceSeleccionado();
    banda_->setVisible(sel.has_value());
    if (sel) {
        const ErpPuntoFlujo& p = puntos_[*sel];
        const double neto = p.ingresos - p.egresos;
        bandaEtiqueta_->setText(p.etiqueta);
        // All six values go into a single arg() call, which fills the places in one pass, so a
        // percent sign inside a value is not taken for a place. A net of zero counts as positive:
        // 100 in and 100 out shows blue, 100 in and 140 out shows orange.
        bandaCifras_->setText(
            u"<span style='color:%1'>+%2</span>  <span style='color:%3'>-%4</span>  "
            "<span style='color:%5'>Neto: %6</span>"_s.arg(
                AppTheme::css(QColor::fromRgba(AppPalette::kEmerald500)), Formato::dinero(p.ingresos),
                AppTheme::css(QColor::fromRgba(AppPalette::kRed500)), Formato::dinero(p.egresos),
                AppTheme::css(QColor::fromRgba(neto >= 0 ? AppTheme::kBrightBlue : AppPalette::kOrange500)),
                Formato::dinero(neto)));
    }
    plot_->update();
}
