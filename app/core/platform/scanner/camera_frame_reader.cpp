/*
 * Delivers pictures from a camera, a still image or a looping video, and reads bar codes from
 * them. start() picks the source, giving a configured file precedence over the camera, and stop()
 * tears down whichever was built. Video frames go through feedFrame() and still images directly to
 * feedImage(), which previews each picture but limits how often it decodes.
 */
#include "core/platform/scanner/camera_frame_reader.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QImageReader>
#include <QtMultimedia/QCamera>
#include <QtMultimedia/QMediaPlayer>
#include <QtMultimedia/QMediaCaptureSession>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>

#include "core/platform/scanner/barcode_decoder.h"

CameraFrameReader::CameraFrameReader(Clock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {
    elapsed_.start();
    // The default clock counts milliseconds since construction; a supplied clock must use
    // milliseconds too, as it is compared with kIntervalMs.
    if (!clock_) clock_ = [this] { return elapsed_.elapsed(); };
}

CameraFrameReader::~CameraFrameReader() { stop(); }

namespace {
QString& sourceSlot() {
    // The environment is read once, on first use; after that only setSource() changes the value.
    static QString source = qEnvironmentVariable("COBALU_CAMERA_SOURCE");
    return source;
}
}  // namespace

void CameraFrameReader::setSource(const QString& path) { sourceSlot() = path; }
QString CameraFrameReader::source() { return sourceSlot(); }

bool CameraFrameReader::hasCamera() { return !source().isEmpty() || !QMediaDevices::videoInputs().isEmpty(); }

bool CameraFrameReader::start() {
    if (running()) return true;
    if (const QString file = source(); !file.isEmpty()) {
        QImageReader reader(file);
        // A file that QImageReader cannot read as a picture is played as video instead.
        if (reader.canRead()) {
            const QImage image = reader.read();
            if (image.isNull()) return false;
            fileTimer_ = new QTimer(this);
            fileTimer_->setInterval(int(kIntervalMs));
            connect(fileTimer_, &QTimer::timeout, this, [this, image] { feedImage(image); });
            fileTimer_->start();
            // Feeds the picture once without waiting a full interval. The check skips it when
            // stop() has already removed the timer.
            QTimer::singleShot(0, this, [this, image] {
                if (fileTimer_) feedImage(image);
            });
            return true;
        }
        sink_ = new QVideoSink(this);
        player_ = new QMediaPlayer(this);
        player_->setVideoOutput(sink_);
        player_->setLoops(QMediaPlayer::Infinite);
        connect(sink_, &QVideoSink::videoFrameChanged, this, &CameraFrameReader::feedFrame);
        player_->setSource(QUrl::fromLocalFile(file));
        player_->play();
        return true;
    }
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
    delete fileTimer_;
    fileTimer_ = nullptr;
    if (player_) {
        player_->stop();
        delete player_;
        player_ = nullptr;
        delete sink_;
        sink_ = nullptr;
    }
    // The still image and video cases are fully released by now; what follows belongs to the
    // camera.
    if (!camera_) return;
    camera_->stop();
    // The session goes first because it refers to both the sink and the camera.
    delete session_;
    delete sink_;
    delete camera_;
    session_ = nullptr;
    sink_ = nullptr;
    camera_ = nullptr;
}

void CameraFrameReader::feedFrame(const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    feedImage(frame.toImage());
}

void CameraFrameReader::feedImage(const QImage& image) {
    if (image.isNull()) return;
    emit preview(image);
    const qint64 now = clock_();
    // A negative lastDecodeMs_ lets a picture through without waiting. After a decode at time t,
    // pictures before t + kIntervalMs are only previewed.
    if (lastDecodeMs_ >= 0 && now - lastDecodeMs_ < kIntervalMs) return;
    lastDecodeMs_ = now;
    ++decoded_;
    const QStringList codes = BarcodeDecoder::decode(image);
    // When a picture holds several codes, only the first in the decoder's order is reported.
    if (!codes.isEmpty()) emit codeRead(codes.first());
}
