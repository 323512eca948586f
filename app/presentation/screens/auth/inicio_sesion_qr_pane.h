#pragma once
// "Iniciar sesión con QR": the device reads the link code another signed-in
// device shows, from a reader that types it (or the text pasted), from a picture
// of the code, or from the camera. Every read is offered as leido().

#include <QtWidgets/QWidget>

class CameraBarcodeSource;
class ImageFileBarcodeSource;
class QLabel;
class QLineEdit;
class QPushButton;
class WedgeScanner;

class InicioSesionQrPane : public QWidget {
    Q_OBJECT
public:
    explicit InicioSesionQrPane(QWidget* parent = nullptr);

    // The state line under the sources ("" hides it).
    void setEstado(const QString& texto);

    QLineEdit* campoTexto() const { return texto_; }
    QPushButton* botonImagen() const { return imagen_; }
    QPushButton* botonCamara() const { return camara_; }
    ImageFileBarcodeSource* fuenteImagen() const { return fuenteImagen_; }
    QString estado() const;

signals:
    void leido(const QString& texto);
    void volver();

private:
    QLineEdit* texto_;
    QPushButton* imagen_;
    QPushButton* camara_;
    QLabel* vista_;
    QLabel* estado_;
    WedgeScanner* wedge_;
    ImageFileBarcodeSource* fuenteImagen_;
    CameraBarcodeSource* fuenteCamara_ = nullptr;
};
