/*
 * Shows the camera's live picture in a modal window and hands one still to a waiting coroutine.
 * The constructor builds the widgets and, if a camera is listed, wires CameraPhotoCapture's
 * signals to them before starting it. A captured image is stored in foto_ and accepts the dialog,
 * which wakes tomarFoto() to read the result.
 */
#include "core/platform/camera_capture_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include "core/platform/camera/camera_photo_capture.h"

using namespace Qt::StringLiterals;

CameraCaptureDialog::CameraCaptureDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u"Tomar una foto"_s);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    vista_ = new QLabel(this);
    vista_->setAlignment(Qt::AlignCenter);
    vista_->setMinimumSize(480, 360);
    mensaje_ = new QLabel(this);
    mensaje_->setWordWrap(true);
    mensaje_->setAlignment(Qt::AlignCenter);
    auto* botones = new QHBoxLayout;
    cerrar_ = new QPushButton(u"Cancelar"_s, this);
    tomar_ = new QPushButton(u"Tomar foto"_s, this);
    tomar_->setDefault(true);
    botones->addStretch();
    botones->addWidget(cerrar_);
    botones->addWidget(tomar_);
    layout->addWidget(vista_, 1);
    layout->addWidget(mensaje_);
    layout->addLayout(botones);
    connect(cerrar_, &QPushButton::clicked, this, &QDialog::reject);

    if (!CameraPhotoCapture::hasCamera()) {
        vista_->hide();
        tomar_->hide();
        cerrar_->setText(u"Cerrar"_s);
        mensaje_->setText(kSinCamara);
        // Leaving here keeps camara_ null, which is fine because the hidden shutter button has not
        // been connected to anything.
        return;
    }
    camara_ = new CameraPhotoCapture(this);
    tomar_->setEnabled(false);
    mensaje_->setText(u"Encendiendo la cámara..."_s);
    connect(camara_, &CameraPhotoCapture::preview, this, &CameraCaptureDialog::mostrarVista);
    connect(camara_, &CameraPhotoCapture::readyChanged, this, [this](bool listo) {
        tomar_->setEnabled(listo);
        if (listo) mensaje_->clear();
    });
    connect(camara_, &CameraPhotoCapture::failed, this, [this](const QString& texto) {
        mensaje_->setText(u"No se pudo usar la cámara: "_s + texto);
    });
    connect(camara_, &CameraPhotoCapture::captured, this, [this](const QImage& imagen) {
        foto_ = imagen;
        accept();
    });
    connect(tomar_, &QPushButton::clicked, this, [this] {
        // The shutter is disabled only once a capture was accepted, which stops a second click
        // during it; readyChanged decides when it is enabled again.
        if (camara_->capture()) tomar_->setEnabled(false);
    });
    // Starting comes after the connections so that no signal raised while the camera opens is
    // lost. It can still fail here if there is no default device.
    if (!camara_->start()) mensaje_->setText(kSinCamara);
}

CameraCaptureDialog::~CameraCaptureDialog() = default;

void CameraCaptureDialog::mostrarVista(const QImage& frame) {
    // Fits the frame inside the label without distortion: a 1280x720 frame in a 480x360 label is
    // drawn at 480x270.
    vista_->setPixmap(QPixmap::fromImage(frame.scaled(vista_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QCoro::Task<std::optional<QImage>> CameraCaptureDialog::tomarFoto(QWidget* parent) {
    if (!parent) parent = QApplication::activeWindow();
    // The dialog may be destroyed during the wait, for example along with its parent; QPointer
    // then turns null and the answer is empty.
    QPointer<CameraCaptureDialog> dialog = new CameraCaptureDialog(parent);
    // The dialog has to outlive its closing, since the photo is read from it afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const int resultado = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog) co_return std::nullopt;
    std::optional<QImage> foto;
    if (resultado == QDialog::Accepted && !dialog->foto().isNull()) foto = dialog->foto();
    // Deletion is deferred because this code may be running inside the dialog's own finished
    // signal; the photo is already copied out.
    dialog->deleteLater();
    co_return foto;
}
