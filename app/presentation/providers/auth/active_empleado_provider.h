#pragma once
// The acting employee: who of the business works on the signed-in device now.
// Opens the employee session by PIN (checked by the back end; without a connection
// against the slow offline copies of the PIN hashes kept on the device), restores
// it after a reload, follows the employee's row so that switching off their access
// ends the session at once, and carries the finance-console mode. Fleets use the
// same holder with the fleet's records.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/empleado.h"
#include "domain/entities/user_profile.h"

class DerechosSinConexionService;
class DevicePreferences;
class EmpleadosRepository;

namespace backendkit {
class BackendClient;
class RowStream;
}  // namespace backendkit

// How the last PIN entry ended, so that PIN entry counts only real guesses.
enum class ResultadoPin {
    ninguno,
    exito,
    pinIncorrecto,         // no employee has that PIN: a guess
    pinCorrectoRechazado,  // the PIN matched but the rules refuse the entry now
    sinConexion,
    bloqueoServidor,       // the back end holds PIN checks off for a while
    error,
};

struct ActiveEmpleadoState {
    std::optional<Empleado> empleadoActivo;
    bool isLoading = false;
    std::optional<QString> error;
    std::optional<QString> kickedReason;
    bool necesitaConfigurarPin = false;
    bool modoErp = false;
    ResultadoPin ultimoResultado = ResultadoPin::ninguno;
    // The back end's grant for the acting employee (an online PIN entry opens one);
    // the token bridge sends it so the back end knows who acts. None offline.
    std::optional<QString> idConcesion;
};

class ActiveEmpleadoProvider : public QObject {
    Q_OBJECT
public:
    ActiveEmpleadoProvider(EmpleadosRepository& empleados, DevicePreferences& prefs, backendkit::BackendClient& client,
                           QObject* parent = nullptr);
    ~ActiveEmpleadoProvider() override;

    const ActiveEmpleadoState& state() const { return state_; }
    const std::optional<Empleado>& empleadoActivo() const { return state_.empleadoActivo; }

    QCoro::Task<> init(QString idNegocio, UserProfile profile);
    QCoro::Task<> initFlotilla(QString idFlotilla, UserProfile profile);
    QCoro::Task<bool> loginEmpleadoConPin(QString idNegocio, QString pin, bool hayCajaAbierta);
    QCoro::Task<bool> loginOperadorFlotillaConPin(QString idFlotilla, QString pin, UserProfile profile);
    QCoro::Task<> loginSuperAdminSinPin(QString idNegocio, UserProfile profile);
    QCoro::Task<> activarEmpleadoRecienCreado(Empleado empleado, QString idNegocio = {});
    void actualizarEmpleadoActivo(const Empleado& empleado);
    QCoro::Task<> logoutEmpleado(std::optional<QString> reason = std::nullopt);
    void setModoErp(bool value);
    // Whether `pin` is the acting employee's own access PIN, checked on the
    // device against that employee's stored offline hash (no back end).
    bool esPinPropio(const QString& idNegocio, const QString& pin) const;
    void clearKickedReason();
    void clearError();
    // Kept up to date with the PIN hashes while online, for the offline refusals.
    void setDerechosSinConexion(DerechosSinConexionService* derechos) { derechos_ = derechos; }

    static constexpr const char* kPrefActivo = "active_empleado_id";
    static QString offlineKey(const QString& idNegocio) { return QStringLiteral("pin_offline_") + idNegocio; }
    // A person may work in several branches: of the rows of one person, the one of the
    // business (any row when no business is named).
    static std::optional<QJsonObject> filaDelNegocio(const QJsonArray& rows, const QString& idNegocio);
    static constexpr const char* kSinConexion =
        "Sin conexión a internet y sin empleados guardados en este dispositivo. Conéctate a internet para el primer "
        "acceso.";

signals:
    void changed();

private:
    void setState(ActiveEmpleadoState s);
    void seguirEmpleado(const QString& id, const QString& idNegocio);
    void seguirOperador(const QString& id);
    void cancelarSeguimiento();
    void onFilasEmpleado(const QString& id, const QString& idNegocio, const QJsonArray& rows);
    void onFilasOperador(const QString& id, const QJsonArray& rows);
    void terminarPorAccesoDesactivado();
    QCoro::Task<> refrescarHashesOffline(QString idNegocio);
    QCoro::Task<std::optional<QString>> buscarPinOffline(QString idNegocio, QString pin);
    bool tienePinOffline(const QString& idNegocio, const QString& idEmpleado) const;
    static Empleado registroPropio(const UserProfile& profile, UserRole rol);
    static Empleado registroOperador(const QJsonObject& row);
    bool finalizarLogin(const ActiveEmpleadoState& s, bool ok);
    // Ends the grants of the signed-in identity in the business or fleet (not awaited).
    void terminarConcesion();

    EmpleadosRepository& empleados_;
    DevicePreferences& prefs_;
    backendkit::BackendClient& client_;
    ActiveEmpleadoState state_;
    QPointer<backendkit::RowStream> stream_;
    quint64 sesion_ = 0;  // bumped whenever the acting employee is replaced or cleared
    QString negocioConcesion_;  // the business whose grant is held
    QString flotillaConcesion_;  // or the fleet whose grant is held
    DerechosSinConexionService* derechos_ = nullptr;
};
