/*
 * Holds the module switches and settings of a business, loads them from the repository and saves
 * changes to them. The toggles and setters each build a patch with a single field and hand it to
 * guardarCambio(), which shows the change at once, writes it, and then adopts the stored
 * configuration or undoes the patch. A load raises a counter that pending loads and saves compare
 * after their wait, so an answer overtaken by a newer load is discarded. A shared flag, cleared by
 * the destructor, stops resumed coroutines from touching a destroyed object.
 */
#include "presentation/providers/negocio/modulos_provider.h"

#include "domain/errors/error_text.h"
#include "domain/repositories/modulos_repository.h"

ModulosProvider::ModulosProvider(ModulosRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

ModulosProvider::~ModulosProvider() { *vivo_ = false; }

void ModulosProvider::setState(ModulosState s) {
    state_ = std::move(s);
    emit changed();
}

QCoro::Task<> ModulosProvider::cargar(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Raising the counter makes this the current load: if two overlap, the first finds 2 where it
    // kept 1 and drops its result, whichever answers last.
    const quint64 generation = ++generation_;
    {
        ModulosState s = state_;
        s.idNegocio = idNegocio;
        // Only the status, the business and the error change here; the previous configuration
        // stays in the state while the new one is read.
        s.status = ModulosStatus::loading;
        s.error.reset();
        setState(std::move(s));
    }
    ModulosState s;
    try {
        ConfiguracionModulos config = co_await repository_.getConfiguracion(idNegocio);
        if (!*vivo || generation != generation_) co_return;
        // The state is copied after the wait, not before, so changes made to it in the meantime
        // are kept.
        s = state_;
        s.config = std::move(config);
        s.status = ModulosStatus::loaded;
    } catch (const std::exception& e) {
        if (!*vivo || generation != generation_) co_return;
        s = state_;
        s.error = errorText(e);
        s.status = ModulosStatus::error;
    }
    setState(std::move(s));
}

namespace {
using Modulos = ConfiguracionModulos;
}  // namespace

// The two member pointers must name the same setting, one in the configuration and one in the
// patch. The new value is the opposite of what the state holds now: with mesas true, the patch
// carries mesas = false and leaves its other fields unset. Since guardarCambio() updates the state
// before its first wait, a second toggle right after would send true again.
QCoro::Task<> ModulosProvider::alternar(QString idNegocio, bool ConfiguracionModulos::*campo,
                                        std::optional<bool> ConfiguracionModulos::Patch::*enCambio) {
    ConfiguracionModulos::Patch cambio;
    cambio.*enCambio = !(state_.config.*campo);
    return guardarCambio(std::move(idNegocio), std::move(cambio));
}

QCoro::Task<> ModulosProvider::toggleMesas(QString idNegocio) {
    return alternar(std::move(idNegocio), &Modulos::mesas, &Modulos::Patch::mesas);
}

QCoro::Task<> ModulosProvider::toggleVentaGranel(QString idNegocio) {
    return alternar(std::move(idNegocio), &Modulos::ventaAGranel, &Modulos::Patch::ventaAGranel);
}

QCoro::Task<> ModulosProvider::toggleCodigoBarras(QString idNegocio) {
    return alternar(std::move(idNegocio), &Modulos::codigoBarras, &Modulos::Patch::codigoBarras);
}

QCoro::Task<> ModulosProvider::toggleModificadores(QString idNegocio) {
    return alternar(std::move(idNegocio), &Modulos::modificadores, &Modulos::Patch::modificadores);
}

QCoro::Task<> ModulosProvider::toggleControlInventario(QString idNegocio) {
    return alternar(std::move(idNegocio), &Modulos::controlInventario, &Modulos::Patch::controlInventario);
}

QCoro::Task<> ModulosProvider::toggleImpresoras(QString idNegocio) {
    return alternar(std::move(idNegocio), &Modulos::impresoras, &Modulos::Patch::impresoras);
}

QCoro::Task<> ModulosProvider::toggleServiciosAgenda(QString idNegocio) {
    return alternar(std::move(idNegocio), &Modulos::serviciosAgenda, &Modulos::Patch::serviciosAgenda);
}

QCoro::Task<> ModulosProvider::setModoKds(QString idNegocio, QString modo) {
    const ConfiguracionModulos::Patch cambio{.modoKds = std::move(modo)};
    return guardarCambio(std::move(idNegocio), cambio);
}

QCoro::Task<> ModulosProvider::guardarIntervaloReservas(QString idNegocio, int minutos) {
    const ConfiguracionModulos::Patch cambio{.intervaloReservaMinutos = minutos};
    return guardarCambio(std::move(idNegocio), cambio);
}

QCoro::Task<> ModulosProvider::guardarCapacidadSimultanea(QString idNegocio, int cantidad) {
    const ConfiguracionModulos::Patch cambio{.capacidadSimultaneaReserva = cantidad};
    return guardarCambio(std::move(idNegocio), cambio);
}

QCoro::Task<> ModulosProvider::guardarPeriodoPromedioLavado(QString idNegocio, QString periodo) {
    const ConfiguracionModulos::Patch cambio{.periodoPromedioLavado = std::move(periodo)};
    return guardarCambio(std::move(idNegocio), cambio);
}

namespace {
// The fields a change sets, with the values they had before it.
ConfiguracionModulos::Patch anteriores(const ConfiguracionModulos::Patch& c, const ConfiguracionModulos& a) {
    // Only fields present in the change are filled, so applying the result later leaves the rest
    // alone. A patch of intervaloReservaMinutos = 30 over a stored 15 gives one holding just 15. A
    // new field in Patch needs its line here, or a failed save would not restore it.
    ConfiguracionModulos::Patch p;
    if (c.impresoras) p.impresoras = a.impresoras;
    if (c.mesas) p.mesas = a.mesas;
    if (c.ventaAGranel) p.ventaAGranel = a.ventaAGranel;
    if (c.controlInventario) p.controlInventario = a.controlInventario;
    if (c.codigoBarras) p.codigoBarras = a.codigoBarras;
    if (c.modificadores) p.modificadores = a.modificadores;
    if (c.serviciosAgenda) p.serviciosAgenda = a.serviciosAgenda;
    if (c.intervaloReservaMinutos) p.intervaloReservaMinutos = a.intervaloReservaMinutos;
    if (c.capacidadSimultaneaReserva) p.capacidadSimultaneaReserva = a.capacidadSimultaneaReserva;
    if (c.modoKds) p.modoKds = a.modoKds;
    if (c.periodoPromedioLavado) p.periodoPromedioLavado = a.periodoPromedioLavado;
    return p;
}
}  // namespace

QCoro::Task<> ModulosProvider::guardarCambio(QString idNegocio, ConfiguracionModulos::Patch cambio) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Read but not raised: a save does not make other saves stale, only a load does.
    const quint64 generation = generation_;
    // Has to be taken before the new values go into the state, or the undo would hold the change
    // itself.
    const ConfiguracionModulos::Patch deshacer = anteriores(cambio, state_.config);
    {
        ModulosState s = state_;
        s.config = state_.config.copyWith(cambio);
        s.error.reset();
        setState(std::move(s));
    }
    try {
        ConfiguracionModulos guardada = co_await repository_.guardarCambios(idNegocio, cambio);
        // A load started meanwhile (another business) keeps its own switches.
        if (!*vivo || generation != generation_ || state_.config == guardada) co_return;
        ModulosState s = state_;
        s.config = std::move(guardada);
        setState(std::move(s));
    } catch (const std::exception& e) {
        if (!*vivo || generation != generation_) co_return;
        ModulosState s = state_;
        // The undo is applied to the current configuration rather than restoring a full earlier
        // copy. If mesas fails to save while impresoras was switched meanwhile, mesas goes back
        // and impresoras keeps its new value. The failure is not rethrown; callers find it in the
        // state's error.
        s.config = state_.config.copyWith(deshacer);
        s.error = errorText(e);
        setState(std::move(s));
    }
}
