#include "core/platform/scanner/camera_frame_reader.h"

#include <QtMultimedia/QCamera>
#include <QtMultimedia/QMediaCaptureSession>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>

#include "core/platform/scanner/barcode_decoder.h"

CameraFrameReader::CameraFrameReader(Clock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {
    elapsed_.start();
    if (!clock_) clock_ = [this] { return elapsed_.elapsed(); };
}

CameraFrameReader::~CameraFrameReader() { stop(); }

bool CameraFrameReader::hasCamera() { return !QMediaDevices::videoInputs().isEmpty(); }

bool CameraFrameReader::start() {
    if (camera_) return true;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return false;
    camera_ = new QCamera(device, this);
    session_ = new QMediaCaptureSession(this);
    sink_ = new QVideoSink(this);
    session_->setCamera(camera_);
    session_->setVideoSink(sink_);
    connect(sink_, &QVideoSink::videoFrameChanged, this, &CameraFrameReader::feedFrame);
    camera_->start();
    return true;
}

void CameraFrameReader::stop() {
    if (!camera_) return;
    camera_->stop();
    delete session_;
    delete sink_;
    delete camera_;
    session_ = nullptr;
    sink_ = nullptr;
    camera_ = nullptr;
}

void CameraFrameReader::feedFrame(const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    const QImage image = frame.toImage();
    if (image.isNull()) return;
    emit preview(image);
    const qint64 now = clock_();
    if (lastDecodeMs_ >= 0 && now - lastDecodeMs_ < kIntervalMs) return;
    lastDecodeMs_ = now;
    ++decoded_;
    const QStringList codes = BarcodeDecoder::decode(image);
    if (!codes.isEmpty()) emit codeRead(codes.first());
}
