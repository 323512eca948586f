#pragma once
// The device's camera as a bar-code reader: its frames arrive in a video sink
// on the interface thread; at most one frame per kIntervalMs is decoded, and
// every frame is offered as the preview picture. A picture or video file can
// stand in for the camera (setSource, or the setting COBALU_CAMERA_SOURCE):
// a picture is offered as a frame every kIntervalMs, a video plays in a loop.

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtGui/QImage>

#include <functional>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;
class QMediaPlayer;
class QTimer;

class CameraFrameReader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kIntervalMs = 250;
    using Clock = std::function<qint64()>;  // milliseconds, monotonic

    explicit CameraFrameReader(Clock clock = {}, QObject* parent = nullptr);
    ~CameraFrameReader() override;

    // Whether the device lists any camera (or a file stands in for it).
    static bool hasCamera();
    // The file that stands in for the camera ("" for the device's own).
    static void setSource(const QString& path);
    static QString source();
    // Opens the default camera (or the file); false when there is none.
    bool start();
    void stop();
    bool running() const { return camera_ != nullptr || fileTimer_ != nullptr || player_ != nullptr; }

    // One frame from the camera (or a test).
    void feedFrame(const QVideoFrame& frame);
    void feedImage(const QImage& image);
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
    QTimer* fileTimer_ = nullptr;
    QMediaPlayer* player_ = nullptr;
};
