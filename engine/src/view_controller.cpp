#include "engine/view_controller.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>

#include <cmath>

ViewController::ViewController(int width, int height, std::unique_ptr<Engine> engine)
    : engine_(std::move(engine)) {
    if (!engine_ || !engine_->isValid()) {
        engine_.reset();
        return;
    }
    view_ = new EngineView();
    view_->resize(width, height);
    engine_->run(view_);
}

ViewController::~ViewController() {
    engine_.reset();
    delete view_.data();
}

void ViewController::forceRedraw() {
    if (!view_) return;
    if (view_->isVisible()) {
        view_->update();
        return;
    }
    // Not shown yet: draw the frame offscreen (after the entry point has built
    // its widgets), so that the first frame exists before the window appears.
    QPointer<EngineView> view = view_;
    QTimer::singleShot(0, view_, [view]() {
        if (view) (void)view->grab();
    });
}

void ViewController::setNextFrameCallback(std::function<void()> callback) {
    if (view_) view_->addNextFrameCallback(std::move(callback));
}

int ViewController::monitorDpi(const QScreen* screen) {
    if (!screen) return 96;
    const double dpi = screen->logicalDotsPerInch() * screen->devicePixelRatio();
    return dpi > 0 ? int(std::lround(dpi)) : 96;
}
