/*
 * A container widget without margins that fills its background on paint and runs queued one-shot
 * callbacks after that paint, from the event loop.
 */
#include "engine/engine_view.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

EngineView::EngineView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Holds only as long as paintEvent fills the whole rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void EngineView::addNextFrameCallback(std::function<void()> callback) {
    nextFrame_.push_back(std::move(callback));
}

void EngineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painted_ = true;
    if (nextFrame_.empty()) return;
    // Taking the list out makes each callback run once; one added while these run waits for the
    // next paint.
    auto callbacks = std::move(nextFrame_);
    nextFrame_.clear();
    QPointer<EngineView> self(this);
    QTimer::singleShot(0, this, [self, callbacks = std::move(callbacks)]() {
        if (!self) return;
        for (const auto& cb : callbacks) cb();
    });
}
