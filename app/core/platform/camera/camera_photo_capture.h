#pragma once
// Still photos from the computer's camera: a live preview and one capture. The
// header names no multimedia type, so its users do not link the library.

#include <QtCore/QObject>
#include <QtGui/QImage>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

class CameraPhotoCapture : public QObject {
    Q_OBJECT
public:
    explicit CameraPhotoCapture(QObject* parent = nullptr);
    ~CameraPhotoCapture() override;

    // Whether the system lists any camera.
    static bool hasCamera();

    // Opens the default camera; false when there is none.
    bool start();
    void stop();
    // Takes one still; false while the camera is not ready.
    bool capture();
    bool isReady() const;

signals:
    void preview(const QImage& frame);
    void readyChanged(bool ready);
    void captured(const QImage& image);
    void failed(const QString& message);

private:
    void feedFrame(const QVideoFrame& frame);

    QCamera* camera_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
    QImageCapture* imageCapture_ = nullptr;
    QVideoSink* sink_ = nullptr;
};
