/*
 * Lays pages out along one axis from a single number, desplazamiento_, which drags, the animation
 * and resizes change before calling colocar. irA is the one place that changes pagina_ and emits
 * paginaCambiada; a released drag goes through it too.
 */
#include "presentation/screens/kds/kds_pager.h"

#include <QtGui/QMouseEvent>

#include <algorithm>
#include <cmath>

KdsPager::KdsPager(Qt::Orientation orientacion, QWidget* parent) : QWidget(parent), orientacion_(orientacion) {
    animacion_.setDuration(kDuracionMs);
    animacion_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&animacion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        desplazamiento_ = v.toDouble();
        colocar();
    });
}

void KdsPager::agregarPagina(QWidget* pagina) {
    pagina->setParent(this);
    paginas_.append(pagina);
    pagina->show();
    colocar();
}

double KdsPager::largo() const { return orientacion_ == Qt::Horizontal ? width() : height(); }

double KdsPager::posicion(const QPoint& p) const { return orientacion_ == Qt::Horizontal ? p.x() : p.y(); }

void KdsPager::colocar() {
    for (int i = 0; i < paginas_.size(); ++i) {
        // With a width of 400 and an offset of 100, page 0 sits at -100 and page 1 at 300, both
        // partly visible, while page 2 at 700 is hidden.
        const int o = int(std::lround(i * largo() - desplazamiento_));
        const QRect r = orientacion_ == Qt::Horizontal ? QRect(o, 0, width(), height()) : QRect(0, o, width(), height());
        paginas_[i]->setGeometry(r);
        // A page out of sight takes no clicks and no paint.
        paginas_[i]->setVisible(r.intersects(rect()));
    }
}

void KdsPager::irA(int pagina, bool animado) {
    // The inner max keeps the upper bound at 0 when there are no pages, since clamp needs its
    // bounds in order.
    pagina = std::clamp(pagina, 0, std::max(0, paginas() - 1));
    const double destino = pagina * largo();
    animacion_.stop();
    if (animado && isVisible() && std::abs(destino - desplazamiento_) > 0.5) {
        animacion_.setStartValue(desplazamiento_);
        animacion_.setEndValue(destino);
        animacion_.start();
    } else {
        desplazamiento_ = destino;
        colocar();
    }
    // The page changes as soon as the move starts, so pagina() already gives the target while the
    // animation runs.
    if (pagina != pagina_) {
        pagina_ = pagina;
        emit paginaCambiada(pagina_);
    }
}

void KdsPager::resizeEvent(QResizeEvent*) {
    // Offsets are in pixels of the old size, so a running animation would end in the wrong place;
    // the current page is put back exactly instead.
    animacion_.stop();
    desplazamiento_ = pagina_ * largo();
    colocar();
}

void KdsPager::mousePressEvent(QMouseEvent* e) {
    if (!arrastre_ || paginas() < 2) return QWidget::mousePressEvent(e);
    // A press catches a moving page where it is, and the drag continues from that offset.
    animacion_.stop();
    arrastrando_ = true;
    inicioArrastre_ = posicion(e->position().toPoint());
    desplazamientoInicial_ = desplazamiento_;
}

void KdsPager::mouseMoveEvent(QMouseEvent* e) {
    if (!arrastrando_) return QWidget::mouseMoveEvent(e);
    const double maximo = (paginas() - 1) * largo();
    desplazamiento_ = std::clamp(desplazamientoInicial_ - (posicion(e->position().toPoint()) - inicioArrastre_), 0.0, maximo);
    colocar();
}

void KdsPager::mouseReleaseEvent(QMouseEvent* e) {
    if (!arrastrando_) return QWidget::mouseReleaseEvent(e);
    arrastrando_ = false;
    // A fifth of a page is enough to turn it.
    const double movido = desplazamiento_ - desplazamientoInicial_;
    int destino = pagina_;
    // At a width of 400 the limit is 80: a drag of 100 turns the page, one of 60 slides back
    // without a signal. irA clamps a turn past the first or last page.
    if (movido > largo() / 5) destino = pagina_ + 1;
    else if (movido < -largo() / 5) destino = pagina_ - 1;
    irA(destino);
}
