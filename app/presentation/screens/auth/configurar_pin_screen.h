/*
 * Declares a widget that takes a PIN in two passes. Digits and backspaces arrive through method
 * calls or key events, and progress lives in two strings, two flags and an optional error, which
 * read-only accessors partly expose. Saving is declared as a coroutine task, so the screen can
 * still receive events while it is under way.
 */
#pragma once
// The owner of a business (or the manager of a fleet) without a PIN creates one,
// entering it twice; saving makes them the acting employee at once.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ActiveEmpleadoProvider;
class EmpleadosRepository;
class PinDots;
class PinLineaEstado;
class PinKeypad;
class ProfileProvider;
class QLabel;
class QPushButton;
class QStackedWidget;
class SupabaseAuthBridge;

namespace backendkit {
class BackendClient;
}

class ConfigurarPinScreen : public QWidget {
    Q_OBJECT
public:
    ConfigurarPinScreen(ProfileProvider& profile, ActiveEmpleadoProvider& activo, SupabaseAuthBridge& bridge,
                        EmpleadosRepository& empleados, backendkit::BackendClient& client,
                        std::function<QCoro::Task<>()> cerrarSesion, QWidget* parent = nullptr);

    void onNumberPressed(int digit);
    void onBackspacePressed();
    bool handleKeyEvent(QKeyEvent* event);

    bool confirmando() const { return confirmando_; }
    bool guardando() const { return guardando_; }
    const std::optional<QString>& errorTexto() const { return error_; }
    QString nombreNegocio() const;
    // The text shown for an error raised while saving.
    static QString mensajeDeError(const QString& textoError);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onPinCompleto();
    QCoro::Task<> guardarPin();
    void render();
    std::optional<QString> idNegocio() const;

    // These are references bound once in the constructor, so the objects behind them have to
    // outlive the screen.
    ProfileProvider& profile_;
    ActiveEmpleadoProvider& activo_;
    SupabaseAuthBridge& bridge_;
    EmpleadosRepository& empleados_;
    backendkit::BackendClient& client_;
    std::function<QCoro::Task<>()> cerrarSesion_;

    QString digitos_;
    QString primera_;
    bool confirmando_ = false;
    bool guardando_ = false;
    // No value means there is no error to show.
    std::optional<QString> error_;

    // The widget pointers have no default value, so the constructor has to set them before
    // anything reads them.
    QLabel* titulo_;
    QLabel* texto_;
    PinDots* puntos_;
    PinLineaEstado* linea_;
    PinKeypad* teclado_;
    QPushButton* cerrar_;
};
