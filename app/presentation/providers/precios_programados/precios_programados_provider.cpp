/*
 * Holds the price rules of one business in a single state value and answers price questions from
 * it. Loads and writes run as coroutines over the repository: after the wait they copy the state,
 * edit the copy and publish it through setState, which emits changed. Two guards are checked on
 * resuming: vivo_ tells that the object is gone, generation_ that limpiar has emptied the state
 * since the call began. Price queries are synchronous and read just the list in memory, so
 * cargarReglas has to finish before they can reflect the stored rules.
 */
#include "presentation/providers/precios_programados/precios_programados_provider.h"

#include <QtCore/QDebug>

#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "presentation/utils/precios_programados_utils.h"

using namespace Qt::StringLiterals;

PreciosProgramadosProvider::PreciosProgramadosProvider(PreciosProgramadosRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

// Waiting coroutines share ownership of this flag, so they can still read it once the object is
// gone.
PreciosProgramadosProvider::~PreciosProgramadosProvider() { *vivo_ = false; }

void PreciosProgramadosProvider::setState(PreciosProgramadosState s) {
    state_ = std::move(s);
    emit changed();
}

// Clears the previous error too, so an old failure is not shown while the next write runs.
void PreciosProgramadosProvider::iniciarEscritura() {
    PreciosProgramadosState s = state_;
    s.isLoading = true;
    s.error.reset();
    setState(std::move(s));
}

QCoro::Task<> PreciosProgramadosProvider::cargarReglas(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    {
        PreciosProgramadosState s = state_;
        // Published before the wait because the check after it compares against this id. If
        // business A is loading and B is requested, state_ already holds B when A's reply arrives,
        // and that reply is dropped.
        s.idNegocio = idNegocio;
        s.isLoading = true;
        s.error.reset();
        setState(std::move(s));
    }
    // Empty means the load failed; a business without rules gives a list with no entries, which
    // does replace the old one.
    std::optional<QList<ReglaPrecioProgramado>> reglas;
    QString error;
    try {
        reglas = co_await repository_.getReglas(idNegocio);
    } catch (...) {
        error = u"Error al cargar reglas de precio: "_s + errorText(std::current_exception());
    }
    // limpiar() (sign-out) and a load of another business drop what was still on its way.
    if (!*vivo || generation != generation_ || state_.idNegocio != idNegocio) co_return;
    // Copied afresh after the wait, so changes other calls made meanwhile are kept.
    PreciosProgramadosState s = state_;
    if (reglas) {
        s.reglas = std::move(*reglas);
    } else {
        s.error = error;
        qDebug().noquote() << error;
    }
    s.isLoading = false;
    setState(std::move(s));
}

QCoro::Task<bool> PreciosProgramadosProvider::crearRegla(PreciosProgramadosRepository::NuevaRegla regla) {
    if (!state_.idNegocio) co_return false;
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    const QString idNegocio = *state_.idNegocio;
    iniciarEscritura();
    std::optional<ReglaPrecioProgramado> creada;
    QString error;
    try {
        creada = co_await repository_.crearRegla(std::move(regla), idNegocio);
    } catch (...) {
        error = errorText(std::current_exception());
    }
    // *vivo must be tested first, since generation_ is a member and cannot be read once the object
    // is destroyed. The result still reports whether the repository created the rule, even when
    // the state is left alone.
    if (!*vivo || generation != generation_) co_return creada.has_value();
    PreciosProgramadosState s = state_;
    s.isLoading = false;
    // Put in front to keep the list newest first without another load.
    if (creada) s.reglas.prepend(*creada);
    else s.error = u"Error al crear regla de precio: "_s + error;
    setState(std::move(s));
    co_return creada.has_value();
}

QCoro::Task<bool> PreciosProgramadosProvider::actualizarRegla(ReglaPrecioProgramado regla) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    iniciarEscritura();
    std::optional<ReglaPrecioProgramado> guardada;
    QString error;
    try {
        guardada = co_await repository_.actualizarRegla(std::move(regla));
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!*vivo || generation != generation_) co_return guardada.has_value();
    PreciosProgramadosState s = state_;
    s.isLoading = false;
    if (guardada) {
        // A rule that is not in the list changes nothing here, yet the call still returns true
        // because the write succeeded.
        for (ReglaPrecioProgramado& r : s.reglas)
            if (r.id == guardada->id) r = *guardada;
    } else {
        s.error = u"Error al actualizar regla: "_s + error;
    }
    setState(std::move(s));
    co_return guardada.has_value();
}

QCoro::Task<> PreciosProgramadosProvider::toggleActivo(QString idRegla, bool activo) {
    qsizetype indice = -1;
    for (qsizetype i = 0; i < state_.reglas.size(); ++i)
        if (state_.reglas.at(i).id == idRegla) {
            indice = i;
            break;
        }
    if (indice < 0) co_return;
    // A copy, not a reference: the list may be changed or replaced during the wait, and this is
    // the value to restore.
    const ReglaPrecioProgramado anterior = state_.reglas.at(indice);
    {
        PreciosProgramadosState s = state_;
        s.reglas[indice] = anterior.copyWith({.activo = activo});
        setState(std::move(s));
    }
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    QString error;
    bool ok = true;
    try {
        co_await repository_.toggleActivo(idRegla, activo);
    } catch (...) {
        ok = false;
        error = errorText(std::current_exception());
    }
    if (ok || !*vivo || generation != generation_) co_return;
    // The index found before the wait may now point at another rule or past the end, so position
    // and id are both checked before restoring.
    PreciosProgramadosState s = state_;
    // Back in its place, if a load has not replaced the list meanwhile.
    if (indice < s.reglas.size() && s.reglas.at(indice).id == idRegla) s.reglas[indice] = anterior;
    setState(std::move(s));
    qDebug().noquote() << u"Error al cambiar estado activo de regla: "_s + error;
}

QCoro::Task<bool> PreciosProgramadosProvider::eliminarRegla(QString idRegla) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    iniciarEscritura();
    bool ok = true;
    QString error;
    try {
        co_await repository_.eliminarRegla(idRegla);
    } catch (...) {
        ok = false;
        error = errorText(std::current_exception());
    }
    if (!*vivo || generation != generation_) co_return ok;
    PreciosProgramadosState s = state_;
    s.isLoading = false;
    // Removed after the repository confirms, so a failed delete leaves the list as it was.
    if (ok) s.reglas.removeIf([&](const ReglaPrecioProgramado& r) { return r.id == idRegla; });
    else s.error = u"Error al eliminar regla: "_s + error;
    setState(std::move(s));
    co_return ok;
}

void PreciosProgramadosProvider::limpiar() {
    // Makes every reply still on its way stale. Without it, a rule being created during sign-out
    // would be prepended to the emptied list.
    ++generation_;
    setState(PreciosProgramadosState{});
}

std::optional<ReglaPrecioProgramado> PreciosProgramadosProvider::obtenerReglaActivaPara(
    const QString& idProducto, const std::optional<QString>& idCategoria, std::optional<QDateTime> momento,
    std::optional<MomentoAplicacionPrecio> momentoAplicacion) const {
    const ReglaPrecioProgramado* regla = PreciosProgramadosUtils::buscarReglaActiva(
        state_.reglas, idProducto, idCategoria, momento.value_or(Clock::now()), momentoAplicacion);
    // The caller gets its own copy, so later changes to the held list do not reach it.
    if (!regla) return std::nullopt;
    return *regla;
}

double PreciosProgramadosProvider::calcularPrecioFinal(const Producto& producto,
                                                       const std::optional<ProductoVariante>& variante) const {
    // The variant's price replaces the product's, it is not added: with a product at 100 and a
    // variant at 120, the rule adjusts 120. The rule is still looked up by the product's id and
    // category.
    const double base = variante ? variante->precio : producto.precioBase;
    const ReglaPrecioProgramado* regla = PreciosProgramadosUtils::buscarReglaActiva(
        state_.reglas, producto.id, producto.idCategoria, Clock::now(), std::nullopt);
    return regla ? regla->aplicarAjuste(base) : base;
}
