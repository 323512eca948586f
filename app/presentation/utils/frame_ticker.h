#pragma once
// A per-frame callback (about 60 per second) for animations driven by code.
// tick() is public so tests step it frame by frame without waiting.

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

class FrameTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    explicit FrameTicker(QObject* parent = nullptr);
    // manual: never starts the timer (tests call tick()).
    void setManual(bool manual) { manual_ = manual; }
    void start();
    void stop();
    bool isActive() const { return active_; }
    // One frame: emits ticked with the ms since start.
    void tick();

signals:
    void ticked(qint64 elapsedMs);

private:
    QTimer timer_;
    QElapsedTimer clock_;
    bool active_ = false;
    bool manual_ = false;
};
