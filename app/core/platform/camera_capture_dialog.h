#pragma once
// The window of "Tomar una foto": the camera's live picture and a shutter, or,
// on a computer without a camera, a message saying so.

#include <QtGui/QImage>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

class CameraPhotoCapture;
class QLabel;
class QPushButton;

class CameraCaptureDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kSinCamara = QStringLiteral(
        "Este equipo no tiene cámara. Usa \"Elegir de la galería\" para subir una imagen de tus archivos.");

    explicit CameraCaptureDialog(QWidget* parent = nullptr);
    ~CameraCaptureDialog() override;

    // Opens the window and waits: the photo taken, or nothing when it was closed.
    static QCoro::Task<std::optional<QImage>> tomarFoto(QWidget* parent = nullptr);

    const QImage& foto() const { return foto_; }
    QLabel* mensaje() const { return mensaje_; }
    QPushButton* botonTomar() const { return tomar_; }
    QPushButton* botonCerrar() const { return cerrar_; }

private:
    void mostrarVista(const QImage& frame);

    CameraPhotoCapture* camara_ = nullptr;
    QLabel* vista_;
    QLabel* mensaje_;
    QPushButton* tomar_;
    QPushButton* cerrar_;
    QImage foto_;
};
