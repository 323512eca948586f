#pragma once
// The engine's view: the widget the application draws into. It reports its
// first painted frame to the callbacks registered for the next frame.

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

#include "engine/engine_export.h"

class ENGINE_EXPORT EngineView : public QWidget {
    Q_OBJECT
public:
    explicit EngineView(QWidget* parent = nullptr);
    void addNextFrameCallback(std::function<void()> callback);
    bool hasPainted() const { return painted_; }
protected:
    void paintEvent(QPaintEvent* event) override;
private:
    std::vector<std::function<void()>> nextFrame_;
    bool painted_ = false;
};
