/*
 * Watches the mouse events of the whole application, notes where a left press lands inside the
 * zone and measures the drag when the button is released. Events pass through untouched, except
 * the release that switches the tab, which is swallowed.
 */
#include "presentation/screens/erp/widgets/deslizador_pestanas.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>

#include <cmath>

DeslizadorPestanas::DeslizadorPestanas(QWidget* zona, QTabBar* pestanas)
    : QObject(zona), zona_(zona), pestanas_(pestanas) {
    // Presses land on whatever child is under the finger: watch them all.
    qApp->installEventFilter(this);
}

bool DeslizadorPestanas::dentro(QObject* watched) const {
    auto* w = qobject_cast<QWidget*>(watched);
    return w && zona_ && zona_->isVisible() && (w == zona_ || zona_->isAncestorOf(w));
}

bool DeslizadorPestanas::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type tipo = event->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease) return false;
    if (!watched->isWidgetType() || !dentro(watched)) return false;
    auto* raton = static_cast<QMouseEvent*>(event);
    if (raton->button() != Qt::LeftButton) return false;
    if (tipo == QEvent::MouseButtonPress) {
        inicio_ = raton->globalPosition();
        return false;
    }
    if (!inicio_) return false;
    const QPointF d = raton->globalPosition() - *inicio_;
    inicio_.reset();
    // A drag of (-80, 30) counts, as 80 reaches both 60 and 1.5 × 30 = 45; (-80, 60) does not, as
    // 80 is under 90.
    if (!pestanas_ || std::abs(d.x()) < kDistancia || std::abs(d.x()) < 1.5 * std::abs(d.y())) return false;
    const int destino = pestanas_->currentIndex() + (d.x() < 0 ? 1 : -1);
    if (destino < 0 || destino >= pestanas_->count()) return false;
    // The button will not receive this release, so it is raised by hand; otherwise it would stay
    // drawn as pressed.
    if (auto* boton = qobject_cast<QAbstractButton*>(watched)) boton->setDown(false);
    pestanas_->setCurrentIndex(destino);
    return true;
}
