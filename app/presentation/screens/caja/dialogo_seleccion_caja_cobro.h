#pragma once
// Picks one of the business's open sessions as the one that receives charges,
// or sends the user to open their own register.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/empleado.h"
#include "domain/entities/user_profile.h"

class AppContainer;
class CortesCajaProvider;
class EmpleadosProvider;
class ProfileProvider;
class QVBoxLayout;

class DialogoSeleccionCajaCobro : public QDialog {
    Q_OBJECT
public:
    // Result codes besides Rejected.
    static constexpr int kElegida = 1;
    static constexpr int kAbrirPropia = 2;

    DialogoSeleccionCajaCobro(CortesCajaProvider& cortes, EmpleadosProvider* empleados, ProfileProvider& profile,
                              QWidget* parent = nullptr);

    // True when a session was picked; false when cancelled or when the user
    // chose to open their own register (the opening screen is then awaited).
    static QCoro::Task<bool> show(AppContainer& container, QWidget* context);

    // The employee's name, else the signed-in profile's, else "Cajero (<id>)".
    static QString resolverNombreCajero(const QList<Empleado>& empleados, const std::optional<UserProfile>& profile,
                                        const QString& idUsuario);
    // "Abierta a las HH:mm · Fondo: $0.00", local 24-hour time.
    static QString lineaApertura(const QDateTime& fechaApertura, double fondoInicial);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();

    CortesCajaProvider& cortes_;
    EmpleadosProvider* empleados_;
    ProfileProvider& profile_;
    QVBoxLayout* lista_ = nullptr;
};
