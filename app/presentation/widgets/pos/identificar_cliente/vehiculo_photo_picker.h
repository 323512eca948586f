#pragma once
// The vehicle's photo: a thumbnail of the picked file (else of the stored
// address), "Tomar foto" / "Cambiar foto" through the image picker, and a
// remove button for a picked one.

#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QPushButton;

class VehiculoPhotoPicker : public QWidget {
    Q_OBJECT
public:
    explicit VehiculoPhotoPicker(QWidget* parent = nullptr);

    void setFoto(const std::optional<QString>& ruta, const std::optional<QString>& fotoGuardada);

signals:
    void fotoElegida(std::optional<QString> ruta);

private:
    void elegir();

    QLabel* miniatura_ = nullptr;
    QLabel* texto_ = nullptr;
    QPushButton* tomar_ = nullptr;
    QPushButton* quitar_ = nullptr;
};
