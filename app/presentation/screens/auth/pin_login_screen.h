#pragma once
// Who of the business works on the device now: a 6-digit PIN (or an administrator's
// finance PIN), with escalating lockouts against guessing that survive a restart, a
// way in without PIN for a platform administrator, support and unlinking.
// Never navigates: a successful PIN sets the acting employee and the guard moves on.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ActiveEmpleadoProvider;
class DevicePreferences;
class PinDots;
class PinLineaEstado;
class PinKeypad;
class PinLockoutProvider;
class ProfileProvider;
class QLabel;
class UiIcono;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class PinLoginScreen : public QWidget {
    Q_OBJECT
public:
    struct Servicios {
        std::function<bool()> hayCajaAbierta;                  // the register check at this moment
        std::function<std::optional<QString>()> urlLogo;      // the active business's logo
        std::function<QCoro::Task<>()> cerrarSesion;          // ends the device's session
        QString correoSoporte;
    };

    PinLoginScreen(ProfileProvider& profile, ActiveEmpleadoProvider& activo, DevicePreferences& prefs,
                   Servicios servicios, QWidget* parent = nullptr);
    ~PinLoginScreen() override;

    // The keypad and the keyboard.
    void onNumberPressed(int digit);
    void onBackspacePressed();
    bool handleKeyEvent(QKeyEvent* event);

    const QString& digitos() const { return digitos_; }
    bool busy() const { return busy_; }
    const std::optional<QString>& errorTexto() const { return error_; }
    PinLockoutProvider& bloqueo() const { return *bloqueo_; }
    QPushButton* botonSuperAdmin() const { return superAdmin_; }
    QPushButton* botonDesvincular() const { return desvincular_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> submitPin();
    QCoro::Task<> entrarSuperAdmin();
    QCoro::Task<> confirmarDesvinculacion();
    void mostrarSoporte();
    void render();

    ProfileProvider& profile_;
    ActiveEmpleadoProvider& activo_;
    Servicios servicios_;
    PinLockoutProvider* bloqueo_;
    QString digitos_;
    bool busy_ = false;
    std::optional<QString> error_;

    UiIcono* icono_;
    QVBoxLayout* columna_ = nullptr;
    QVBoxLayout* pagina_ = nullptr;
    QLabel* titulo_;
    QLabel* subtitulo_;
    QWidget* cajaBloqueo_;
    QLabel* tiempo_;
    QWidget* cajaTurno_;
    QLabel* turno_;
    PinDots* puntos_;
    PinLineaEstado* linea_;
    QPushButton* superAdmin_;
    PinKeypad* teclado_;
    QPushButton* desvincular_;
};
