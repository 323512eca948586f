#pragma once
// The device's camera as a bar-code reader: its frames arrive in a video sink
// on the interface thread; at most one frame per kIntervalMs is decoded, and
// every frame is offered as the preview picture.

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtGui/QImage>

#include <functional>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

class CameraFrameReader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kIntervalMs = 250;
    using Clock = std::function<qint64()>;  // milliseconds, monotonic

    explicit CameraFrameReader(Clock clock = {}, QObject* parent = nullptr);
    ~CameraFrameReader() override;

    // Whether the device lists any camera.
    static bool hasCamera();
    // Opens the default camera; false when there is none.
    bool start();
    void stop();
    bool running() const { return camera_ != nullptr; }

    // One frame from the camera (or a test).
    void feedFrame(const QVideoFrame& frame);
    // How many frames were decoded (not skipped by the throttle).
    int decodedFrames() const { return decoded_; }

signals:
    // The first code of a decoded frame.
    void codeRead(const QString& text);
    void preview(const QImage& image);

private:
    Clock clock_;
    QElapsedTimer elapsed_;
    qint64 lastDecodeMs_ = -1;
    int decoded_ = 0;
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
    QVideoSink* sink_ = nullptr;
};
