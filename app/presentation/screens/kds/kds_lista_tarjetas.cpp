/*
 * Keeps one card widget per ticket id in a box layout and reports pulls past either end.
 * setTickets reuses, creates, drops and reorders cards through the two callbacks given at
 * construction, with porId_ for lookup and orden_ for the order shown. Wheel and mouse events are
 * watched on the viewport, where a drag scrolls the bar or, at an end, emits a signal.
 */
#include "presentation/screens/kds/kds_lista_tarjetas.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollBar>

namespace {
constexpr int kTiron = 40;  // px of drag past an end that counts as a pull
}

KdsListaTarjetas::KdsListaTarjetas(Qt::Orientation orientacion, int anchoTarjeta, int separacion, Crear crear,
                                   Actualizar actualizar, QWidget* parent)
    : QScrollArea(parent), orientacion_(orientacion), anchoTarjeta_(anchoTarjeta), crear_(std::move(crear)),
      actualizar_(std::move(actualizar)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(orientacion == Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    contenido_ = new QWidget;
    contenido_->setObjectName(QStringLiteral("kdsListaContenido"));
    caja_ = new QBoxLayout(orientacion == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, contenido_);
    caja_->setContentsMargins(12, 12, 12, 12);
    caja_->setSpacing(separacion);
    // The stretch stays last and takes the spare room, so a few cards sit together at the start;
    // setDespues counts on it when it inserts at count() - 1.
    caja_->addStretch(1);
    setWidget(contenido_);
    // The page shows through the list.
    viewport()->setAutoFillBackground(false);
    contenido_->setAutoFillBackground(false);
    viewport()->installEventFilter(this);
}

QScrollBar* KdsListaTarjetas::barra() const {
    return orientacion_ == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
}

void KdsListaTarjetas::setAntes(QWidget* w) {
    antes_ = w;
    w->setParent(contenido_);
    caja_->insertWidget(0, w);
}

void KdsListaTarjetas::setDespues(QWidget* w) {
    despues_ = w;
    w->setParent(contenido_);
    caja_->insertWidget(caja_->count() - 1, w);
}

// Cards are matched by id: going from A, B, C to C, A, D reuses C and A, creates D, and leaves B
// in `previas` to be removed.
void KdsListaTarjetas::setTickets(const QList<TicketKds>& tickets) {
    QHash<QString, QWidget*> previas = porId_;
    QList<QWidget*> orden;
    porId_.clear();
    for (const TicketKds& t : tickets) {
        QWidget* w = previas.take(t.id);
        if (w) actualizar_(w, t);
        else w = crear_(t, contenido_);
        if (anchoTarjeta_ > 0) w->setFixedWidth(anchoTarjeta_);
        porId_.insert(t.id, w);
        orden.append(w);
    }
    // Leftovers leave the layout before positions are compared below, or they would shift the
    // indexes. Deletion is deferred, so a card whose own handler led to this update is not
    // destroyed while it runs.
    for (QWidget* w : previas) {
        caja_->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    const int primero = antes_ ? 1 : 0;
    for (int i = 0; i < orden.size(); ++i) {
        // Only cards out of place are moved. With a widget before the cards the first one belongs
        // at index 1; a new card has index -1 and so is always inserted.
        if (caja_->indexOf(orden[i]) != primero + i) {
            caja_->removeWidget(orden[i]);
            caja_->insertWidget(primero + i, orden[i], 0, orientacion_ == Qt::Horizontal ? Qt::AlignTop : Qt::Alignment());
        }
        orden[i]->show();
    }
    orden_ = orden;
}

void KdsListaTarjetas::desplazar(int px, int ms) {
    QScrollBar* b = barra();
    auto* a = new QPropertyAnimation(b, "value", this);
    a->setDuration(ms);
    a->setEasingCurve(QEasingCurve::InOutCubic);
    a->setStartValue(b->value());
    // The target is clamped to the bar's range: from value 100, a px of -150 ends at 0 when the
    // minimum is 0.
    a->setEndValue(std::clamp(b->value() + px, b->minimum(), b->maximum()));
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

bool KdsListaTarjetas::eventFilter(QObject* watched, QEvent* event) {
    if (watched != viewport()) return QScrollArea::eventFilter(watched, event);
    QScrollBar* b = barra();
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* w = static_cast<QWheelEvent*>(event);
        const int d = orientacion_ == Qt::Horizontal ? w->angleDelta().x() : w->angleDelta().y();
        // A pull counts only when the bar already rests at that end, so the wheel step that
        // arrives there just scrolls. A list that fits entirely has minimum equal to maximum and
        // can be pulled both ways.
        if (d > 0 && b->value() <= b->minimum()) emit tiradoAlInicio();
        else if (d < 0 && b->value() >= b->maximum()) emit tiradoAlFinal();
        break;
    }
    case QEvent::MouseButtonPress:
        presionado_ = true;
        inicio_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseMove: {
        if (!presionado_) break;
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        const int d = orientacion_ == Qt::Horizontal ? p.x() - inicio_.x() : p.y() - inicio_.y();
        if (d > kTiron && b->value() <= b->minimum()) {
            // Ending the drag here keeps the rest of the same press from emitting again.
            presionado_ = false;
            emit tiradoAlInicio();
        } else if (d < -kTiron && b->value() >= b->maximum()) {
            presionado_ = false;
            emit tiradoAlFinal();
        } else if (std::abs(d) > 4) {
            // Content follows the pointer: moving from 200 to 180 raises the value by 20. The
            // start point then moves along, so the next step adds only its own distance.
            b->setValue(b->value() - (orientacion_ == Qt::Horizontal ? p.x() - inicio_.x() : p.y() - inicio_.y()));
            inicio_ = p;
        }
        break;
    }
    case QEvent::MouseButtonRelease: presionado_ = false; break;
    default: break;
    }
    return QScrollArea::eventFilter(watched, event);
}
