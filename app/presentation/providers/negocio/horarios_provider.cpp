/*
 * Keeps the opening hours and exceptions of one business in memory, with a flag for whether it is
 * open, and announces changes through changed(). Binding a business loads both lists, checks the
 * flag and then starts a timer that repeats the check. A write goes to the repository first and
 * then reloads, so the lists come from what was stored. Two guards protect code that resumes after
 * a wait: a shared flag that outlives the object, and a counter that start() and stop() raise.
 */
#include "presentation/providers/negocio/horarios_provider.h"

#include <QtCore/QDebug>

#include "domain/errors/error_text.h"
#include "domain/usecases/verificar_tienda_abierta_use_case.h"

HorariosProvider::HorariosProvider(HorariosRepository& repository, VerificarTiendaAbiertaUseCase& verificar,
                                   QObject* parent)
    : QObject(parent), repository_(repository), verificar_(verificar) {
    timer_.setInterval(kIntervaloVerificacionMs);
    // The returned task is dropped: a QCoro task runs without being awaited, and
    // verificarAbierto() catches standard exceptions itself.
    connect(&timer_, &QTimer::timeout, this, [this] { verificarAbierto(); });
}

HorariosProvider::~HorariosProvider() {
    *vivo_ = false;
    timer_.stop();
}

void HorariosProvider::setState(HorariosState s) {
    state_ = std::move(s);
    emit changed();
}

void HorariosProvider::setLoading(bool loading) {
    HorariosState s = state_;
    s.isLoading = loading;
    setState(std::move(s));
}

QCoro::Task<> HorariosProvider::start(QString idNegocio) {
    if (state_.idNegocio == idNegocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    timer_.stop();
    const quint64 generation = ++generation_;
    // Must be set before the load, which returns at once when no business is bound.
    state_.idNegocio = idNegocio;
    co_await cargarDatos();
    // The liveness flag is tested first because reading generation_ would touch a destroyed
    // object. A changed counter means another start() or a stop() came during the load, so this
    // call must not start the timer.
    if (!*vivo || generation != generation_) co_return;
    timer_.start();
}

void HorariosProvider::stop() {
    ++generation_;
    timer_.stop();
    state_.idNegocio.reset();
    state_.horarios = {};
    state_.excepciones = {};
    state_.estaAbierto = false;
}

QCoro::Task<> HorariosProvider::cargarDatos() {
    if (!state_.idNegocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    const QString idNegocio = *state_.idNegocio;
    setLoading(true);
    try {
        // Both reads land in locals first, so a failure of the second leaves both old lists in
        // place.
        QList<HorarioEstandar> horarios = co_await repository_.getHorarios(idNegocio);
        QList<ExcepcionHorario> excepciones = co_await repository_.getExcepciones(idNegocio);
        if (!*vivo) co_return;
        if (generation == generation_) {
            state_.horarios = std::move(horarios);
            state_.excepciones = std::move(excepciones);
            co_await verificarAbierto();
            if (!*vivo) co_return;
        }
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        qDebug().noquote() << "[HorariosProvider] Error al cargar horarios:" << errorText(e);
    }
    setLoading(false);
}

QCoro::Task<> HorariosProvider::verificarAbierto() {
    if (!state_.idNegocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    try {
        const bool abierto = co_await verificar_.call(*state_.idNegocio);
        if (!*vivo || generation != generation_) co_return;
        // An unchanged answer emits nothing, so the periodic check notifies listeners only when
        // the business opens or closes.
        if (abierto == state_.estaAbierto) co_return;
        HorariosState s = state_;
        s.estaAbierto = abierto;
        setState(std::move(s));
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        qDebug().noquote() << "[HorariosProvider] Error al verificar estado abierto:" << errorText(e);
    }
}

QCoro::Task<> HorariosProvider::guardarHorariosDia(int diaSemana, QList<HorariosRepository::Turno> turnos) {
    if (!state_.idNegocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    setLoading(true);
    try {
        co_await repository_.guardarHorariosDia(diaSemana, *state_.idNegocio, std::move(turnos));
    } catch (...) {
        // On failure no reload follows, so the flag is cleared here before the caller gets the
        // exception; on success cargarDatos() clears it.
        if (*vivo) setLoading(false);
        throw;
    }
    if (*vivo) co_await cargarDatos();
}

QCoro::Task<> HorariosProvider::crearExcepcion(QDate fechaInicio, QDate fechaFin) {
    if (!state_.idNegocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    setLoading(true);
    try {
        co_await repository_.crearExcepcion(fechaInicio, fechaFin, *state_.idNegocio);
    } catch (...) {
        if (*vivo) setLoading(false);
        throw;
    }
    if (*vivo) co_await cargarDatos();
}

QCoro::Task<> HorariosProvider::eliminarExcepcion(QString idExcepcion) {
    if (!state_.idNegocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    setLoading(true);
    try {
        co_await repository_.eliminarExcepcion(idExcepcion, *state_.idNegocio);
    } catch (...) {
        if (*vivo) setLoading(false);
        throw;
    }
    if (*vivo) co_await cargarDatos();
}
