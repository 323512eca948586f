#pragma once
// The camera view of the linking sheets: 240 logical pixels high, the picture
// filling and cropped to it; the first code of a frame that is exactly six
// characters long ends the scan and is offered as leido(). Optionally a
// "Cancelar Escáner" text button under it.

#include <QtWidgets/QWidget>

class CameraBarcodeSource;
class QLabel;
class QPushButton;

class EscanerCodigoVinculo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAlto = 240;

    explicit EscanerCodigoVinculo(bool conCancelar, QWidget* parent = nullptr);
    ~EscanerCodigoVinculo() override;

    // Opens the camera; false when the device has none.
    bool iniciar();
    void detener();
    bool activo() const;

    QLabel* vista() const { return vista_; }
    QPushButton* botonCancelar() const { return cancelar_; }

signals:
    void leido(const QString& codigo);
    void cancelado();
    // Each picture the camera shows.
    void vistaActualizada();

private:
    QLabel* vista_;
    QPushButton* cancelar_ = nullptr;
    CameraBarcodeSource* camara_ = nullptr;
};
