#pragma once
// The owner's settings hub: feature modules, take-away fee, transfer payments,
// the device's printers and the sign-in methods linked to the account. Only the
// fee and the two account links are edited here; every other entry opens the
// screen that owns its setting.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class IdentityAuth;
class NegocioProvider;
class ProfileProvider;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SettingsProvider;

namespace backendkit {
class BackendClient;
}

class AjustesScreen : public QWidget {
    Q_OBJECT
public:
    struct Servicios {
        NegocioProvider& negocio;
        SettingsProvider& settings;
        ProfileProvider& perfil;
        IdentityAuth* identity = nullptr;          // none without the identity platform
        backendkit::BackendClient* client = nullptr;
        // The screen of a route (pushed on the navigator).
        std::function<QWidget*(const QString& ruta)> abrir;
    };
    explicit AjustesScreen(Servicios servicios, QWidget* parent = nullptr);

    // The fee the entry shows and the dialog starts with.
    double tarifaLlevar() const;
    // Opens the fee dialog; done when it closes.
    QCoro::Task<> mostrarDialogoTarifaLlevar();
    QCoro::Task<> vincularGoogle();
    QCoro::Task<> vincularTelefono();
    // The open fee dialog, if any.
    QDialog* dialogoTarifa() const { return dialogo_; }

private:
    void render();
    void abrir(const QString& ruta);

    Servicios s_;
    bool vinculandoGoogle_ = false;
    QString telefonoVinculado_;  // linked here, before the identity says it
    QDialog* dialogo_ = nullptr;
    QWidget* lista_;
    QVBoxLayout* columna_;
};
