/*
 * Keeps one business's couriers in a single state value and in step with the repository through
 * coroutines. Each repository call is preceded by a note of generation_ and a copy of vivo_; once
 * the answer is in, vigente() decides whether the list may still be touched. Changes are made on a
 * copy of state_ and published by setState(). Adding needs the business set by an earlier
 * cargarRepartidores(), while renaming and deleting go by courier id alone.
 */
#include "presentation/providers/repartidores/repartidores_locales_provider.h"

#include <QtCore/QDebug>

#include <algorithm>

#include "domain/errors/error_text.h"
#include "domain/repositories/repartidores_locales_repository.h"

using namespace Qt::StringLiterals;

RepartidoresLocalesProvider::RepartidoresLocalesProvider(RepartidoresLocalesRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

// Suspended coroutines share ownership of this flag, so it can still be read, now false, after the
// provider is gone.
RepartidoresLocalesProvider::~RepartidoresLocalesProvider() { *vivo_ = false; }

void RepartidoresLocalesProvider::setState(RepartidoresLocalesState s) {
    state_ = std::move(s);
    emit changed();
}

void RepartidoresLocalesProvider::ordenar(QList<RepartidorLocal>& lista) {
    // Stable, so names equal once lower-cased, such as Ana and ANA, keep their earlier order; beto
    // comes before Zoe, but á (U+00E1) sorts after z (U+007A).
    std::stable_sort(lista.begin(), lista.end(), [](const RepartidorLocal& a, const RepartidorLocal& b) {
        return a.nombre.toLower() < b.nombre.toLower();
    });
}

QCoro::Task<> RepartidoresLocalesProvider::cargarRepartidores(QString idNegocio) {
    if (state_.idNegocio == idNegocio) {
        // An empty list does not count as held: a business without couriers, or one whose first
        // load failed, is fetched again.
        if (!state_.repartidores.isEmpty() || state_.status == RepartidoresLocalesStatus::loading) co_return;
    } else {
        // If A loads under 1 and B then moves the count to 2, A's late answer finds 1 != 2 and is
        // dropped.
        ++generation_;
    }
    const quint64 generation = generation_;
    const std::shared_ptr<bool> vivo = vivo_;
    {
        RepartidoresLocalesState s = state_;
        if (s.idNegocio != idNegocio) s.repartidores.clear();
        s.idNegocio = idNegocio;
        s.status = RepartidoresLocalesStatus::loading;
        s.error.reset();
        setState(std::move(s));
    }
    try {
        QList<RepartidorLocal> lista = co_await repository_.getRepartidores(idNegocio);
        if (!vigente(generation, vivo)) co_return;
        ordenar(lista);
        // Copied again after the wait, because state_ may have changed meanwhile.
        RepartidoresLocalesState s = state_;
        s.repartidores = std::move(lista);
        s.status = RepartidoresLocalesStatus::loaded;
        setState(std::move(s));
    } catch (const std::exception& e) {
        if (!vigente(generation, vivo)) co_return;
        qDebug().noquote() << u"[RepartidoresLocalesProvider] Error cargando: "_s + errorText(e);
        RepartidoresLocalesState s = state_;
        s.status = RepartidoresLocalesStatus::error;
        s.error = errorText(e);
        setState(std::move(s));
    }
}

QCoro::Task<std::optional<RepartidorLocal>> RepartidoresLocalesProvider::agregarRepartidor(QString nombre) {
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty() || !state_.idNegocio) co_return std::nullopt;
    // With Ana listed, adding " ana " returns the listed row; nothing is written and changed() is
    // not emitted.
    for (const RepartidorLocal& r : state_.repartidores)
        if (r.nombre.compare(limpio, Qt::CaseInsensitive) == 0) co_return r;
    const quint64 generation = generation_;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        RepartidorLocal creado = co_await repository_.crearRepartidor(*state_.idNegocio, limpio);
        // The row was written even though the list has moved on, so the caller still gets it.
        if (!vigente(generation, vivo)) co_return creado;
        RepartidoresLocalesState s = state_;
        // A load finishing during the wait may already have brought this row; removing equal ones
        // first avoids listing it twice.
        s.repartidores.removeAll(creado);
        s.repartidores.append(creado);
        ordenar(s.repartidores);
        setState(std::move(s));
        co_return creado;
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[RepartidoresLocalesProvider] Error agregando: "_s + errorText(e);
        co_return std::nullopt;
    }
}

QCoro::Task<bool> RepartidoresLocalesProvider::actualizarRepartidor(QString idRepartidor, QString nombre) {
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty()) co_return false;
    const quint64 generation = generation_;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repository_.actualizarRepartidor(idRepartidor, limpio);
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[RepartidoresLocalesProvider] Error actualizando: "_s + errorText(e);
        co_return false;
    }
    if (!vigente(generation, vivo)) co_return true;
    RepartidoresLocalesState s = state_;
    bool cambio = false;
    for (RepartidorLocal& r : s.repartidores) {
        if (r.id != idRepartidor) continue;
        r = r.copyWith(limpio);
        cambio = true;
    }
    // A courier absent from the list was still renamed in the repository, but there is nothing to
    // announce. Otherwise the new name may change its place, hence the sort.
    if (cambio) {
        ordenar(s.repartidores);
        setState(std::move(s));
    }
    co_return true;
}

QCoro::Task<bool> RepartidoresLocalesProvider::eliminarRepartidor(QString idRepartidor) {
    const quint64 generation = generation_;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repository_.eliminarRepartidor(idRepartidor);
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[RepartidoresLocalesProvider] Error eliminando: "_s + errorText(e);
        co_return false;
    }
    if (!vigente(generation, vivo)) co_return true;
    RepartidoresLocalesState s = state_;
    s.repartidores.removeIf([&](const RepartidorLocal& r) { return r.id == idRepartidor; });
    setState(std::move(s));
    co_return true;
}

void RepartidoresLocalesProvider::limpiar() {
    // Moved on before the early return, so pending answers are dropped even when the state is
    // already initial.
    ++generation_;
    if (state_.status == RepartidoresLocalesStatus::initial && !state_.idNegocio && state_.repartidores.isEmpty()) return;
    setState(RepartidoresLocalesState{});
}
