/*
 * Holds the modifier groups of one business and keeps them in step with the repository. Edits are
 * saved first and reach the list only once the save has succeeded, so a thrown error leaves the
 * state as it was. Two guards are checked after each wait: a shared flag telling whether the
 * object still exists, and a generation number that loads and clear() advance.
 */
#include "presentation/providers/catalogo/modificadores_provider.h"

#include "domain/repositories/catalogo_repository.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString toString(ModificadoresStatus status) {
    switch (status) {
    case ModificadoresStatus::initial: return u"ModificadoresStatus.initial"_s;
    case ModificadoresStatus::loading: return u"ModificadoresStatus.loading"_s;
    case ModificadoresStatus::loaded: return u"ModificadoresStatus.loaded"_s;
    case ModificadoresStatus::error: return u"ModificadoresStatus.error"_s;
    }
    return {};
}

ModificadoresProvider::ModificadoresProvider(CatalogoRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

// Coroutines still waiting hold their own copy of this pointer, so they can read the flag after
// the object is gone.
ModificadoresProvider::~ModificadoresProvider() { *vivo_ = false; }

void ModificadoresProvider::setState(ModificadoresState s) {
    state_ = std::move(s);
    emit changed();
}

QCoro::Task<> ModificadoresProvider::cargarGrupos(QString idNegocio) {
    // Copied before the wait: afterwards this may be destroyed, so the flag has to be tested
    // before any member is touched.
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = ++generation_;
    {
        ModificadoresState s = state_;
        s.status = ModificadoresStatus::loading;
        s.idNegocio = idNegocio;
        setState(std::move(s));
    }
    ModificadoresState s;
    try {
        QList<GrupoPersonalizacion> grupos = co_await repository_.getGruposModificadores(idNegocio);
        // A newer load (another business, or a sign-out) supersedes this one.
        if (!*vivo || generation != generation_) co_return;
        s = state_;
        s.grupos = std::move(grupos);
        s.status = ModificadoresStatus::loaded;
    } catch (...) {
        if (!*vivo || generation != generation_) co_return;
        // Only the status changes on failure; the groups already held stay.
        s = state_;
        s.status = ModificadoresStatus::error;
    }
    setState(std::move(s));
}

QCoro::Task<> ModificadoresProvider::agregarGrupo(GrupoPersonalizacion grupo) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Read but not advanced, so two edits in flight can both reach the list. If a load or clear()
    // comes in between, the repository keeps the save but this list is left alone.
    const quint64 generation = generation_;
    co_await repository_.upsertGrupoModificador(grupo);
    if (!*vivo || generation != generation_) co_return;
    // State is copied after the wait, so changes made meanwhile are kept.
    ModificadoresState s = state_;
    s.grupos.append(grupo);
    setState(std::move(s));
}

QCoro::Task<> ModificadoresProvider::editarGrupo(int index, GrupoPersonalizacion grupo) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    co_await repository_.upsertGrupoModificador(grupo);
    if (!*vivo || generation != generation_) co_return;
    ModificadoresState s = state_;
    if (index >= 0 && index < s.grupos.size() && s.grupos.at(index).id == grupo.id) {
        s.grupos[index] = grupo;
    } else {
        // The list changed under the caller: replace by id, else append.
        auto it = std::find_if(s.grupos.begin(), s.grupos.end(),
                               [&](const GrupoPersonalizacion& g) { return g.id == grupo.id; });
        if (it != s.grupos.end()) *it = grupo;
        else s.grupos.append(grupo);
    }
    setState(std::move(s));
}

QCoro::Task<> ModificadoresProvider::eliminarGrupo(QString idGrupo) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    co_await repository_.eliminarGrupoModificador(idGrupo);
    if (!*vivo || generation != generation_) co_return;
    ModificadoresState s = state_;
    s.grupos.removeIf([&](const GrupoPersonalizacion& g) { return g.id == idGrupo; });
    setState(std::move(s));
}

void ModificadoresProvider::clear() {
    // Advanced even when there is nothing to reset, so that a load still waiting cannot fill the
    // list after sign-out.
    ++generation_;
    if (state_.status == ModificadoresStatus::initial && state_.grupos.isEmpty() && !state_.idNegocio) return;
    setState(ModificadoresState{});
}
