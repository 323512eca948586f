#pragma once
// The optional photo of a vehicle in the car-wash forms: an invitation to take
// one, or the photo (the picked file, else the stored address) 120 px high with
// "Cambiar" and, for a picked one, a remove button. The owner keeps both and
// hears every change through fotoElegida.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class CobaluCachedImage;
class QFrame;
class QLabel;
class QPushButton;

class VehiculoPhotoPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAltoVista = 120;

    explicit VehiculoPhotoPicker(QWidget* parent = nullptr);

    void setFoto(const std::optional<QString>& ruta, const std::optional<QString>& fotoGuardada);

    // Asks for the source, takes or picks the image and hands it on.
    QCoro::Task<> seleccionarOrigen();

    QPushButton* botonInvitacion() const { return invitacion_; }
    QPushButton* botonCambiar() const { return cambiar_; }
    QPushButton* botonQuitar() const { return quitar_; }
    QFrame* vista() const { return vista_; }
    CobaluCachedImage* fotoGuardada() const { return guardada_; }

signals:
    void fotoElegida(std::optional<QString> ruta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colocar();

    std::optional<QString> ruta_;
    QPushButton* invitacion_ = nullptr;
    QFrame* vista_ = nullptr;
    QLabel* elegida_ = nullptr;
    CobaluCachedImage* guardada_ = nullptr;
    QPushButton* cambiar_ = nullptr;
    QPushButton* quitar_ = nullptr;
};
