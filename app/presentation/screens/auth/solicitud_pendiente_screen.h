#pragma once
// Waiting while the platform reviews a new business or branch: re-check on demand,
// support chat, and signing out (or going back, for a branch).

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class IdentityAuth;
class ProfileProvider;
class QPushButton;
class SupabaseAuthBridge;

class SolicitudPendienteScreen : public QWidget {
    Q_OBJECT
public:
    struct Acciones {
        std::function<QCoro::Task<>()> cerrarSesion;  // ends the device's session
        std::function<void()> regresar;                // back to the screen below (branch form)
        std::function<void()> aprobado;                // no screen below: rebuild from the guard
        bool hayPantallaDebajo = false;
        QString telefonoSoporte;
    };

    SolicitudPendienteScreen(bool esSucursal, ProfileProvider& profile, SupabaseAuthBridge& bridge,
                             IdentityAuth* identity, Acciones acciones, QWidget* parent = nullptr);

    QCoro::Task<> verificarEstado();
    bool verificando() const { return verificando_; }
    QPushButton* botonPrincipal() const { return principal_; }
    QPushButton* botonCerrarSesion() const { return cerrar_; }
    static QUrl enlaceSoporte(const QString& telefono, bool esSucursal);

private:
    void render();

    bool esSucursal_;
    ProfileProvider& profile_;
    SupabaseAuthBridge& bridge_;
    IdentityAuth* identity_;
    Acciones acciones_;
    bool verificando_ = false;
    QPushButton* principal_;
    QPushButton* cerrar_ = nullptr;
};
