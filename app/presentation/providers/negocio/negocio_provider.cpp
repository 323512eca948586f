#include "presentation/providers/negocio/negocio_provider.h"

#include <QtCore/QDebug>

#include "domain/errors/error_text.h"
#include "domain/repositories/negocio_repository.h"

NegocioProvider::NegocioProvider(NegocioRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

NegocioProvider::~NegocioProvider() { *vivo_ = false; }

void NegocioProvider::setState(NegocioState s) {
    state_ = std::move(s);
    emit changed();
}

QCoro::Task<> NegocioProvider::cargarNegocio(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = ++generation_;
    {
        NegocioState s = state_;
        s.status = NegocioStatus::loading;
        s.error.reset();
        setState(std::move(s));
    }
    std::optional<Negocio> negocio;
    try {
        negocio = co_await repository_.getNegocio(idNegocio);
    } catch (const std::exception& e) {
        if (!*vivo || generation != generation_) co_return;
        NegocioState s = state_;
        s.status = NegocioStatus::error;
        s.error = errorText(e);
        s.negocio.reset();
        setState(std::move(s));
        co_return;
    }
    if (!*vivo || generation != generation_) co_return;
    {
        NegocioState s = state_;
        s.negocio = negocio;
        if (negocio) {
            s.status = NegocioStatus::loaded;
        } else {
            s.status = NegocioStatus::error;
            s.error = QStringLiteral("Negocio no encontrado");
        }
        if (!negocio || negocio->id != idNegocio) s.estadisticasDemanda.clear();
        setState(std::move(s));
    }
    if (!negocio) co_return;
    // Never fails: an empty list when the read failed.
    QList<QJsonObject> estadisticas = co_await repository_.getEstadisticasDemandaHistorica(idNegocio);
    if (!*vivo || generation != generation_) co_return;
    if (estadisticas == state_.estadisticasDemanda) co_return;
    NegocioState s = state_;
    s.estadisticasDemanda = std::move(estadisticas);
    setState(std::move(s));
}

void NegocioProvider::clear() {
    ++generation_;
    setState(NegocioState{});
}

QCoro::Task<> NegocioProvider::cambiarDemandaActual(QString nivel) {
    if (!state_.negocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    const QString idNegocio = state_.negocio->id;
    const QString anterior = state_.negocio->demandaActual;
    {
        NegocioState s = state_;
        s.negocio = s.negocio->copyWith({.demandaActual = nivel});
        setState(std::move(s));
    }
    try {
        co_await repository_.actualizarDemandaActual(idNegocio, nivel);
    } catch (const std::exception& e) {
        if (!*vivo || generation != generation_ || !state_.negocio) co_return;
        NegocioState s = state_;
        s.negocio = s.negocio->copyWith({.demandaActual = anterior});
        s.error = errorText(e);
        setState(std::move(s));
    }
}

QCoro::Task<> NegocioProvider::actualizarConfiguracionFidelidad(bool activa, int minimoPuntosCanje,
                                                                 int vencimientoMeses, double porcentajeAcumulacion,
                                                                 double valorPunto) {
    if (!state_.negocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    const Negocio anterior = *state_.negocio;
    {
        NegocioState s = state_;
        s.negocio = anterior.copyWith({.fidelidadActiva = activa,
                                       .fidelidadMinimoPuntosCanje = minimoPuntosCanje,
                                       .fidelidadPorcentajeAcumulacion = porcentajeAcumulacion,
                                       .fidelidadValorPunto = valorPunto,
                                       .fidelidadVencimientoMeses = vencimientoMeses});
        s.status = NegocioStatus::saving;
        setState(std::move(s));
    }
    try {
        co_await repository_.updateConfiguracionFidelidad(anterior.id, activa, porcentajeAcumulacion, valorPunto,
                                                          vencimientoMeses, minimoPuntosCanje);
    } catch (const std::exception& e) {
        if (*vivo && generation == generation_ && state_.negocio) {
            NegocioState s = state_;
            s.negocio = s.negocio->copyWith({.fidelidadActiva = anterior.fidelidadActiva,
                                             .fidelidadMinimoPuntosCanje = anterior.fidelidadMinimoPuntosCanje,
                                             .fidelidadPorcentajeAcumulacion = anterior.fidelidadPorcentajeAcumulacion,
                                             .fidelidadValorPunto = anterior.fidelidadValorPunto,
                                             .fidelidadVencimientoMeses = anterior.fidelidadVencimientoMeses});
            s.error = errorText(e);
            s.status = NegocioStatus::error;
            setState(std::move(s));
        }
        throw;
    }
    if (!*vivo || generation != generation_) co_return;
    NegocioState s = state_;
    s.status = NegocioStatus::saved;
    setState(std::move(s));
}
