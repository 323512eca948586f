/*
 * Turns profile and active-employee changes into a role, a filter and one live ticket stream for
 * the current business. The constructor and both providers' signals lead to leer, which compares
 * what it reads with the stored members and acts only on differences. The stream's callbacks then
 * move the state to the list or to the error.
 */
#include "presentation/screens/kds/kds_fuente.h"

#include "core/di/app_container.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/utils/acting_role.h"

KdsFuente::KdsFuente(AppContainer& c, QObject* parent) : QObject(parent), c_(c) {
    connect(&c.get<ProfileProvider>(), &ProfileProvider::changed, this, &KdsFuente::leer);
    connect(&c.get<ActiveEmpleadoProvider>(), &ActiveEmpleadoProvider::changed, this, &KdsFuente::leer);
    leer();
}

KdsStation KdsFuente::estacionInicial() const {
    return !esCocinero() && c_.get<ModulosProvider>().config().esModoKdsImpresora() ? KdsStation::empaque : KdsStation::cocina;
}

void KdsFuente::leer() {
    const auto& empleado = c_.get<ActiveEmpleadoProvider>().empleadoActivo();
    const auto& perfil = c_.get<ProfileProvider>().profile();
    const std::optional<UserRole> rol = ActingRole::of(c_.get<ActiveEmpleadoProvider>(), c_.get<ProfileProvider>());
    const std::optional<QJsonObject> filtro = empleado ? empleado->filtroKds : std::nullopt;
    // The members are written before the signal, so a slot already reads the new role and filter;
    // the business and its tickets are still the previous ones at that moment.
    if (rol != rol_ || filtro != filtro_) {
        rol_ = rol;
        filtro_ = filtro;
        emit rolCambiado();
    }
    const QString id = perfil && perfil->idNegocio ? *perfil->idNegocio : QString();
    // Starting without a business also returns here: both ids are empty, the state stays
    // sinNegocio and nothing is emitted.
    if (id == idNegocio_ && (estado_ != Estado::sinNegocio || id.isEmpty())) return;
    idNegocio_ = id;
    suscripcion_.cancel();
    tickets_.clear();
    error_.clear();
    if (id.isEmpty()) {
        estado_ = Estado::sinNegocio;
        emit ticketsCambiados();
        return;
    }
    // Set before listen, so a list delivered while subscribing would not be overwritten by
    // `cargando`.
    estado_ = Estado::cargando;
    ++aperturas_;
    emit ticketsCambiados();
    suscripcion_ = c_.get<VentasRepository>().streamKds(id).listen(
        [this](const QList<TicketKds>& l) {
            tickets_ = l;
            error_.clear();
            estado_ = Estado::lista;
            emit ticketsCambiados();
        },
        [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                error_ = errorText(ex);
            } catch (...) {
                error_ = QStringLiteral("error desconocido");
            }
            tickets_.clear();
            estado_ = Estado::error;
            emit ticketsCambiados();
        });
}
