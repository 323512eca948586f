/*
 * Recomputes the push topics from scratch on each change of employee, profile or settings and
 * hands them to the service. All signals lead to sincronizar, which reads the current state itself
 * and so needs no arguments. conexiones_ holds the links and also tells whether the coordinator is
 * still active.
 */
#include "presentation/providers/notificaciones/pos_notification_coordinator.h"

#include "data/services/pos_notification_service.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/settings/settings_provider.h"

PosNotificationCoordinator::PosNotificationCoordinator(PosNotificationService& service,
                                                       std::function<SettingsProvider*()> settings,
                                                       ActiveEmpleadoProvider& empleado, ProfileProvider& profile,
                                                       std::function<std::optional<QString>()> negocioSolicitado,
                                                       QObject* parent)
    : QObject(parent), service_(service), settings_(std::move(settings)), empleado_(empleado), profile_(profile),
      negocioSolicitado_(std::move(negocioSolicitado)) {
    // Connected before the first sincronizar, which listens to the settings only while conexiones_
    // is not empty.
    conexiones_ << connect(&empleado_, &ActiveEmpleadoProvider::changed, this, &PosNotificationCoordinator::sincronizar)
                << connect(&profile_, &ProfileProvider::changed, this, &PosNotificationCoordinator::sincronizar);
    sincronizar();
}

PosNotificationCoordinator::~PosNotificationCoordinator() { dispose(); }

// Can be called more than once; the destructor calls it again. The emptied list also keeps a later
// sincronizar from connecting to the settings.
void PosNotificationCoordinator::dispose() {
    for (const QMetaObject::Connection& c : conexiones_) disconnect(c);
    conexiones_.clear();
}

void PosNotificationCoordinator::sincronizar() {
    SettingsProvider* settings = settings_ ? settings_() : nullptr;
    // The settings object may appear after construction, so it is looked up on each pass and
    // connected the first time it is seen; escuchados_ prevents a second connection to the same
    // object.
    if (settings && settings != escuchados_ && !conexiones_.isEmpty()) {
        escuchados_ = settings;
        conexiones_ << connect(settings, &SettingsProvider::changed, this, &PosNotificationCoordinator::sincronizar);
    }
    std::optional<QString> negocio = profile_.idNegocioActivo();
    if (!negocio && negocioSolicitado_) negocio = negocioSolicitado_();
    const std::optional<Empleado>& e = empleado_.empleadoActivo();
    // Not waited for; it does nothing on this machine.
    (void)service_.sincronizarTopics(e ? std::optional<QString>(e->id) : std::nullopt, negocio,
                                     settings ? settings->notificacionesSistemaAndroid() : true,
                                     e ? std::optional<QString>(e->rol.toDb()) : std::nullopt);
}
