/*
 * Runs the default camera through one capture session that feeds two outputs: a video sink, whose
 * frames go out as preview images, and an image capture for stills. start() builds and wires the
 * four Qt objects, and stop() destroys them again. Between those calls capture() only asks for a
 * still; the picture or the error arrives later by signal.
 */
#include "core/platform/camera/camera_photo_capture.h"

#include <QtMultimedia/QCamera>
#include <QtMultimedia/QImageCapture>
#include <QtMultimedia/QMediaCaptureSession>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>

CameraPhotoCapture::CameraPhotoCapture(QObject* parent) : QObject(parent) {}

CameraPhotoCapture::~CameraPhotoCapture() { stop(); }

bool CameraPhotoCapture::hasCamera() { return !QMediaDevices::videoInputs().isEmpty(); }

bool CameraPhotoCapture::start() {
    // A non-null camera_ marks the capture as running, so a repeated start() succeeds without
    // building a second set.
    if (camera_) return true;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return false;
    camera_ = new QCamera(device, this);
    session_ = new QMediaCaptureSession(this);
    imageCapture_ = new QImageCapture(this);
    sink_ = new QVideoSink(this);
    session_->setCamera(camera_);
    session_->setImageCapture(imageCapture_);
    session_->setVideoSink(sink_);
    connect(sink_, &QVideoSink::videoFrameChanged, this, &CameraPhotoCapture::feedFrame);
    connect(imageCapture_, &QImageCapture::readyForCaptureChanged, this, &CameraPhotoCapture::readyChanged);
    connect(imageCapture_, &QImageCapture::imageCaptured, this,
            [this](int, const QImage& image) { emit captured(image); });
    connect(imageCapture_, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& text) { emit failed(text); });
    connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& text) {
        // The camera's error signal can carry NoError, which must not reach users as a failure.
        if (error != QCamera::NoError) emit failed(text);
    });
    camera_->start();
    return true;
}

void CameraPhotoCapture::stop() {
    if (!camera_) return;
    camera_->stop();
    // The session goes first because it refers to the other three; nulling the pointers afterwards
    // lets start() build a new set and makes isReady() answer false.
    delete session_;
    delete imageCapture_;
    delete sink_;
    delete camera_;
    session_ = nullptr;
    imageCapture_ = nullptr;
    sink_ = nullptr;
    camera_ = nullptr;
}

bool CameraPhotoCapture::isReady() const { return imageCapture_ && imageCapture_->isReadyForCapture(); }

bool CameraPhotoCapture::capture() {
    if (!isReady()) return false;
    imageCapture_->capture();
    return true;
}

void CameraPhotoCapture::feedFrame(const QVideoFrame& frame) {
    // Frames that are invalid or cannot be converted are dropped, so preview receivers always get
    // an image they can draw.
    if (!frame.isValid()) return;
    const QImage image = frame.toImage();
    if (!image.isNull()) emit preview(image);
}
