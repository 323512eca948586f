/*
 * Hosts the painted car-wash section in a widget, computing its layout afresh for each paint, size
 * query and click instead of caching it. setAvanzando starts or stops the animation whose value is
 * the spinner's angle, and blocks clicks meanwhile.
 */
#include "presentation/screens/pedidos/pedido_vehiculo_widget.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

#include "core/utils/clock.h"

PedidoVehiculoWidget::PedidoVehiculoWidget(Venta venta, std::function<void(PedidosCardVehiculoSection::Accion)> onFase,
                                           QWidget* parent)
    : QWidget(parent), venta_(std::move(venta)), onFase_(std::move(onFase)) {
    setObjectName(QStringLiteral("pedidoVehiculo"));
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    giro_ = new QVariantAnimation(this);
    giro_->setStartValue(0);
    giro_->setEndValue(360);
    giro_->setDuration(900);
    // Loops until stopped, one turn every 900 ms; each new angle triggers a repaint.
    giro_->setLoopCount(-1);
    connect(giro_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void PedidoVehiculoWidget::setAvanzando(bool avanzando) {
    avanzando_ = avanzando;
    if (avanzando) giro_->start();
    else giro_->stop();
    // Stopping the animation changes no value, so without this the last spinner frame could stay
    // on screen.
    update();
}

PedidosCardVehiculoSection::Layout PedidoVehiculoWidget::layoutActual() const {
    return PedidosCardVehiculoSection::layout(venta_, QRectF(0, 0, width(), 0), font(), Clock::now());
}

int PedidoVehiculoWidget::heightForWidth(int w) const {
    // Rounded up so that a fractional height, say 120.2, gets 121 pixels and is not cut.
    return int(std::ceil(PedidosCardVehiculoSection::layout(venta_, QRectF(0, 0, w, 0), font(), Clock::now()).altura));
}

QSize PedidoVehiculoWidget::sizeHint() const { return QSize(360, heightForWidth(360)); }

void PedidoVehiculoWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PedidosCardVehiculoSection::paint(&p, layoutActual(), font(), avanzando_, giro_->currentValue().toInt());
}

void PedidoVehiculoWidget::mouseReleaseEvent(QMouseEvent* e) {
    // Calling an empty std::function would throw.
    if (avanzando_ || !onFase_) return;
    if (const auto a = PedidosCardVehiculoSection::accionEn(layoutActual(), e->position())) onFase_(*a);
}
