#pragma once
// Owns the engine and its view; releasing it shuts the engine down.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/engine_export.h"
#include "engine/engine_view.h"

class QScreen;

class ENGINE_EXPORT ViewController {
public:
    // Width and height in physical pixels.
    ViewController(int width, int height, std::unique_ptr<Engine> engine);
    ~ViewController();

    Engine* engine() const { return engine_.get(); }
    EngineView* view() const { return view_; }

    void forceRedraw();
    void setNextFrameCallback(std::function<void()> callback);

    // The DPI of a monitor (96 when unknown).
    static int monitorDpi(const QScreen* screen);

private:
    std::unique_ptr<Engine> engine_;
    QPointer<EngineView> view_;
};
