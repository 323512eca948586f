// The registrations in their fixed order. Each number is a slot: a registration
// may use only those above it. A slot whose class is not built yet stays a
// comment; whoever builds the class adds its line in that slot.
#include "core/di/app_registrations.h"

#include <QtCore/QPointer>

#include <utility>

#include <stdexcept>

#include "backendkit/backend_client.h"
#include "core/di/app_container.h"
#include "core/startup/startup_objects.h"
#include "core/storage/device_preferences.h"
#include "core/services/image_cache_service.h"
#include "core/services/r2_storage_service.h"
#include "data/datasources/local/catalogo_local_data_source.h"
#include "data/datasources/remote/horarios_remote_data_source.h"
#include "data/datasources/remote/registro_actividad_remote_data_source.h"
#include "data/datasources/remote/operadores_flotilla_remote_data_source.h"
#include "data/datasources/remote/repartidores_locales_remote_data_source.h"
#include "data/repositories/operadores_flotilla_repository_impl.h"
#include "data/repositories/repartidores_locales_repository_impl.h"
#include "presentation/providers/auth/menu_onboarding_provider.h"
#include "presentation/providers/catalogo/ai_chat_stock_provider.h"
#include "presentation/providers/repartidores/repartidores_locales_provider.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "data/repositories/socios_repository_impl.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/providers/reportes/socios_provider.h"
#include "data/repositories/horarios_repository_impl.h"
#include "data/repositories/modulos_repository_impl.h"
#include "data/repositories/negocio_repository_impl.h"
#include "data/repositories/registro_actividad_repository_impl.h"
#include "domain/usecases/verificar_tienda_abierta_use_case.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/negocio/visibilidad_b2c_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "data/repositories/catalogo_repository_impl.h"
#include "data/datasources/local/erp_local_data_source.h"
#include "data/datasources/local/isar_service.h"
#include "data/datasources/local/ventas_local_data_source.h"
#include "data/datasources/remote/auto_updater_remote_data_source.h"
#include "data/repositories/auto_updater_repository_impl.h"
#include "data/services/windows_updater_service.h"
#include "domain/usecases/check_app_update_use_case.h"
#include "presentation/providers/updater/auto_updater_provider.h"
#include "presentation/providers/auth/identity_user_stream.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "data/datasources/kds_realtime_data_source.h"
#include "data/datasources/ventas_remote_data_source.h"
#include "data/repositories/ventas_repository_impl.h"
#include "data/datasources/creditos_remote_data_source.h"
#include "data/repositories/creditos_repository_impl.h"
#include "data/repositories/erp_repository_impl.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_graficos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "data/repositories/proveedores_repository_impl.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "data/datasources/nominas_remote_data_source.h"
#include "data/datasources/pagos_habituales_remote_data_source.h"
#include "data/repositories/nominas_repository_impl.h"
#include "data/repositories/pagos_habituales_repository_impl.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"
#include "presentation/screens/caja/servicios_movimiento_caja.h"
#include "data/repositories/erp_configuracion_repository_impl.h"
#include "data/repositories/erp_mermas_repository_impl.h"
#include "data/repositories/erp_recordatorios_repository_impl.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "data/datasources/erp_remote_data_source.h"
#include "data/datasources/pin_erp_remote_data_source.h"
#include "data/services/sync_manager.h"
#include "data/models/local/venta_cache.h"
#include "data/repositories/cortes_caja_repository_impl.h"
#include "domain/usecases/abrir_caja_use_case.h"
#include "domain/usecases/cerrar_caja_use_case.h"
#include "domain/usecases/get_corte_activo_use_case.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "domain/usecases/aceptar_pedido_use_case.h"
#include "domain/usecases/cancelar_pedido_use_case.h"
#include "domain/usecases/cobrar_pedido_use_case.h"
#include "domain/usecases/cobrar_seleccion_items_use_case.h"
#include "domain/usecases/crear_pedido_use_case.h"
#include "domain/usecases/editar_pedido_use_case.h"
#include "domain/usecases/marcar_entregado_use_case.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/cart/cart_sync_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "data/repositories/empleados_repository_impl.h"
#include "data/repositories/profile_repository_impl.h"
#include "data/services/derechos_sin_conexion_service.h"
#include "data/services/supabase_auth_bridge.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "data/datasources/marketing_remote_data_source.h"
#include "data/repositories/marketing_repository_impl.h"
#include "domain/usecases/crear_cupon_use_case.h"
#include "domain/usecases/editar_cupon_use_case.h"
#include "domain/usecases/eliminar_cupon_use_case.h"
#include "domain/usecases/get_cupon_por_codigo_use_case.h"
#include "domain/usecases/get_cupones_use_case.h"
#include "presentation/providers/marketing/marketing_provider.h"
#include "data/repositories/precios_programados_repository_impl.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "data/repositories/supabase_areas_repository.h"
#include "data/repositories/supabase_mesas_repository.h"
#include "data/repositories/supabase_reservaciones_repository.h"
#include "data/repositories/supabase_secciones_repository.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/providers/notificaciones/pos_notification_coordinator.h"
#include "data/services/pos_notification_service.h"
#include "presentation/providers/reservaciones/reservaciones_provider.h"

namespace {

// Registrations that take the back-end client need start-up's client.
backendkit::BackendClient& clientOf(const StartupObjects& s) {
    // Factories call this when they run, not while registering, so registration works without a
    // back end and the throw reaches whoever first asks for a service that needs the client. The
    // entry keeps no instance after a throw, so a later request runs its factory again.
    if (!s.client) throw std::logic_error("el cliente del back end no está inicializado (falta SUPABASE_URL/SUPABASE_ANON_KEY)");
    return *s.client;
}

DevicePreferences& prefsOf(const StartupObjects& s) {
    // Throws like clientOf, so a constructor that takes the result gets a real object. Code that
    // can work without preferences reads s.prefs itself, as the VentasRepository factory does.
    if (!s.prefs) throw std::logic_error("las preferencias del dispositivo no están abiertas");
    return *s.prefs;
}

// The token bridge start-up set up; the process-wide one otherwise.
SupabaseAuthBridge& bridgeOf(const StartupObjects& s) {
    // Both branches return an object the container does not own. The factories below keep its
    // address in callbacks and connections that run long after registration.
    return s.authBridge ? *s.authBridge : SupabaseAuthBridge::instance();
}

// The scope id of a rule when it is ready: the profile loaded and an active business.
std::optional<QString> idListo(const ProfileProvider& profile) {
    // An id alone is not enough: with a status other than loaded the answer is none, even if the
    // holder already reports a business. porNegocioActivo asks twice, when the rule runs and again
    // when its deferred call runs.
    if (profile.status() != ProfileStatus::loaded) return std::nullopt;
    return profile.idNegocioActivo();
}

// Queued rows go out only under a token of their own business (a token asked
// without one lets every business through: the back end decides).
std::function<bool(const QString&)> delNegocioDelToken(const StartupObjects& s) {
    // The closure holds the bridge's address instead of s and reads the requested business anew on
    // every call, so a predicate handed out once keeps following the token from one business to
    // another.
    SupabaseAuthBridge* bridge = &bridgeOf(s);
    return [bridge](const QString& idNegocio) {
        const std::optional<QString>& pedido = bridge->idNegocioSolicitado();
        // With no requested business, or an empty one, the answer is true for every row. With the
        // token asked for A, a row of A gives true and a row of B gives false.
        return !pedido || pedido->isEmpty() || *pedido == idNegocio;
    };
}

// Cleared: the profile holder at initial, or no profile held.
bool perfilLimpio(const ProfileProvider& profile) {
    // The two halves differ while a first load runs: the status has left initial but no profile is
    // held yet, so this is still true. During a reload that keeps the old profile it is false, and
    // porNegocioActivo then leaves the holder's data alone.
    return profile.status() == ProfileStatus::initial || !profile.profile();
}

// The rule of a holder bound to the active business: with the profile ready and
// falta(holder, id), cargar(holder, id) deferred (falta asked again then); with the
// profile cleared, limpiar(holder).
template <class T, class Falta, class Cargar, class Limpiar>
void porNegocioActivo(T& holder, AppContainer& c, Falta falta, Cargar cargar, Limpiar limpiar) {
    // Three outcomes: a ready profile queues cargar when falta asks for it, a cleared one runs
    // limpiar, and anything between changes nothing, such as a reload that still holds a profile
    // or a loaded profile without an active business. ProfileProvider is an input of the holders
    // that use this rule, so it is already built here.
    const ProfileProvider& profile = c.get<ProfileProvider>();
    if (const std::optional<QString> id = idListo(profile)) {
        // Asked before queueing, so a notification that changes nothing for this holder costs no
        // deferred call. The holder is passed as const, which keeps the test from altering it.
        if (!falta(std::as_const(holder), *id)) return;
        // The holder could be destroyed before the queue is flushed; a null guard then turns the
        // call into nothing.
        QPointer<T> guard(&holder);
        // By the time it runs the profile may have moved on (a sign-out, another
        // branch): a load for a business that is no longer the active one is dropped.
        QPointer<const ProfileProvider> perfil(&profile);
        // The id and both callables are copied, because the locals of this function are gone when
        // the queue runs. Deferring also keeps the load, and signals it may emit, out of the
        // notification being delivered now.
        c.defer([guard, perfil, id = *id, falta, cargar] {
            // With A queued and B active at flush time the comparison fails and A is not loaded. A
            // profile that is no longer loaded gives none, which also differs from A.
            if (!perfil || idListo(*perfil) != std::optional<QString>(id)) return;
            // The second test absorbs duplicates. Two notifications for A before one flush queue
            // two calls; once the first has made falta false, the second does nothing. With
            // siempre both run, so those holders must cope with a repeated load.
            if (guard && falta(std::as_const(*guard), id)) cargar(*guard, id);
        });
        return;
    }
    // limpiar runs at once, not deferred, so it is done before the notification returns. A load
    // queued earlier is then stopped by the id check in its closure, unless that business is
    // active again by then.
    if (perfilLimpio(profile)) limpiar(holder);
}

// No profile: the reload ended "not found", or the holder is back at initial
// without one (sign-out). Cleared covers the first load as well.
bool sinPerfil(const ProfileProvider& profile) {
    // Wider than perfilLimpio in one case: notFound counts even when an earlier profile is still
    // held. A load in progress with no profile gives true; one that still holds a profile gives
    // false.
    return profile.status() == ProfileStatus::notFound ||
           (profile.status() == ProfileStatus::initial && !profile.profile()) || perfilLimpio(profile);
}

// A fleet role works on its fleet, not on a business.
bool esRolFlotilla(const ProfileProvider& profile) {
    // No profile gives false, so callers need not test for one first. The status is not looked at,
    // which is why the PedidosProvider rule tests loaded itself.
    const std::optional<UserProfile>& perfil = profile.profile();
    return perfil && (perfil->rol == UserRole::fleetManager || perfil->rol == UserRole::fleetOperator);
}

// The rule of a holder that follows the active business and stops without a
// profile: ready and falta(holder, id) → deferred cargar(holder, id); no
// profile → deferred parar(holder).
template <class T, class Falta, class Cargar, class Parar>
void porNegocioActivoOParar(T& holder, AppContainer& c, Falta falta, Cargar cargar, Parar parar) {
    const ProfileProvider& profile = c.get<ProfileProvider>();
    if (idListo(profile)) {
        // A ready profile takes the usual path, with its double falta test and its id check. The
        // empty limpiar has no work, because a ready profile returns before that branch is
        // reached.
        porNegocioActivo(holder, c, falta, cargar, [](T&) {});
        return;
    }
    // A profile still held during a reload, or one loaded without an active business, ends here:
    // the holder goes on with what it was following.
    if (!sinPerfil(profile)) return;
    QPointer<T> guard(&holder);
    // Queued rather than called, so the stop keeps its place among the loads. Calls run in the
    // order scheduled, so a start queued by a later notification runs after this stop and wins.
    c.defer([guard, parar] {
        if (guard) parar(*guard);
    });
}

// For holders that are handed the business on every ready notification. It is a generic lambda, so
// one object fits every holder type; the duplicate test in porNegocioActivo then filters nothing.
constexpr auto siempre = [](const auto&, const QString&) { return true; };
// Passed as limpiar where the data is kept when the profile is cleared.
constexpr auto nada = [](auto&) {};

}  // namespace

// The order of the calls sets each entry's position, and a factory may use only lower ones, so
// moving a line can make a later build throw. No service is constructed here. Factories that
// capture s hold their own copy made now: what its pointers refer to must outlive the container,
// and fields changed afterwards are not seen. Registering a type twice throws.
void registerAppServices(AppContainer& c, const StartupObjects& s) {
    using std::make_unique;

    // #0 AutoUpdaterRemoteDataSource (client)
    c.single<AutoUpdaterRemoteDataSource>(QStringLiteral("AutoUpdaterRemoteDataSource"),
                                          [s](AppContainer&) { return make_unique<AutoUpdaterRemoteDataSource>(clientOf(s)); });
    // #1 AutoUpdaterRepository = AutoUpdaterRepositoryImpl (#0)
    c.single<AutoUpdaterRepository>(QStringLiteral("AutoUpdaterRepository"), [](AppContainer& c) {
        // Registered under the interface, so users ask for AutoUpdaterRepository; a request for
        // the Impl type would throw as unregistered. The same holds for the other repositories
        // registered through an interface.
        return make_unique<AutoUpdaterRepositoryImpl>(c.get<AutoUpdaterRemoteDataSource>());
    });
    // #2 CheckAppUpdateUseCase (#1)
    c.single<CheckAppUpdateUseCase>(QStringLiteral("CheckAppUpdateUseCase"), [](AppContainer& c) {
        return make_unique<CheckAppUpdateUseCase>(c.get<AutoUpdaterRepository>());
    });
    // #3 WindowsUpdaterService
    c.single<WindowsUpdaterService>(QStringLiteral("WindowsUpdaterService"),
                                    [](AppContainer&) { return make_unique<WindowsUpdaterService>(); });
    // #4 AutoUpdaterProvider (#2, #3; checkForUpdates started, not awaited)
    c.holder<AutoUpdaterProvider>(QStringLiteral("AutoUpdaterProvider"), [s](AppContainer& c) {
        auto provider = make_unique<AutoUpdaterProvider>(c.get<CheckAppUpdateUseCase>(), c.get<WindowsUpdaterService>(),
                                                         prefsOf(s));
        // A holder is built on first request, so the check starts when something first asks for
        // this provider, not while the container is built. A later get() returns the same instance
        // and does not check again.
        provider->checkForUpdates();
        return provider;
    });
    // #5 identity user
    c.stream<IdentityUserStream>(QStringLiteral("identity user"), [s](AppContainer&) {
        // Both values come from the copy of s taken at registration: the stream begins with the
        // user start-up found, and holders that list it as an input react to its later changes.
        return make_unique<IdentityUserStream>(s.identityAuth, s.initialUser);
    });
    // #6 SettingsProvider (prefs)
    c.holder<SettingsProvider>(QStringLiteral("SettingsProvider"),
                               [s](AppContainer&) { return make_unique<SettingsProvider>(prefsOf(s)); });
    // #7 PosNotificationService
    c.single<PosNotificationService>(QStringLiteral("PosNotificationService"),
                                     [](AppContainer&) { return make_unique<PosNotificationService>(); });
    // #8 AIChatStockProvider (input #5) — emptied on sign-out; a message for another business starts afresh
    c.scoped<AIChatStockProvider, IdentityUserStream>(
        QStringLiteral("AIChatStockProvider"), [](AppContainer&) { return make_unique<AIChatStockProvider>(); },
        [](AIChatStockProvider& chat, AppContainer& c) {
            // The rule also runs right after the holder is built, so a chat first requested
            // without a user starts cleared. A notification that still has a user changes nothing.
            if (!c.get<IdentityUserStream>().user()) chat.limpiar();
        });
    // #9 MenuOnboardingProvider (input #5) — emptied on sign-out; bound to the business it reads a menu for
    c.scoped<MenuOnboardingProvider, IdentityUserStream>(
        QStringLiteral("MenuOnboardingProvider"), [](AppContainer&) { return make_unique<MenuOnboardingProvider>(); },
        [](MenuOnboardingProvider& menu, AppContainer& c) {
            // Same rule as the chat holder: only the absence of a user clears, and it happens
            // inside the notification, without the queue.
            if (!c.get<IdentityUserStream>().user()) menu.limpiar();
        });
    // #10 ProfileRepositoryImpl (client, prefs)
    c.single<ProfileRepositoryImpl>(QStringLiteral("ProfileRepositoryImpl"), [s](AppContainer&) {
        // Registered under its concrete type, which is how the ProfileProvider factory asks for
        // it. Client and preferences must both be there; either one missing throws at this point.
        return make_unique<ProfileRepositoryImpl>(clientOf(s), prefsOf(s), bridgeOf(s), s.identityAuth);
    });
    // #11 NegocioRepository = NegocioRepositoryImpl (client, prefs, realtime db)
    c.single<NegocioRepository>(QStringLiteral("NegocioRepository"), [s](AppContainer&) {
        // The container deletes the object through a NegocioRepository pointer, so the interface
        // needs a virtual destructor. This applies to all entries whose factory makes a derived
        // class.
        return std::unique_ptr<NegocioRepository>(make_unique<NegocioRepositoryImpl>(clientOf(s), prefsOf(s), s.realtimeDb));
    });
    // #12 VentasRemoteDataSource (client)
    c.single<VentasRemoteDataSource>(QStringLiteral("VentasRemoteDataSource"),
                                     [s](AppContainer&) { return make_unique<VentasRemoteDataSource>(clientOf(s)); });
    // #13 RepartidoresLocalesRemoteDataSource (client)
    c.single<RepartidoresLocalesRemoteDataSource>(QStringLiteral("RepartidoresLocalesRemoteDataSource"), [s](AppContainer&) {
        return make_unique<RepartidoresLocalesRemoteDataSource>(clientOf(s));
    });
    // #14 RepartidoresLocalesRepository = RepartidoresLocalesRepositoryImpl (#13)
    c.single<RepartidoresLocalesRepository>(QStringLiteral("RepartidoresLocalesRepository"), [](AppContainer& c) {
        // Asking for the data source inside the factory builds it first if needed. It therefore
        // stands earlier in the build order and is released after this repository, which can refer
        // to it for its whole life.
        return std::unique_ptr<RepartidoresLocalesRepository>(
            make_unique<RepartidoresLocalesRepositoryImpl>(c.get<RepartidoresLocalesRemoteDataSource>()));
    });
    // #15 RegistroActividadRemoteDataSource (client)
    c.single<RegistroActividadRemoteDataSource>(QStringLiteral("RegistroActividadRemoteDataSource"), [s](AppContainer&) {
        return make_unique<RegistroActividadRemoteDataSource>(clientOf(s));
    });
    // #16 RegistroActividadRepository = RegistroActividadRepositoryImpl (#15)
    c.single<RegistroActividadRepository>(QStringLiteral("RegistroActividadRepository"), [s](AppContainer& c) {
        // The preferences go in as a pointer, but prefsOf throws rather than yield null, so this
        // repository is not built without them.
        return std::unique_ptr<RegistroActividadRepository>(
            make_unique<RegistroActividadRepositoryImpl>(c.get<RegistroActividadRemoteDataSource>(), &prefsOf(s)));
    });
    // #17 MarketingRemoteDataSource (client)
    c.single<MarketingRemoteDataSource>(QStringLiteral("MarketingRemoteDataSource"),
                                        [s](AppContainer&) { return make_unique<MarketingRemoteDataSource>(clientOf(s)); });
    // #18 MarketingRepository = MarketingRepositoryImpl (#17)
    c.single<MarketingRepository>(QStringLiteral("MarketingRepository"), [](AppContainer& c) {
        return std::unique_ptr<MarketingRepository>(
            make_unique<MarketingRepositoryImpl>(c.get<MarketingRemoteDataSource>()));
    });
    // #19 GetCuponesUseCase (#18)
    c.single<GetCuponesUseCase>(QStringLiteral("GetCuponesUseCase"),
                                [](AppContainer& c) { return make_unique<GetCuponesUseCase>(c.get<MarketingRepository>()); });
    // #20 CrearCuponUseCase (#18)
    c.single<CrearCuponUseCase>(QStringLiteral("CrearCuponUseCase"),
                                [](AppContainer& c) { return make_unique<CrearCuponUseCase>(c.get<MarketingRepository>()); });
    // #21 EditarCuponUseCase (#18)
    c.single<EditarCuponUseCase>(QStringLiteral("EditarCuponUseCase"),
                                 [](AppContainer& c) { return make_unique<EditarCuponUseCase>(c.get<MarketingRepository>()); });
    // #22 EliminarCuponUseCase (#18)
    c.single<EliminarCuponUseCase>(QStringLiteral("EliminarCuponUseCase"), [](AppContainer& c) {
        // The coupon use cases are separate objects over one MarketingRepository: whichever is
        // requested first builds it, and the rest get the same instance.
        return make_unique<EliminarCuponUseCase>(c.get<MarketingRepository>());
    });
    // #23 GetCuponPorCodigoUseCase (#18)
    c.single<GetCuponPorCodigoUseCase>(QStringLiteral("GetCuponPorCodigoUseCase"), [](AppContainer& c) {
        return make_unique<GetCuponPorCodigoUseCase>(c.get<MarketingRepository>());
    });
    // #24 KdsRealtimeDataSource (realtime db)
    c.single<KdsRealtimeDataSource>(QStringLiteral("KdsRealtimeDataSource"),
                                    [s](AppContainer&) { return make_unique<KdsRealtimeDataSource>(s.realtimeDb); });
    // #25 IsarService: the instance opened by start-up
    // (IsarService::instance() refuses while the store is not open.)
    c.external<IsarService>(QStringLiteral("IsarService"), [] { return &IsarService::instance(); });
    // #26 CatalogoLocalDataSource (local db)
    c.single<CatalogoLocalDataSource>(QStringLiteral("CatalogoLocalDataSource"), [](AppContainer& c) {
        // The database handle is taken once, when this source is first requested, so the local
        // store has to be open by then. IsarService is an external entry: the container keeps its
        // pointer but does not delete it, so teardown leaves the store to its owner.
        return make_unique<CatalogoLocalDataSource>(c.get<IsarService>().db());
    });
    // #27 VentasLocalDataSource (local db)
    c.single<VentasLocalDataSource>(QStringLiteral("VentasLocalDataSource"), [](AppContainer& c) {
        return make_unique<VentasLocalDataSource>(c.get<IsarService>().db());
    });
    // #28 ErpLocalDataSource (local db)
    c.single<ErpLocalDataSource>(QStringLiteral("ErpLocalDataSource"), [](AppContainer& c) {
        return make_unique<ErpLocalDataSource>(c.get<IsarService>().db());
    });
    // #29 ErpRemoteDataSource (client)
    c.single<ErpRemoteDataSource>(QStringLiteral("ErpRemoteDataSource"),
                                  [s](AppContainer&) { return make_unique<ErpRemoteDataSource>(clientOf(s)); });
    // #29b PinErpRemoteDataSource (client)
    c.single<PinErpRemoteDataSource>(QStringLiteral("PinErpRemoteDataSource"),
                                     [s](AppContainer&) { return make_unique<PinErpRemoteDataSource>(clientOf(s)); });
    // #30 ErpRepository = ErpRepositoryImpl (#28, #29)
    c.single<ErpRepository>(QStringLiteral("ErpRepository"), [](AppContainer& c) {
        // C++ does not fix which of the two get() calls runs first. Neither source depends on the
        // other, so only their places in the build order can vary.
        return std::unique_ptr<ErpRepository>(
            make_unique<ErpRepositoryImpl>(c.get<ErpLocalDataSource>(), c.get<ErpRemoteDataSource>()));
    });
    // #31 CortesCajaRepository = CortesCajaRepositoryImpl (client, prefs)
    // A close waits while sales charged into its session are still queued on the device;
    // offline, what the identity's rights would refuse on replay is not queued.
    c.single<DerechosSinConexionService>(QStringLiteral("DerechosSinConexionService"), [s](AppContainer&) {
        // The callback keeps the bridge and asks for lastUid() when it is called, so the service
        // sees the identity of that moment, not the one present when it was built.
        SupabaseAuthBridge* bridge = &bridgeOf(s);
        return make_unique<DerechosSinConexionService>(clientOf(s), prefsOf(s), [bridge] { return bridge->lastUid(); });
    });
    // The repository is assembled before it is handed out: a send filter tied to the token's
    // business, an offline refusal test and, with the local store open, a test for sales still
    // queued. The setters are called on the concrete class, so the interface pointer is made last.
    c.single<CortesCajaRepository>(QStringLiteral("CortesCajaRepository"), [s](AppContainer& c) {
        auto repo = make_unique<CortesCajaRepositoryImpl>(clientOf(s), prefsOf(s));
        repo->setPuedeEnviar(delNegocioDelToken(s));
        // A raw pointer is enough: the service is complete before this repository is, so the
        // container releases it afterwards.
        DerechosSinConexionService* derechos = &c.get<DerechosSinConexionService>();
        repo->setRechazoSinConexion(
            [derechos](const QString& idNegocio, const QString& accion) { return derechos->rechazo(idNegocio, accion); });
        // VentasLocalDataSource needs the open store, and asking for it without one would make
        // this whole factory fail. Without a store the test for queued sales is not installed and
        // the repository is still built.
        if (s.localDbOpen) {
            VentasLocalDataSource* local = &c.get<VentasLocalDataSource>();
            // A coroutine: idCorte comes by value because the caller's string may be gone when the
            // query resumes. local lives in the closure, not in the coroutine frame, so the
            // closure has to be kept while a call is pending.
            repo->setVentasPendientes([local](QString idCorte) -> QCoro::Task<bool> {
                const QList<VentaCache> filas = co_await local->getUnsyncedVentas();
                // A row counts when the session id occurs anywhere in the text of its draft or its
                // charge; a row without a charge is searched as empty text. With three queued rows
                // and the id only in the second one's cobroJson, the answer is true and the third
                // is not looked at.
                for (const VentaCache& f : filas)
                    if (f.draftJson.contains(idCorte) || f.cobroJson.value_or(QString()).contains(idCorte))
                        co_return true;
                co_return false;
            });
        }
        // std::move is needed because the types differ: a unique_ptr to the implementation becomes
        // one to the interface only by giving up its ownership.
        return std::unique_ptr<CortesCajaRepository>(std::move(repo));
    });
    // #32 SyncManager (#27, #12, #24, #31, #16; initialize started, not awaited) — eager
    {
        // One factory serves both kinds below. The choice between them is made once, from s at
        // registration time, and decides when the manager is built, not how.
        auto make = [s](AppContainer& c) {
            // Building this entry first builds both sales data sources, the realtime source and
            // CortesCajaRepository. In the eager case that happens inside build(), so their
            // constructors run during start-up.
            auto sync = make_unique<SyncManager>(c.get<VentasLocalDataSource>(), c.get<VentasRemoteDataSource>(),
                                                 c.get<KdsRealtimeDataSource>(), &c.get<CortesCajaRepository>());
            // This filter and the activity repository are set before initialize(), so whatever
            // that call starts already has both.
            sync->setPuedeEnviar(delNegocioDelToken(s));
            sync->setRegistroActividad(&c.get<RegistroActividadRepository>());
            sync->initialize();
            return sync;
        };
        // Without a back end or a local store there is nothing to send: built only when asked for.
        if (s.client && s.localDbOpen)
            c.eager<SyncManager>(QStringLiteral("SyncManager"), make);
        else
            c.single<SyncManager>(QStringLiteral("SyncManager"), make);
    }
    // #33 CatalogoRepository = CatalogoRepositoryImpl (client, #26)
    c.single<CatalogoRepository>(QStringLiteral("CatalogoRepository"), [s](AppContainer& c) {
        // Needs the client and also the open local store, because CatalogoLocalDataSource in turn
        // asks IsarService for its database.
        return std::unique_ptr<CatalogoRepository>(
            make_unique<CatalogoRepositoryImpl>(clientOf(s), c.get<CatalogoLocalDataSource>()));
    });
    // Object-storage uploads of the catalogue's images (client).
    c.single<R2StorageService>(QStringLiteral("R2StorageService"),
                               [s](AppContainer&) { return make_unique<R2StorageService>(clientOf(s)); });
    // #34 VentasRepository = VentasRepositoryImpl (#12, #24, #27, #32, prefs)
    c.single<VentasRepository>(QStringLiteral("VentasRepository"), [s](AppContainer& c) {
        // Read directly, without prefsOf, so missing preferences do not stop this factory; the
        // lookup below then answers none for every key. Values are read at the time of the call,
        // so later changes to a preference are seen.
        DevicePreferences* prefs = s.prefs;
        // Where SyncManager was registered as single, the client or the local store is missing,
        // and this request fails while one of the data sources is being built. Otherwise build()
        // has normally made the manager already and this gets the same instance.
        return make_unique<VentasRepositoryImpl>(
            c.get<VentasRemoteDataSource>(), c.get<KdsRealtimeDataSource>(), c.get<VentasLocalDataSource>(),
            c.get<SyncManager>(), [prefs](const QString& clave) -> std::optional<QString> {
                return prefs ? prefs->getString(clave) : std::nullopt;
            });
    });
    // #35 ProveedoresRepository = ProveedoresRepositoryImpl (client)
    c.single<ProveedoresRepository>(QStringLiteral("ProveedoresRepository"), [s](AppContainer&) {
        return std::unique_ptr<ProveedoresRepository>(make_unique<ProveedoresRepositoryImpl>(clientOf(s)));
    });
    // #36 CreditosRemoteDataSource (client)
    c.single<CreditosRemoteDataSource>(QStringLiteral("CreditosRemoteDataSource"),
                                       [s](AppContainer&) { return make_unique<CreditosRemoteDataSource>(clientOf(s)); });
    // #37 CreditosRepository = CreditosRepositoryImpl (#36)
    c.single<CreditosRepository>(QStringLiteral("CreditosRepository"), [](AppContainer& c) {
        // PrintersProvider takes the address of this repository inside its own factory, so this
        // entry has to stay above that slot.
        return std::unique_ptr<CreditosRepository>(
            make_unique<CreditosRepositoryImpl>(c.get<CreditosRemoteDataSource>()));
    });
    // #38 NominasRemoteDataSource (client)
    c.single<NominasRemoteDataSource>(QStringLiteral("NominasRemoteDataSource"),
                                      [s](AppContainer&) { return make_unique<NominasRemoteDataSource>(clientOf(s)); });
    // #39 NominasRepository = NominasRepositoryImpl (#38)
    c.single<NominasRepository>(QStringLiteral("NominasRepository"), [](AppContainer& c) {
        return std::unique_ptr<NominasRepository>(make_unique<NominasRepositoryImpl>(c.get<NominasRemoteDataSource>()));
    });
    // #40 PagosHabitualesRemoteDataSource (client)
    c.single<PagosHabitualesRemoteDataSource>(QStringLiteral("PagosHabitualesRemoteDataSource"), [s](AppContainer&) {
        return make_unique<PagosHabitualesRemoteDataSource>(clientOf(s));
    });
    // #41 PagosHabitualesRepository = PagosHabitualesRepositoryImpl (#40)
    c.single<PagosHabitualesRepository>(QStringLiteral("PagosHabitualesRepository"), [](AppContainer& c) {
        // A missing client is not noticed here but when the data source below is built. The
        // exception passes through this factory and leaves neither entry with an instance.
        return std::unique_ptr<PagosHabitualesRepository>(
            make_unique<PagosHabitualesRepositoryImpl>(c.get<PagosHabitualesRemoteDataSource>()));
    });
    // #42 ErpRecordatoriosRemoteDataSource (client)
    c.single<ErpRecordatoriosRemoteDataSource>(QStringLiteral("ErpRecordatoriosRemoteDataSource"), [s](AppContainer&) {
        return make_unique<ErpRecordatoriosRemoteDataSource>(clientOf(s));
    });
    // #43 ErpRecordatoriosRepository = ErpRecordatoriosRepositoryImpl (#42)
    c.single<ErpRecordatoriosRepository>(QStringLiteral("ErpRecordatoriosRepository"), [](AppContainer& c) {
        return std::unique_ptr<ErpRecordatoriosRepository>(
            make_unique<ErpRecordatoriosRepositoryImpl>(c.get<ErpRecordatoriosRemoteDataSource>()));
    });
    // #44 ErpConfiguracionRemoteDataSource (client)
    c.single<ErpConfiguracionRemoteDataSource>(QStringLiteral("ErpConfiguracionRemoteDataSource"), [s](AppContainer&) {
        return make_unique<ErpConfiguracionRemoteDataSource>(clientOf(s));
    });
    // #45 ErpConfiguracionRepository = ErpConfiguracionRepositoryImpl (#44)
    c.single<ErpConfiguracionRepository>(QStringLiteral("ErpConfiguracionRepository"), [](AppContainer& c) {
        return std::unique_ptr<ErpConfiguracionRepository>(
            make_unique<ErpConfiguracionRepositoryImpl>(c.get<ErpConfiguracionRemoteDataSource>()));
    });
    // #46 ErpMermasRemoteDataSource (client)
    c.single<ErpMermasRemoteDataSource>(QStringLiteral("ErpMermasRemoteDataSource"),
                                        [s](AppContainer&) { return make_unique<ErpMermasRemoteDataSource>(clientOf(s)); });
    // #47 ErpMermasRepository = ErpMermasRepositoryImpl (#46)
    c.single<ErpMermasRepository>(QStringLiteral("ErpMermasRepository"), [](AppContainer& c) {
        return std::unique_ptr<ErpMermasRepository>(make_unique<ErpMermasRepositoryImpl>(c.get<ErpMermasRemoteDataSource>()));
    });
    // #48 GetCorteActivoUseCase (#31)
    c.single<GetCorteActivoUseCase>(QStringLiteral("GetCorteActivoUseCase"),
                 [](AppContainer& c) { return make_unique<GetCorteActivoUseCase>(c.get<CortesCajaRepository>()); });
    // #49 AbrirCajaUseCase (#31)
    c.single<AbrirCajaUseCase>(QStringLiteral("AbrirCajaUseCase"),
                 [](AppContainer& c) { return make_unique<AbrirCajaUseCase>(c.get<CortesCajaRepository>()); });
    // #50 CerrarCajaUseCase (#31)
    c.single<CerrarCajaUseCase>(QStringLiteral("CerrarCajaUseCase"),
                 [](AppContainer& c) { return make_unique<CerrarCajaUseCase>(c.get<CortesCajaRepository>()); });
    // #51 HorariosRemoteDataSource (client)
    c.single<HorariosRemoteDataSource>(QStringLiteral("HorariosRemoteDataSource"),
                                       [s](AppContainer&) { return make_unique<HorariosRemoteDataSource>(clientOf(s)); });
    // #52 HorariosRepository = HorariosRepositoryImpl (#51)
    c.single<HorariosRepository>(QStringLiteral("HorariosRepository"), [](AppContainer& c) {
        return std::unique_ptr<HorariosRepository>(make_unique<HorariosRepositoryImpl>(c.get<HorariosRemoteDataSource>()));
    });
    // #53 EmpleadosRepository = EmpleadosRepositoryImpl (client, prefs)
    c.single<EmpleadosRepository>(QStringLiteral("EmpleadosRepository"), [s](AppContainer&) {
        // EmpleadosProvider and ActiveEmpleadoProvider both receive this one instance.
        return std::unique_ptr<EmpleadosRepository>(
            make_unique<EmpleadosRepositoryImpl>(clientOf(s), prefsOf(s), s.realtimeDb));
    });
    // #54 VerificarTiendaAbiertaUseCase (#52)
    c.single<VerificarTiendaAbiertaUseCase>(QStringLiteral("VerificarTiendaAbiertaUseCase"), [](AppContainer& c) {
        return make_unique<VerificarTiendaAbiertaUseCase>(c.get<HorariosRepository>());
    });
    // #55 ReservacionesRepository = SupabaseReservacionesRepository (client)
    c.single<ReservacionesRepository>(QStringLiteral("ReservacionesRepository"), [s](AppContainer&) {
        return make_unique<SupabaseReservacionesRepository>(clientOf(s));
    });
    // #56 ProfileProvider (#10, #11; input #5) — scoped
    c.scoped<ProfileProvider, IdentityUserStream>(
        QStringLiteral("ProfileProvider"),
        [s](AppContainer& c) {
            // The client is needed here and again in the repositories requested, so without a back
            // end this entry cannot be built. Holders that list ProfileProvider as an input fail
            // as well, because inputs are resolved right after the holder's own factory.
            return make_unique<ProfileProvider>(c.get<ProfileRepositoryImpl>(), c.get<NegocioRepository>(),
                                                bridgeOf(s), clientOf(s));
        },
        [](ProfileProvider& profile, AppContainer& c) {
            const std::optional<IdentityUser>& user = c.get<IdentityUserStream>().user();
            if (!user) {
                // Done at once and not deferred, so loads already queued that check the profile
                // when they run find it cleared.
                profile.clearProfile();
                return;
            }
            // The identity stream can notify again for the same user. A uid equal to the one
            // recorded in the state queues no second load.
            if (profile.state().uidSolicitado == user->uid) return;
            // Copied, because user refers into the stream, which may hold somebody else, or
            // nobody, when the deferred call runs.
            const QString uid = user->uid;
            QPointer<ProfileProvider> guard(&profile);
            c.defer([guard, uid] {
                if (guard) guard->loadProfile(uid);
            });
        });
    // #57 PrintersProvider (prefs; input #56) — scoped
    // The active business, else the one the token was asked for: deferred
    // initPrintServer(none, id); cleared with the profile: deferred limpiarPorCierreSesion.
    c.scoped<PrintersProvider, ProfileProvider>(
        QStringLiteral("PrintersProvider"),
        [s](AppContainer& c) {
            SupabaseAuthBridge* bridge = &bridgeOf(s);
            auto printers = make_unique<PrintersProvider>(prefsOf(s), s.realtimeDb,
                                                          [bridge] { return bridge->idNegocioSolicitado(); });
            // Holders registered later (#58, #61, #92, #94) are looked up when printing.
            AppContainer* cp = &c;
            // clientOf throws when the client is missing, so the points query below can use the
            // pointer without testing it.
            backendkit::BackendClient* client = &clientOf(s);
            // The functions that capture cp resolve their holder at call time. A get() for
            // NegocioProvider right here would throw, because this entry is being built and
            // NegocioProvider has a higher position; once building is over the position check no
            // longer applies. Functions that reach later slots must therefore not run before the
            // factory returns.
            PrintersNeighbours n;
            // get() builds the holder if nobody has asked for it yet, so the first call can be
            // what creates ActiveEmpleadoProvider and runs its rule.
            n.empleadoActivo = [cp] { return cp->get<ActiveEmpleadoProvider>().empleadoActivo(); };
            n.perfil = [cp] { return cp->get<ProfileProvider>().profile(); };
            n.empleados = [cp] { return cp->get<EmpleadosProvider>().empleados(); };
            n.cargarEmpleados = [cp](QString id) { return cp->get<EmpleadosProvider>().cargarEmpleados(std::move(id)); };
            n.negocio = [cp] { return cp->get<NegocioProvider>().negocio(); };
            n.productos = [cp] { return cp->get<CatalogoProvider>().productos(); };
            n.modulos = [cp] { return cp->get<ModulosProvider>().config(); };
            n.modulosCargados = [cp](const QString& id) {
                const ModulosProvider& m = cp->get<ModulosProvider>();
                // Every status past initial counts, as long as the id matches. With the holder on
                // A and its status past initial, A gives true and B gives false; with an initial
                // status both give false.
                return m.status() != ModulosStatus::initial && m.idNegocio() == id;
            };
            n.cargarModulos = [cp](QString id) { return cp->get<ModulosProvider>().cargar(std::move(id)); };
            n.abonosDeVenta = [cp](QString idNegocio, QString idVenta) {
                return cp->get<VentasRepository>().getAbonosPorVenta(std::move(idNegocio), std::move(idVenta));
            };
            // Reads the sale's points straight from the back end, past the repositories. idVenta
            // comes by value because the coroutine suspends while the caller's string may be gone.
            n.puntosDeVenta = [client](QString idVenta) -> QCoro::Task<std::optional<QJsonObject>> {
                // A named local, so the built query stays in the coroutine frame during the wait.
                // It asks for at most one row, and the optional result covers a sale that has
                // none.
                const auto query = client->from(QStringLiteral("ventas"))
                                       .select(QStringLiteral("puntos_ganados, puntos_canjeados, descuento_puntos"))
                                       .eq(QStringLiteral("id_venta"), idVenta)
                                       .limit(1)
                                       .maybeSingle();
                co_return co_await query;
            };
            // Resolved now, not at call time: CreditosRepository has a lower position, so this is
            // allowed, and it is released after the printers holder that keeps its address.
            n.creditos = &cp->get<CreditosRepository>();
            printers->setNeighbours(std::move(n));
            return printers;
        },
        [s](PrintersProvider& printers, AppContainer& c) {
            const ProfileProvider& profile = c.get<ProfileProvider>();
            // The status is not tested, unlike in idListo: an id the profile reports while it is
            // still loading is used too.
            std::optional<QString> id = profile.idNegocioActivo();
            // The token's business stands in when the profile has none. With no active business
            // and a token asked for A, the print server is set up for A even with the profile
            // cleared; the clearing below is reached only when neither source has an id.
            if (!id || id->isEmpty()) id = bridgeOf(s).idNegocioSolicitado();
            QPointer<PrintersProvider> guard(&printers);
            if (id && !id->isEmpty()) {
                // Each notification with an id queues this call, with no test for an unchanged
                // business, so initPrintServer has to accept repeated calls for the same id.
                c.defer([guard, id = *id] {
                    if (guard) guard->initPrintServer(nullptr, id);
                });
                return;
            }
            // The profile is tested now while the clearing waits in the queue, so it runs after
            // calls queued earlier, an initPrintServer among them.
            if (perfilLimpio(profile))
                c.defer([guard] {
                    if (guard) guard->limpiarPorCierreSesion();
                });
        });
    // #58 NegocioProvider (#11, R2StorageService; input #56) — scoped
    // Ready: deferred cargarNegocio(id) when its status is initial or it holds
    // another business; cleared with the profile.
    c.scoped<NegocioProvider, ProfileProvider>(
        QStringLiteral("NegocioProvider"),
        [](AppContainer& c) {
            // R2StorageService has no slot number, but it is registered before this entry, and
            // that order is what resolve() checks.
            return make_unique<NegocioProvider>(c.get<NegocioRepository>(), &c.get<R2StorageService>());
        },
        [](NegocioProvider& negocio, AppContainer& c) {
            porNegocioActivo(
                negocio, c,
                [](const NegocioProvider& n, const QString& id) {
                    // A load in progress answers false whatever its business is, so no second one
                    // starts on top of it.
                    if (n.status() == NegocioStatus::loading) return false;
                    const std::optional<Negocio> actual = n.negocio();
                    // With A held and A active nothing is queued; with A held and B active, B is
                    // loaded. A holder without a record is loaded again even when its status has
                    // left initial.
                    return n.status() == NegocioStatus::initial || !actual || actual->id != id;
                },
                [](NegocioProvider& n, const QString& id) { n.cargarNegocio(id); },
                [](NegocioProvider& n) { n.clear(); });
        });
    // #59 HorariosProvider (#52, #54; input #56) — scoped
    // Ready: deferred start(id) (the same business does nothing); stop() with the profile.
    c.scoped<HorariosProvider, ProfileProvider>(
        QStringLiteral("HorariosProvider"),
        [](AppContainer& c) {
            // The use case is built on the same HorariosRepository passed beside it, so the
            // provider works with one source of opening hours.
            return make_unique<HorariosProvider>(c.get<HorariosRepository>(), c.get<VerificarTiendaAbiertaUseCase>());
        },
        [](HorariosProvider& horarios, AppContainer& c) {
            // start(id) is queued on every ready notification, and a branch switch from A to B
            // simply queues start(B). When the profile is cleared stop() is called directly,
            // without waiting for the queue.
            porNegocioActivo(
                horarios, c, siempre, [](HorariosProvider& h, const QString& id) { h.start(id); },
                [](HorariosProvider& h) { h.stop(); });
        });
    // #60 MarketingProvider (#19–#23; input #56) — scoped
    // Ready: deferred start(id); initial or no profile: stop().
    c.scoped<MarketingProvider, ProfileProvider>(
        QStringLiteral("MarketingProvider"),
        [](AppContainer& c) {
            // Building this holder also builds its use cases and, through them, the shared
            // MarketingRepository. The order of the arguments' evaluation is not fixed in C++, and
            // none of the use cases needs another.
            return make_unique<MarketingProvider>(c.get<GetCuponesUseCase>(), c.get<CrearCuponUseCase>(),
                                                  c.get<EditarCuponUseCase>(), c.get<EliminarCuponUseCase>(),
                                                  c.get<GetCuponPorCodigoUseCase>());
        },
        [](MarketingProvider& marketing, AppContainer& c) {
            // A start for A still queued at sign-out finds no ready profile and is dropped, so it
            // cannot restart the provider after this stop().
            porNegocioActivo(
                marketing, c, siempre, [](MarketingProvider& m, const QString& id) { m.start(id); },
                [](MarketingProvider& m) { m.stop(); });
        });
    // #61 CatalogoProvider (#33, prefs; input #56) — scoped
    // Ready (profile loaded with an active business): deferred cargarCatalogo(id)
    // every time; the holder drops any load whose business is no longer its bound
    // one. Kept on sign-out until another business is loaded.
    c.scoped<CatalogoProvider, ProfileProvider>(
        QStringLiteral("CatalogoProvider"),
        [s](AppContainer& c) {
            // ImageCacheService is a process-wide object outside the container, so the callback
            // captures nothing. The list comes by value and is moved on.
            return make_unique<CatalogoProvider>(c.get<CatalogoRepository>(), prefsOf(s), [](QStringList urls) {
                return ImageCacheService::instance().syncImages(std::move(urls));
            });
        },
        [](CatalogoProvider& catalogo, AppContainer& c) {
            // No test for an unchanged business: a profile reload that ends ready queues a load of
            // the catalogue already held, which refreshes it.
            porNegocioActivo(
                catalogo, c, siempre, [](CatalogoProvider& k, const QString& id) { k.cargarCatalogo(id); }, nada);
        });
    // #62 VisibilidadB2cProvider (#33, #11)
    c.holder<VisibilidadB2cProvider>(QStringLiteral("VisibilidadB2cProvider"), [](AppContainer& c) {
        // A plain holder has no rule, so the container does not pass profile changes on to it. It
        // shares CatalogoRepository with CatalogoProvider, and NegocioRepository with
        // NegocioProvider and ProfileProvider.
        return make_unique<VisibilidadB2cProvider>(c.get<CatalogoRepository>(), c.get<NegocioRepository>());
    });
    // #63 ModificadoresProvider (#33; input #56) — scoped
    // Ready: deferred cargarGrupos(id) while it holds no load of that business (so a
    // branch switch rebinds it); cleared on sign-out.
    c.scoped<ModificadoresProvider, ProfileProvider>(
        QStringLiteral("ModificadoresProvider"),
        [](AppContainer& c) { return make_unique<ModificadoresProvider>(c.get<CatalogoRepository>()); },
        [](ModificadoresProvider& modificadores, AppContainer& c) {
            porNegocioActivo(
                modificadores, c,
                [](const ModificadoresProvider& p, const QString& id) {
                    const ModificadoresState& m = p.state();
                    // vigente covers a load under way as well as a finished one. On A with A
                    // active there is nothing to load; with B active there is. Any other status, a
                    // failed load for example, makes the next ready notification try again.
                    const bool vigente = m.status == ModificadoresStatus::loading || m.status == ModificadoresStatus::loaded;
                    return !vigente || m.idNegocio != id;
                },
                [](ModificadoresProvider& p, const QString& id) { p.cargarGrupos(id); },
                [](ModificadoresProvider& p) { p.clear(); });
        });
    // #64 ModulosRepository = ModulosRepositoryImpl (client)
    c.single<ModulosRepository>(QStringLiteral("ModulosRepository"), [s](AppContainer&) {
        return std::unique_ptr<ModulosRepository>(make_unique<ModulosRepositoryImpl>(clientOf(s), prefsOf(s)));
    });
    // #65 ModulosProvider (#64; input #56) — scoped
    // Ready: deferred cargar(id) when its status is initial or its idNegocio differs.
    c.scoped<ModulosProvider, ProfileProvider>(
        QStringLiteral("ModulosProvider"),
        [](AppContainer& c) { return make_unique<ModulosProvider>(c.get<ModulosRepository>()); },
        [](ModulosProvider& modulos, AppContainer& c) {
            porNegocioActivo(
                modulos, c,
                [](const ModulosProvider& m, const QString& id) {
                    // Past initial and with the id unchanged nothing is queued, whatever the last
                    // load brought. The rule does not clear this holder at sign-out, so the same
                    // business finds its modules still there, and another one is caught by the id
                    // test.
                    return m.status() == ModulosStatus::initial || m.idNegocio() != id;
                },
                [](ModulosProvider& m, const QString& id) { m.cargar(id); }, nada);
        });
    // #66 PreciosProgramadosRepository = PreciosProgramadosRepositoryImpl (client)
    c.single<PreciosProgramadosRepository>(QStringLiteral("PreciosProgramadosRepository"), [s](AppContainer&) {
        return std::unique_ptr<PreciosProgramadosRepository>(make_unique<PreciosProgramadosRepositoryImpl>(clientOf(s)));
    });
    // #67 PreciosProgramadosProvider (#66; input #56) — scoped
    // Ready and (an error text or no rules): deferred cargarReglas(id);
    // initial or no profile: limpiar().
    c.scoped<PreciosProgramadosProvider, ProfileProvider>(
        QStringLiteral("PreciosProgramadosProvider"),
        [](AppContainer& c) { return make_unique<PreciosProgramadosProvider>(c.get<PreciosProgramadosRepository>()); },
        [](PreciosProgramadosProvider& precios, AppContainer& c) {
            // An empty rule list counts as missing, so a business that has no rules is asked again
            // on each ready notification. An error is retried the same way. Rules held without an
            // error for the same id are not reloaded.
            porNegocioActivo(
                precios, c,
                [](const PreciosProgramadosProvider& p, const QString& id) {
                    // Another business (a branch switch) always loads its own rules.
                    return p.error() || p.reglas().isEmpty() || p.state().idNegocio != id;
                },
                [](PreciosProgramadosProvider& p, const QString& id) { p.cargarReglas(id); },
                [](PreciosProgramadosProvider& p) { p.limpiar(); });
        });
    // #68 CartProvider (inputs #58, #6) — scoped
    // With a business record its base fee, and its take-away fee when above 0,
    // else the device's take-away fee.
    c.scoped<CartProvider, NegocioProvider, SettingsProvider>(
        QStringLiteral("CartProvider"), [](AppContainer&) { return make_unique<CartProvider>(); },
        [](CartProvider& cart, AppContainer& c) {
            // Both inputs are read now, and only plain numbers go into the queued call. A later
            // change in either input runs the rule again and queues newer numbers after these, so
            // the latest ones are set last.
            const double device = c.get<SettingsProvider>().tarifaEnvioLlevar();
            const std::optional<Negocio> negocio = c.get<NegocioProvider>().negocio();
            // A business fee of 35 with a device fee of 20 gives 35; a business fee of 0, or no
            // business record, gives 20.
            const double llevar = negocio && negocio->tarifaEnvioLlevar > 0 ? negocio->tarifaEnvioLlevar : device;
            // Empty without a business record; the deferred call then leaves the cart's delivery
            // fee as it is instead of setting it to 0.
            const std::optional<double> base = negocio ? std::optional<double>(negocio->tarifaEnvioBase) : std::nullopt;
            // The cart is captured by reference, without a guard: the container keeps the instance
            // until its own destruction, and the queue belongs to that same container.
            c.defer([&cart, llevar, base] {
                if (base) cart.setDeliveryFee(*base);
                cart.setDeliveryTakeawayFee(llevar);
            });
        });
    // #69 CartSyncProvider (realtime db; inputs #68, #61) — scoped
    // Immediate update(cart, catalogue, idNegocioActivo). The profile is an input as
    // well, so that a branch switch or a sign-out moves the shared cart's business.
    c.scoped<CartSyncProvider, CartProvider, CatalogoProvider, ProfileProvider>(
        QStringLiteral("CartSyncProvider"), [s](AppContainer&) { return make_unique<CartSyncProvider>(s.realtimeDb); },
        [](CartSyncProvider& sync, AppContainer& c) {
            // The callback reads the products through the guarded pointer each time it is called,
            // so it returns the catalogue of that moment, or an empty list once the holder is
            // gone.
            QPointer<CatalogoProvider> catalogo(&c.get<CatalogoProvider>());
            // Called inside the notification, not queued. The business is passed even when it is
            // none, which is how a sign-out reaches the sync. The cart is an input as well, so
            // update() runs on each of its change signals.
            sync.update(&c.get<CartProvider>(),
                        [catalogo]() { return catalogo ? catalogo->state().productos : QList<Producto>(); },
                        c.get<ProfileProvider>().idNegocioActivo());
        });
    // #70 CrearPedidoUseCase (#34)
    c.single<CrearPedidoUseCase>(QStringLiteral("CrearPedidoUseCase"),
                 [](AppContainer& c) { return make_unique<CrearPedidoUseCase>(c.get<VentasRepository>()); });
    // #71 AceptarPedidoUseCase (#34)
    c.single<AceptarPedidoUseCase>(QStringLiteral("AceptarPedidoUseCase"),
                 [](AppContainer& c) { return make_unique<AceptarPedidoUseCase>(c.get<VentasRepository>()); });
    // #72 CobrarPedidoUseCase (#34)
    c.single<CobrarPedidoUseCase>(QStringLiteral("CobrarPedidoUseCase"),
                 [](AppContainer& c) { return make_unique<CobrarPedidoUseCase>(c.get<VentasRepository>()); });
    // #73 EditarPedidoUseCase (#34)
    c.single<EditarPedidoUseCase>(QStringLiteral("EditarPedidoUseCase"),
                 [](AppContainer& c) { return make_unique<EditarPedidoUseCase>(c.get<VentasRepository>()); });
    // #74 CancelarPedidoUseCase (#34)
    c.single<CancelarPedidoUseCase>(QStringLiteral("CancelarPedidoUseCase"),
                 [](AppContainer& c) { return make_unique<CancelarPedidoUseCase>(c.get<VentasRepository>()); });
    // #75 MarcarEntregadoUseCase (#34)
    c.single<MarcarEntregadoUseCase>(QStringLiteral("MarcarEntregadoUseCase"),
                 [](AppContainer& c) { return make_unique<MarcarEntregadoUseCase>(c.get<VentasRepository>()); });
    // #76 CobrarSeleccionItemsUseCase (#34)
    c.single<CobrarSeleccionItemsUseCase>(QStringLiteral("CobrarSeleccionItemsUseCase"),
                 [](AppContainer& c) { return make_unique<CobrarSeleccionItemsUseCase>(c.get<VentasRepository>()); });
    // #77 VentasProvider (#70, #72, #73, #76, #34)
    c.holder<VentasProvider>(QStringLiteral("VentasProvider"), [](AppContainer& c) {
        // The use cases and the direct argument all lead to one VentasRepository instance. The use
        // cases for accepting and cancelling are not passed here; NotificationsProvider takes
        // those.
        return make_unique<VentasProvider>(c.get<CrearPedidoUseCase>(), c.get<CobrarPedidoUseCase>(),
                                           c.get<EditarPedidoUseCase>(), c.get<CobrarSeleccionItemsUseCase>(),
                                           c.get<VentasRepository>());
    });
    // #78 ProveedoresProvider (#35; input #56) — scoped
    // Ready: deferred start (the same business does nothing); initial or no profile:
    // stopEscucha().
    c.scoped<ProveedoresProvider, ProfileProvider>(
        QStringLiteral("ProveedoresProvider"),
        [](AppContainer& c) {
            return make_unique<ProveedoresProvider>(c.get<ProveedoresRepository>());
        },
        [](ProveedoresProvider& proveedores, AppContainer& c) {
            // A branch switch from A to B involves no stopEscucha(): the rule just queues
            // startEscuchaProveedores(B), and replacing what was followed before is left to the
            // provider.
            porNegocioActivo(
                proveedores, c, siempre,
                [](ProveedoresProvider& p, const QString& id) { p.startEscuchaProveedores(id); },
                [](ProveedoresProvider& p) { p.stopEscucha(); });
        });
    // #79 CreditosProvider (#37; input #56) — scoped
    // Ready: deferred cargarCartera(id) on every profile notification; cleared on sign-out.
    c.scoped<CreditosProvider, ProfileProvider>(
        QStringLiteral("CreditosProvider"),
        [](AppContainer& c) { return make_unique<CreditosProvider>(c.get<CreditosRepository>()); },
        [](CreditosProvider& creditos, AppContainer& c) {
            // A notification for A while A is shown loads it again. limpiar may run several times
            // in a row, once for each notification with a cleared profile, so it has to accept a
            // holder that is already empty.
            porNegocioActivo(
                creditos, c, siempre,
                [](CreditosProvider& p, const QString& id) { p.cargarCartera(id); },
                [](CreditosProvider& p) { p.limpiar(); });
        });
    // #80 NominasProvider (#39, client; input #56) — scoped
    // Ready: deferred cargarNominas(id) on every profile notification; cleared on sign-out.
    c.scoped<NominasProvider, ProfileProvider>(
        QStringLiteral("NominasProvider"),
        [s](AppContainer& c) { return make_unique<NominasProvider>(c.get<NominasRepository>(), clientOf(s)); },
        [](NominasProvider& nominas, AppContainer& c) {
            // Same rule as CreditosProvider. During a reload that still holds a profile neither
            // function runs, so what is shown stays until the reload ends.
            porNegocioActivo(
                nominas, c, siempre, [](NominasProvider& n, const QString& id) { n.cargarNominas(id); },
                [](NominasProvider& n) { n.limpiar(); });
        });
    // #81 PagosHabitualesProvider (#41; input #56) — scoped
    // Ready: deferred cargarPagos(id) on every profile notification; cleared on sign-out.
    c.scoped<PagosHabitualesProvider, ProfileProvider>(
        QStringLiteral("PagosHabitualesProvider"),
        [](AppContainer& c) { return make_unique<PagosHabitualesProvider>(c.get<PagosHabitualesRepository>()); },
        [](PagosHabitualesProvider& pagos, AppContainer& c) {
            // On a switch from A to B the rule does not call limpiar, which is for a cleared
            // profile only; the change arrives just as cargarPagos(B).
            porNegocioActivo(
                pagos, c, siempre, [](PagosHabitualesProvider& p, const QString& id) { p.cargarPagos(id); },
                [](PagosHabitualesProvider& p) { p.limpiar(); });
        });
    // #82 ErpRecordatoriosProvider (#43; input #56) — scoped
    // Ready: deferred cargarRecordatorios(id) on every profile notification; cleared on sign-out.
    c.scoped<ErpRecordatoriosProvider, ProfileProvider>(
        QStringLiteral("ErpRecordatoriosProvider"),
        [](AppContainer& c) { return make_unique<ErpRecordatoriosProvider>(c.get<ErpRecordatoriosRepository>()); },
        [](ErpRecordatoriosProvider& recordatorios, AppContainer& c) {
            // limpiar happens inside the notification while the load waits for the queue, so a
            // sign-out and a new sign-in before one flush clear first and load afterwards.
            porNegocioActivo(
                recordatorios, c, siempre,
                [](ErpRecordatoriosProvider& p, const QString& id) { p.cargarRecordatorios(id); },
                [](ErpRecordatoriosProvider& p) { p.limpiar(); });
        });
    // #83 ErpConfiguracionProvider (#45; input #56) — scoped
    // Ready: deferred cargarConfiguracion(id) on every profile notification; cleared on sign-out.
    c.scoped<ErpConfiguracionProvider, ProfileProvider>(
        QStringLiteral("ErpConfiguracionProvider"),
        [](AppContainer& c) { return make_unique<ErpConfiguracionProvider>(c.get<ErpConfiguracionRepository>()); },
        [](ErpConfiguracionProvider& configuracion, AppContainer& c) {
            // If the profile is ready when this holder is first requested, the rule run that
            // follows the build already queues its first load.
            porNegocioActivo(
                configuracion, c, siempre,
                [](ErpConfiguracionProvider& p, const QString& id) { p.cargarConfiguracion(id); },
                [](ErpConfiguracionProvider& p) { p.limpiar(); });
        });
    // #84 ErpGraficosProvider
    c.holder<ErpGraficosProvider>(QStringLiteral("ErpGraficosProvider"),
                                  [](AppContainer&) { return make_unique<ErpGraficosProvider>(); });
    // #85 ErpMermasProvider (#47; input #56) — scoped
    // Ready: deferred cargarMermas(id) (every group) on every profile notification; cleared on sign-out.
    c.scoped<ErpMermasProvider, ProfileProvider>(
        QStringLiteral("ErpMermasProvider"),
        [](AppContainer& c) { return make_unique<ErpMermasProvider>(c.get<ErpMermasRepository>()); },
        [](ErpMermasProvider& mermas, AppContainer& c) {
            // A loaded profile without an active business triggers neither function, so the holder
            // keeps what it had.
            porNegocioActivo(
                mermas, c, siempre,
                [](ErpMermasProvider& p, const QString& id) { p.cargarMermas(id); },
                [](ErpMermasProvider& p) { p.limpiar(); });
        });
    // #86 PedidosProvider (#34, #77; inputs #56, #61) — scoped
    // The catalogue handed over on every change; ready: deferred start(fleet id, fleet
    // mode) for a fleet role, else start(id) for the active business, when it is not bound
    // to that scope; deferred stop() without a profile (a reload that ended "not found").
    c.scoped<PedidosProvider, ProfileProvider, CatalogoProvider>(
        QStringLiteral("PedidosProvider"),
        [](AppContainer& c) { return make_unique<PedidosProvider>(c.get<VentasRepository>(), &c.get<VentasProvider>()); },
        [](PedidosProvider& pedidos, AppContainer& c) {
            const CatalogoState& catalogo = c.get<CatalogoProvider>().state();
            // Placed before the profile tests, so the catalogue is handed over on every run of the
            // rule, also when no profile is held or one of the returns below ends it early.
            pedidos.syncCatalogo(catalogo.productos, catalogo.categorias);
            const ProfileProvider& profile = c.get<ProfileProvider>();
            // Fleet roles are settled first and return, so they do not fall through to the
            // business rule, which would start the holder for an active business if the profile
            // had one.
            if (profile.status() == ProfileStatus::loaded && esRolFlotilla(profile)) {
                const std::optional<QString> idFlotilla = profile.state().idFlotilla;
                // A fleet role without a fleet id changes nothing: the holder is neither started
                // nor stopped.
                if (!idFlotilla || idFlotilla->isEmpty()) return;
                // Flag and id must both match, so a holder bound to a business is still moved to
                // the fleet.
                if (pedidos.state().esFlotilla && pedidos.state().idFlotilla == *idFlotilla) return;
                QPointer<PedidosProvider> guard(&pedidos);
                // The test is repeated when the call runs. Profile and catalogue can both notify
                // before one flush and queue two starts; if the first has bound the holder to the
                // fleet, the second is skipped.
                c.defer([guard, id = *idFlotilla] {
                    if (guard && !(guard->state().esFlotilla && guard->state().idFlotilla == id)) guard->start(id, true);
                });
                return;
            }
            // A holder in fleet mode counts as unbound even if its idNegocio equals the active
            // one. Following A with B active starts B; following a fleet with A active starts A;
            // following A with A active queues nothing.
            porNegocioActivoOParar(
                pedidos, c,
                [](const PedidosProvider& p, const QString& id) {
                    return p.state().esFlotilla || p.state().idNegocio != id;
                },
                [](PedidosProvider& p, const QString& id) { p.start(id); },
                [](PedidosProvider& p) { p.stop(); });
        });
    // #86b OperadoresFlotillaRepository (client): the orders centre's fleet scope
    c.single<OperadoresFlotillaRemoteDataSource>(QStringLiteral("OperadoresFlotillaRemoteDataSource"), [s](AppContainer&) {
        // The numbers in these comments are labels. An entry added between two slots simply takes
        // the next position, and resolve() compares those positions.
        return make_unique<OperadoresFlotillaRemoteDataSource>(clientOf(s));
    });
    c.single<OperadoresFlotillaRepository>(QStringLiteral("OperadoresFlotillaRepository"), [](AppContainer& c) {
        return std::unique_ptr<OperadoresFlotillaRepository>(
            make_unique<OperadoresFlotillaRepositoryImpl>(c.get<OperadoresFlotillaRemoteDataSource>()));
    });
    // #87 RepartidoresLocalesProvider (#14; input #56) — scoped
    // Ready: deferred cargarRepartidores(id) for another business or after a failed
    // load; cleared on sign-out.
    c.scoped<RepartidoresLocalesProvider, ProfileProvider>(
        QStringLiteral("RepartidoresLocalesProvider"),
        [](AppContainer& c) { return make_unique<RepartidoresLocalesProvider>(c.get<RepartidoresLocalesRepository>()); },
        [](RepartidoresLocalesProvider& repartidores, AppContainer& c) {
            porNegocioActivo(
                repartidores, c,
                [](const RepartidoresLocalesProvider& p, const QString& id) {
                    // The id is wrapped because the holder may be bound to none, which differs
                    // from every id and so loads. Bound to A with A active, only the error status
                    // loads again; a load of A in progress does not.
                    return p.idNegocio() != std::optional<QString>(id) || p.status() == RepartidoresLocalesStatus::error;
                },
                [](RepartidoresLocalesProvider& p, const QString& id) { p.cargarRepartidores(id); },
                [](RepartidoresLocalesProvider& p) { p.limpiar(); });
        });
    // #88 DashboardRepository = DashboardRepositoryImpl (client)
    c.single<DashboardRepository>(QStringLiteral("DashboardRepository"),
                                  [s](AppContainer&) { return make_unique<DashboardRepositoryImpl>(clientOf(s)); });
    // #89 SociosRepository = SociosRepositoryImpl (client)
    c.single<SociosRepository>(QStringLiteral("SociosRepository"),
                               [s](AppContainer&) { return make_unique<SociosRepositoryImpl>(clientOf(s)); });
    // #90 SociosProvider (#89; input #56) — scoped
    // Ready: deferred cargarSocios(id) on every change while loaded; cleared on sign-out.
    c.scoped<SociosProvider, ProfileProvider>(
        QStringLiteral("SociosProvider"),
        [](AppContainer& c) { return make_unique<SociosProvider>(c.get<SociosRepository>()); },
        [](SociosProvider& socios, AppContainer& c) {
            // As with the other holders that use siempre, the id check at flush time is what stops
            // a load for a business left behind in the meantime.
            porNegocioActivo(
                socios, c, siempre, [](SociosProvider& p, const QString& id) { p.cargarSocios(id); },
                [](SociosProvider& p) { p.limpiar(); });
        });
    // #91 RegistroActividadProvider (#16; input #56) — scoped
    // Ready: deferred cargarRegistros(id) while it shows no log of that business
    // (initial, or another business after a branch switch); cleared on sign-out.
    c.scoped<RegistroActividadProvider, ProfileProvider>(
        QStringLiteral("RegistroActividadProvider"),
        [](AppContainer& c) { return make_unique<RegistroActividadProvider>(c.get<RegistroActividadRepository>()); },
        [](RegistroActividadProvider& registro, AppContainer& c) {
            porNegocioActivo(
                registro, c,
                [](const RegistroActividadProvider& r, const QString& id) {
                    // With the log of A held and A active nothing is queued, so profile
                    // notifications alone do not refresh it. An initial status loads whatever id
                    // the state holds.
                    return r.status() == RegistroActividadStatus::initial || r.state().idNegocio != id;
                },
                [](RegistroActividadProvider& r, const QString& id) { r.cargarRegistros(id); },
                [](RegistroActividadProvider& r) { r.clear(); });
        });
    // #92 EmpleadosProvider (#53; input #56) — scoped
    // The active business, else the business the token was asked for; ready when
    // that id is not empty: the profile handed over at once, then a deferred
    // cargarEmpleados(id).
    c.scoped<EmpleadosProvider, ProfileProvider>(
        QStringLiteral("EmpleadosProvider"),
        [s](AppContainer& c) { return make_unique<EmpleadosProvider>(c.get<EmpleadosRepository>(), &clientOf(s)); },
        [s](EmpleadosProvider& empleados, AppContainer& c) {
            const ProfileProvider& profile = c.get<ProfileProvider>();
            std::optional<QString> id = profile.idNegocioActivo();
            // The fallback lets employees load while the profile has no active business, as long
            // as the token was asked for one. An empty id counts as none on both sides.
            if (!id || id->isEmpty()) id = bridgeOf(s).idNegocioSolicitado();
            // No id from either source ends the rule without clearing anything: the employees
            // already held stay.
            if (!id || id->isEmpty()) return;
            // Set before the load is queued, so the profile is in place when cargarEmpleados runs.
            // It is handed over even when it is empty.
            empleados.setProfile(profile.profile());
            QPointer<EmpleadosProvider> guard(&empleados);
            // Queued on each notification that has an id, the same business included, so a profile
            // reload also loads the employees again.
            c.defer([guard, id = *id] {
                if (guard) guard->cargarEmpleados(id);
            });
        });
    // #93 ErpProvider (#30; input #56) — scoped
    // The active business, else the business the token was asked for; ready when that id
    // is not empty: deferred cargarDatos(id) for another business; cleared on sign-out.
    c.scoped<ErpProvider, ProfileProvider>(
        QStringLiteral("ErpProvider"),
        [](AppContainer& c) { return make_unique<ErpProvider>(c.get<ErpRepository>()); },
        [s](ErpProvider& erp, AppContainer& c) {
            const ProfileProvider& profile = c.get<ProfileProvider>();
            std::optional<QString> id = profile.idNegocioActivo();
            if (!id || id->isEmpty()) id = bridgeOf(s).idNegocioSolicitado();
            if (!id || id->isEmpty()) {
                // Clearing needs two things: no id from the profile or the token, and a cleared
                // profile. A loaded profile that merely lacks a business keeps the data, and a
                // cleared one with the token still on A goes on with A.
                if (perfilLimpio(profile)) erp.limpiar();
                return;
            }
            // Unlike the employees rule, this one ignores notifications for the business already
            // held.
            if (erp.idNegocio() == *id) return;
            QPointer<ErpProvider> guard(&erp);
            c.defer([guard, id = *id] {
                // Asked again at flush time: two notifications for B while A was held queue two
                // calls, and the second does nothing once the first has recorded B.
                if (guard && guard->idNegocio() != id) guard->cargarDatos(id);
            });
        });
    // #94 ActiveEmpleadoProvider (#53, prefs; input #56) — scoped
    c.scoped<ActiveEmpleadoProvider, ProfileProvider>(
        QStringLiteral("ActiveEmpleadoProvider"),
        [s](AppContainer& c) {
            auto activo = make_unique<ActiveEmpleadoProvider>(c.get<EmpleadosRepository>(), prefsOf(s), clientOf(s));
            // The same rights service is used by CortesCajaRepository, so offline refusals in both
            // places come from one instance.
            activo->setDerechosSinConexion(&c.get<DerechosSinConexionService>());
            // The token follows the acting employee: a new grant re-mints, hand-over drops it.
            SupabaseAuthBridge* bridge = &bridgeOf(s);
            // Taken before the unique_ptr is returned. Passing on ownership does not move the
            // object, so p stays valid in the connections below.
            ActiveEmpleadoProvider* p = activo.get();
            // The grant is read from p's state at each change, and an empty one is passed on too,
            // which is the hand-over case. p is the sender, so the connection ends with it and the
            // captured pointer is not used afterwards.
            QObject::connect(p, &ActiveEmpleadoProvider::changed, bridge,
                             [bridge, p] { bridge->setConcesionEmpleado(p->state().idConcesion); });
            // A grant that ended (shift over, 12 hours, a role change) ends the session on the device.
            QObject::connect(bridge, &SupabaseAuthBridge::concesionRechazada, p, [p] {
                // p is the context object of this connection: the bridge can outlive the holder,
                // and Qt drops the connection when p is destroyed. The test ignores a rejection
                // that arrives while no grant is held, so a session already ended is not closed
                // again with this message.
                if (p->state().idConcesion) p->logoutEmpleado(QStringLiteral("Tu turno terminó. Ingresa tu PIN nuevamente."));
            });
            return activo;
        },
        [](ActiveEmpleadoProvider& activo, AppContainer& c) {
            const ProfileProvider& profile = c.get<ProfileProvider>();
            QPointer<ActiveEmpleadoProvider> guard(&activo);
            // Both are required because the profile is dereferenced next. A loaded status without
            // a profile skips this block and reaches the clearing test at the end.
            if (profile.status() == ProfileStatus::loaded && profile.profile()) {
                // A copy, because the deferred calls need the profile as it was when the rule ran,
                // and the provider may have replaced its own by then.
                const UserProfile perfil = *profile.profile();
                // Fleet roles are bound to their fleet and return before the business branch.
                // Without a fleet id nothing is queued and the acting employee stays.
                if (perfil.rol == UserRole::fleetManager || perfil.rol == UserRole::fleetOperator) {
                    const std::optional<QString> idFlotilla = profile.state().idFlotilla;
                    if (!idFlotilla) return;
                    c.defer([guard, id = *idFlotilla, perfil] {
                        if (guard) guard->initFlotilla(id, perfil);
                    });
                    return;
                }
                const std::optional<QString> idNegocio = profile.idNegocioActivo();
                // A loaded profile without an active business neither sets up the holder nor logs
                // the employee out.
                if (!idNegocio) return;
                // (The opening-hours holder is asked for here once it is registered.)
                c.defer([guard, id = *idNegocio, perfil] {
                    // Queued for each loaded notification, the same business included, so init
                    // must cope with being called again for a business already set up.
                    if (guard) guard->init(id, perfil);
                });
                return;
            }
            // Cleared: no profile held, or the holder back at initial.
            if (perfilLimpio(profile)) activo.logoutEmpleado();
        });
    // #95 NotificationsProvider (#34, #71, #74, #16, #31; inputs #56, #94) — scoped
    // Profile loaded with an active business and an acting employee: deferred
    // start(business, role, employee id); not found, cleared or no acting employee:
    // deferred stop(); still loading: nothing.
    c.scoped<NotificationsProvider, ProfileProvider, ActiveEmpleadoProvider>(
        QStringLiteral("NotificationsProvider"),
        [](AppContainer& c) {
            auto inbox = make_unique<NotificationsProvider>(c.get<VentasRepository>(), c.get<AceptarPedidoUseCase>(),
                                                            c.get<CancelarPedidoUseCase>(),
                                                            c.get<RegistroActividadRepository>(),
                                                            c.get<CortesCajaRepository>());
            return inbox;
        },
        [](NotificationsProvider& inbox, AppContainer& c) {
            const ProfileProvider& profile = c.get<ProfileProvider>();
            // A reference into the employee holder, used only during this run; role and id are
            // copied into the closure for the deferred call.
            const std::optional<Empleado>& empleado = c.get<ActiveEmpleadoProvider>().empleadoActivo();
            const std::optional<QString> idNegocio = profile.idNegocioActivo();
            QPointer<NotificationsProvider> guard(&inbox);
            // All three are needed: a loaded profile, an active business and an acting employee.
            // Both inputs trigger the rule, so a change of employee in the same business queues
            // start() with the new role and id.
            if (profile.status() == ProfileStatus::loaded && idNegocio && empleado) {
                c.defer([guard, id = *idNegocio, rol = empleado->rol, idEmpleado = empleado->id] {
                    if (guard) guard->start(id, rol, idEmpleado);
                });
                return;
            }
            // With the profile loaded and the employee gone, stop() is queued. With an employee
            // present, a reload that still holds a profile, or a loaded one without an active
            // business, leaves the inbox as it is.
            if (profile.status() == ProfileStatus::notFound || perfilLimpio(profile) || !empleado)
                c.defer([guard] {
                    if (guard) guard->stop();
                });
        });
    // #96 PosNotificationCoordinator (#7, #6, #94, #56; disposed with dispose) — eager
    c.eager<PosNotificationCoordinator>(QStringLiteral("PosNotificationCoordinator"), [s](AppContainer& c) {
        SupabaseAuthBridge* bridge = &bridgeOf(s);
        // build() constructs this entry and with it ProfileProvider, ActiveEmpleadoProvider and
        // the identity stream, whose holders' rules run at that point. Settings are looked up with
        // find(), which gives null until something has requested SettingsProvider and does not
        // build it. Capturing the container by reference works because it outlives its holders.
        return make_unique<PosNotificationCoordinator>(
            c.get<PosNotificationService>(), [&c] { return c.find<SettingsProvider>(); },
            c.get<ActiveEmpleadoProvider>(), c.get<ProfileProvider>(), [bridge] { return bridge->idNegocioSolicitado(); });
    });
    // #97 CortesCajaProvider (#49, #50, #31, prefs; inputs #56, #94) — scoped
    // Profile loaded with an active business: startEscuchaCortes(business, acting
    // employee's id else the profile's; the same business keeps its stream);
    // cleared with the profile.
    c.scoped<CortesCajaProvider, ProfileProvider, ActiveEmpleadoProvider>(
        QStringLiteral("CortesCajaProvider"),
        [s](AppContainer& c) {
            // The provider needs the concrete repository, and the cast holds only because slot #31
            // makes exactly a CortesCajaRepositoryImpl. Another class registered there would
            // compile and give undefined behaviour here.
            return make_unique<CortesCajaProvider>(c.get<AbrirCajaUseCase>(), c.get<CerrarCajaUseCase>(),
                                                   static_cast<CortesCajaRepositoryImpl&>(c.get<CortesCajaRepository>()),
                                                   prefsOf(s));
        },
        [](CortesCajaProvider& cortes, AppContainer& c) {
            const ProfileProvider& profile = c.get<ProfileProvider>();
            const std::optional<Empleado>& empleado = c.get<ActiveEmpleadoProvider>().empleadoActivo();
            // The acting employee comes first: employee E with profile P gives E, no employee
            // gives P, and neither gives an empty string, which makes falta below answer false, so
            // nothing starts.
            const QString usuario = empleado ? empleado->id : profile.profile() ? profile.profile()->id : QString();
            // usuario is captured in the closures, so each queued start carries the user of its
            // own notification. ActiveEmpleadoProvider is an input, so a change of employee queues
            // another start with the new id, and that one runs after the earlier one.
            porNegocioActivo(
                cortes, c, [usuario](const CortesCajaProvider&, const QString&) { return !usuario.isEmpty(); },
                [usuario](CortesCajaProvider& k, const QString& id) { k.startEscuchaCortes(id, usuario); },
                [](CortesCajaProvider& k) { k.clear(); });
        });
    // #98 DashboardProvider (#88; inputs #56, #97) — scoped
    // Loaded profile: deferred start(fleet id or active business, fleet mode, the
    // acting user's own open session); cleared profile: deferred stop().
    c.scoped<DashboardProvider, ProfileProvider, CortesCajaProvider>(
        QStringLiteral("DashboardProvider"),
        [](AppContainer& c) { return make_unique<DashboardProvider>(c.get<DashboardRepository>()); },
        [](DashboardProvider& tablero, AppContainer& c) {
            const ProfileProvider& profile = c.get<ProfileProvider>();
            QPointer<DashboardProvider> guard(&tablero);
            if (profile.status() == ProfileStatus::loaded && profile.profile()) {
                const UserRole rol = profile.profile()->rol;
                const bool flotilla = rol == UserRole::fleetManager || rol == UserRole::fleetOperator;
                // The scope follows the role: a fleet role takes the fleet id and ignores an
                // active business, other roles take the active business.
                const std::optional<QString> id = flotilla ? profile.state().idFlotilla : profile.idNegocioActivo();
                // Without an id a loaded profile changes nothing: the dashboard is neither
                // restarted nor stopped.
                if (!id || id->isEmpty()) return;
                const std::optional<CorteCaja>& propio = c.get<CortesCajaProvider>().cortePropio();
                std::optional<QString> corte;
                // Fleet mode leaves corte empty. Otherwise the id is copied out, because propio
                // refers into CortesCajaProvider and may change before the queue runs.
                if (!flotilla && propio) corte = propio->idCorte;
                // Queued without a repeat test. CortesCajaProvider is an input too, so when its
                // session changes the rule runs again and start() gets the new corte, or none, for
                // the same id.
                c.defer([guard, id = *id, flotilla, corte] {
                    if (guard) guard->start(id, flotilla, corte);
                });
                return;
            }
            // notFound is covered as well, so a reload that finds no profile stops the dashboard,
            // while one in progress with a profile still held does not.
            if (sinPerfil(profile))
                c.defer([guard] {
                    if (guard) guard->stop();
                });
        });
    // #99 ReservacionesProvider (#55; input #56) — scoped
    // Ready: deferred start(id) for another business or none followed; stop() with the profile.
    c.scoped<ReservacionesProvider, ProfileProvider>(
        QStringLiteral("ReservacionesProvider"),
        [](AppContainer& c) { return make_unique<ReservacionesProvider>(c.get<ReservacionesRepository>()); },
        [](ReservacionesProvider& r, AppContainer& c) {
            // A state bound to nothing differs from the id and starts. Following A, a switch to B
            // queues start(B) with no stop first, and a cleared or not-found profile queues
            // stop().
            porNegocioActivoOParar(
                r, c, [](const ReservacionesProvider& p, const QString& id) { return p.state().idNegocio != id; },
                [](ReservacionesProvider& p, const QString& id) { p.start(id); },
                [](ReservacionesProvider& p) { p.stop(); });
        });
    // #100 MesasRepository = SupabaseMesasRepository (client, local db)
    c.single<MesasRepository>(QStringLiteral("MesasRepository"), [s](AppContainer& c) {
        // Needs the client and the open local store; the database handle is read when this
        // repository is built. The areas and sections repositories use the same store.
        return make_unique<SupabaseMesasRepository>(clientOf(s), c.get<IsarService>().db());
    });
    // #101 AreasRepository = SupabaseAreasRepository (client, local db)
    c.single<AreasRepository>(QStringLiteral("AreasRepository"), [s](AppContainer& c) {
        return make_unique<SupabaseAreasRepository>(clientOf(s), c.get<IsarService>().db());
    });
    // #102 SeccionesRepository = SupabaseSeccionesRepository (client, local db)
    c.single<SeccionesRepository>(QStringLiteral("SeccionesRepository"), [s](AppContainer& c) {
        return make_unique<SupabaseSeccionesRepository>(clientOf(s), c.get<IsarService>().db());
    });
    // #103 MesasProvider (#101, #100, #102; input #56) — scoped
    // Ready: deferred start(id) for another business or none followed; stop() with the profile.
    c.scoped<MesasProvider, ProfileProvider>(
        QStringLiteral("MesasProvider"),
        [](AppContainer& c) {
            // Building this holder builds its repositories, so it needs what they need: the client
            // and the open local store.
            return make_unique<MesasProvider>(c.get<MesasRepository>(), c.get<AreasRepository>(),
                                              c.get<SeccionesRepository>());
        },
        [](MesasProvider& m, AppContainer& c) {
            // falta is asked again in the queue, so a burst of profile notifications for B ends in
            // one start(B) once the state records B, and notifications for the business already
            // followed do nothing.
            porNegocioActivoOParar(
                m, c, [](const MesasProvider& p, const QString& id) { return p.state().idNegocio != id; },
                [](MesasProvider& p, const QString& id) { p.start(id); }, [](MesasProvider& p) { p.stop(); });
        });
}
