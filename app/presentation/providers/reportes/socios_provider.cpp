/*
 * Keeps a business's partner list and the text of the last failure, and mirrors saves and
 * deletions into the list once the repository has confirmed them. Coroutines note generation_ and
 * share vivo_ before waiting, so a list of another business, or a destroyed provider, is not
 * written to. New states start from a copy of state_ and are published through setState().
 */
#include "presentation/providers/reportes/socios_provider.h"

#include <QtCore/QDebug>

#include <algorithm>

#include "domain/errors/error_text.h"
#include "domain/repositories/socios_repository.h"

using namespace Qt::StringLiterals;

SociosProvider::SociosProvider(SociosRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

SociosProvider::~SociosProvider() { *vivo_ = false; }

void SociosProvider::setState(SociosState s) {
    state_ = std::move(s);
    emit changed();
}

void SociosProvider::ordenar(QList<SocioNegocio>& socios) {
    // Compares code units without folding case: Zoe comes before ana because Z is 90 and a is 97.
    // Equal names keep their order.
    std::stable_sort(socios.begin(), socios.end(),
                     [](const SocioNegocio& a, const SocioNegocio& b) { return a.nombre < b.nombre; });
}

QCoro::Task<> SociosProvider::cargarSocios(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    {
        SociosState s = state_;
        // Reloading the same business keeps the present rows visible while waiting; only another
        // business empties them.
        if (s.idNegocio != idNegocio) {
            ++generation_;
            s.socios.clear();
            s.idNegocio = idNegocio;
        }
        s.error.reset();
        setState(std::move(s));
    }
    // Read after the possible increment above; an earlier copy would make this load reject its own
    // answer.
    const quint64 generation = generation_;
    try {
        QList<SocioNegocio> socios = co_await repository_.getSocios(idNegocio);
        if (!*vivo || generation != generation_) co_return;
        SociosState s = state_;
        // The rows keep the order the repository returned; ordenar() is not applied here.
        s.socios = std::move(socios);
        s.error.reset();
        setState(std::move(s));
    } catch (const std::exception& e) {
        if (!*vivo || generation != generation_) co_return;
        qDebug().noquote() << u"[SociosProvider] Error cargando socios: "_s + errorText(e);
        SociosState s = state_;
        s.error = errorText(e);
        setState(std::move(s));
    }
}

QCoro::Task<std::optional<SocioNegocio>> SociosProvider::guardarSocio(SocioNegocio socio) {
    const quint64 generation = generation_;
    const std::shared_ptr<bool> vivo = vivo_;
    // An empty id marks a partner not stored yet and selects creation; any other id selects an
    // update.
    const bool nuevo = socio.idSocio.isEmpty();
    try {
        SocioNegocio guardado;
        if (nuevo)
            guardado = co_await repository_.crearSocio(socio);
        else
            guardado = co_await repository_.actualizarSocio(socio);
        // The save itself succeeded, so the stored row is returned although the list now belongs
        // to another business or was reset.
        if (!*vivo || generation != generation_) co_return guardado;
        SociosState s = state_;
        if (nuevo) {
            s.socios.append(guardado);
            ordenar(s.socios);
        } else {
            // The row is matched by id and replaced with what the repository returned, not with
            // the caller's input.
            for (SocioNegocio& x : s.socios)
                if (x.idSocio == guardado.idSocio) x = guardado;
        }
        setState(std::move(s));
        co_return guardado;
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[SociosProvider] Error guardando socio: "_s + errorText(e);
        if (*vivo) {
            SociosState s = state_;
            s.error = errorText(e);
            setState(std::move(s));
        }
        co_return std::nullopt;
    }
}

QCoro::Task<bool> SociosProvider::eliminarSocio(QString idSocio) {
    const quint64 generation = generation_;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repository_.eliminarSocio(idSocio);
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[SociosProvider] Error eliminando socio: "_s + errorText(e);
        if (*vivo) {
            SociosState s = state_;
            s.error = errorText(e);
            setState(std::move(s));
        }
        co_return false;
    }
    // True reports the deletion in the repository, even when the list is no longer the one it was
    // asked for.
    if (!*vivo || generation != generation_) co_return true;
    SociosState s = state_;
    s.socios.removeIf([&](const SocioNegocio& x) { return x.idSocio == idSocio; });
    setState(std::move(s));
    co_return true;
}

void SociosProvider::limpiar() {
    // Loads under way then find a different number and cannot refill the emptied list.
    ++generation_;
    setState(SociosState{});
}
