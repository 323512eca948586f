#pragma once
// The first-screen guard's decision order over a small input value, so the
// rules are the same for the widget and for tests.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/empleado.h"
#include "domain/enums/user_role.h"

// What the guard reads of the holders on a rebuild.
struct AuthGuardInput {
    enum class Profile { initial, loading, loaded, notFound, error };
    enum class Business { initial, loading, loaded, error, other };
    enum class Register { initial, checking, known };

    bool identityUser = false;
    Profile profileStatus = Profile::initial;
    QString profileError;
    UserRole rol = UserRole::cliente;
    std::optional<QString> idNegocio;
    bool negocioBloqueado = false;

    Business businessStatus = Business::initial;
    bool businessHeld = false;
    bool onboardingCompletado = false;

    std::optional<Empleado> empleadoActivo;
    bool empleadoIsLoading = false;
    bool necesitaConfigurarPin = false;
    bool modoErp = false;

    Register registerStatus = Register::initial;
    bool hayCajaAbierta = false;
    int cierresDetectados = 0;

    QDateTime now = QDateTime::currentDateTime();
};

enum class GuardScreen {
    loginPhone,            // LoginPhoneScreen
    loading,               // LoadingScreen
    solicitudRegistro,     // SolicitudRegistroScreen (request mode)
    solicitudPendiente,    // SolicitudPendienteScreen
    accessDenied,          // AccessDeniedScreen with a message
    menuOnboarding,        // MenuOnboardingScreen
    configurarPin,         // ConfigurarPinScreen
    pinLogin,              // PinLoginScreen
    administradorEmpleados,// AdministradorEmpleadosPage
    autoservicio,          // AutoservicioScreen
    erpDashboard,          // ErpDashboardScreen
    home,                  // HomeScreen
};

struct GuardDecision {
    GuardScreen screen = GuardScreen::loading;
    QString message;                      // the access-denied text
    std::optional<QString> logoutReason;  // log the acting employee out after the frame
    bool popRoutes = false;               // pop back to the first route after the frame
    int rule = 0;                         // the rule that chose (1..19)

    bool operator==(const GuardDecision&) const = default;
};

class AuthGuardRules {
public:
    static inline const QString kCorteRealizado = QStringLiteral("Se realizó el corte de caja. Ingresa tu PIN nuevamente.");
    static inline const QString kFueraDeTurno =
        QStringLiteral("No tienes acceso en este momento (caja cerrada o fuera de horario de turno).");
    static inline const QString kSinCajaAbierta =
        QStringLiteral("No hay ninguna caja abierta en el negocio. Espera a que se realice la apertura de caja.");
    static inline const QString kCatalogoInicial = QStringLiteral(
        "El administrador está configurando el catálogo inicial del negocio. Por favor espera a que se complete para "
        "poder usar el POS.");

    // cierresVistos: the guard's own count of register closings it acted on
    // (none at first); updated by the register-closing rule.
    static GuardDecision decide(const AuthGuardInput& in, std::optional<int>& cierresVistos);

    static bool isStaff(UserRole rol);
    static bool isWorkingScreen(GuardScreen screen);
    // The role's name as the access-denied text writes it ("repartidor", "cliente").
    static QString roleName(UserRole rol);
};
