/*
 * Draws amounts by category as a ring that grows in. fromCategorias() reduces the categories to
 * sorted segments and stores the total and caption, and paintEvent() scales arcs and central
 * figure by one shared progress value. The first show starts the animation that moves this value
 * from 0 to 1. The total comes from the caller and is not summed from the segments.
 */
#include "presentation/screens/erp/widgets/erp_donut_chart.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

#include <algorithm>
#include <numbers>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/utils/erp_graficas_geometria.h"
#include "presentation/utils/erp_icon_helper.h"

using namespace Qt::StringLiterals;

// Amounts of 300, 500 and 0 give two segments, 500 and then 300. A category without an entry keeps
// the initial 0 and drops out too.
QList<ErpDonutSegment> ErpDonutChart::segmentosDe(const QList<ErpCategoria>& categorias,
                                                  const ErpMontosPorCategoria& montos) {
    QList<ErpDonutSegment> s;
    for (const ErpCategoria& c : categorias) {
        double monto = 0;
        for (const auto& [clave, valor] : montos)
            if (clave == c.idCategoriaErp) monto = valor;
        if (monto > 0) s.append({monto, ErpIconHelper::parseColor(c.color)});
    }
    std::stable_sort(s.begin(), s.end(), [](const ErpDonutSegment& a, const ErpDonutSegment& b) { return a.valor > b.valor; });
    return s;
}

// The animation is only set up here; showEvent() starts it, so it does not run out while the
// widget is still hidden.
ErpDonutChart::ErpDonutChart(QWidget* parent) : QWidget(parent) {
    setObjectName(u"ErpDonutChart"_s);
    setFixedSize(kTamano, kTamano);
    animacion_ = new QVariantAnimation(this);
    animacion_->setStartValue(0.0);
    animacion_->setEndValue(1.0);
    animacion_->setDuration(700);
    animacion_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animacion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progreso_ = v.toDouble();
        update();
    });
}

void ErpDonutChart::fromCategorias(const QList<ErpCategoria>& categorias, const QString& etiquetaCentral,
                                   const ErpMontosPorCategoria& montos, double total) {
    segmentos_ = segmentosDe(categorias, montos);
    etiqueta_ = etiquetaCentral;
    total_ = total;
    // Before the first show the progress stays at 0, so the entrance can still play. During the
    // animation it is left alone and the new amounts simply go on growing; afterwards the ring is
    // drawn complete.
    if (animado_ && animacion_->state() != QAbstractAnimation::Running) progreso_ = 1;
    update();
}

// Show events repeat, for example on returning to a tab; the flag limits the entrance to the
// first.
void ErpDonutChart::showEvent(QShowEvent*) {
    if (animado_) return;
    animado_ = true;
    animacion_->start();
}

// Counts up with the arcs: a total of 1000 at progress 0.5 is formatted as 500.
QString ErpDonutChart::textoCentral() const { return Formato::dinero(total_ * progreso_); }

QString ErpDonutChart::textoCategorias() const {
    if (segmentos_.isEmpty()) return {};
    return QString::number(segmentos_.size()) + (segmentos_.size() == 1 ? u" categoría"_s : u" categorías"_s);
}

void ErpDonutChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = kTamano;
    // The pen is centred on its path, so half its width must fit outside it: (175 - 24) / 2 =
    // 75.5, and the outer edge lands on 87.5, half the widget.
    const double r = (s - kGrosor) / 2;
    const QRectF anillo(s / 2 - r, s / 2 - r, 2 * r, 2 * r);
    QPen fondo(AppTheme::withAlpha(AppPalette::kGray700, 0.6), kGrosor);
    p.setPen(fondo);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(anillo);
    QList<double> valores;
    for (const ErpDonutSegment& seg : segmentos_) valores << seg.valor;
    const QList<ErpGraficasGeometria::Arco> arcos = ErpGraficasGeometria::arcosDonut(valores, total_, progreso_);
    // Skipped segments leave no arc: walk the positive ones alongside.
    int k = 0;
    for (const ErpDonutSegment& seg : segmentos_) {
        // The lower bound avoids a division by zero. This test must skip the same segments as
        // arcosDonut(), or colours would pair with the wrong arcs.
        if (seg.valor / std::max(total_, 1e-9) * progreso_ <= 0 || k >= arcos.size()) continue;
        const ErpGraficasGeometria::Arco& a = arcos[k++];
        QPen pen(seg.color, kGrosor, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // Qt counts degrees anticlockwise from three o'clock.
        const int inicio = int(std::lround(-a.inicio * 180 / std::numbers::pi * 16));
        // Qt takes sixteenths of a degree: a quarter turn of pi/2 becomes 90 * 16 = 1440, negated
        // to run clockwise.
        const int barrido = int(std::lround(-a.barrido * 180 / std::numbers::pi * 16));
        // Keeps a sweep of at least one sixteenth of a degree, so a tiny share that rounds to 0
        // still gets an arc.
        p.drawArc(anillo, inicio, std::min(barrido, -1));
    }
    // The centre: total counting up, caption, category count.
    p.setPen(QColor::fromRgba(AppPalette::kWhite));
    p.setFont(AppTheme::current().font(20, QFont::Bold));
    p.drawText(QRectF(0, s / 2 - 30, s, 28), Qt::AlignCenter, textoCentral());
    p.setPen(QColor::fromRgba(AppPalette::kSlate400));
    p.setFont(AppTheme::current().font(12));
    p.drawText(QRectF(0, s / 2 - 1, s, 18), Qt::AlignCenter, etiqueta_);
    if (!segmentos_.isEmpty()) {
        p.setPen(QColor::fromRgba(AppTheme::kBrightBlue));
        p.setFont(AppTheme::current().font(11, QFont::DemiBold));
        p.drawText(QRectF(0, s / 2 + 17, s, 16), Qt::AlignCenter, textoCategorias());
    }
}
