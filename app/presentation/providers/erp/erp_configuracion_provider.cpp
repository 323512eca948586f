/*
 * Holds one business's settings and sends changes to the repository as whole records. Loads go
 * through cargarConfiguracion and whole-record saves through guardar, while the one-setting
 * methods fill a Patch and hand it to actualizar, which joins patches and sends them in batches.
 * generacion_ tells a late answer that the held settings have moved on, and vivo_ tells a
 * suspended coroutine that the object is gone. After each co_await, vivo_ has to be tested before
 * a member is touched.
 */
#include "presentation/providers/erp/erp_configuracion_provider.h"

#include <QtCore/QDebug>

#include <QCoro/QCoroSignal>

#include "domain/errors/error_text.h"
#include "domain/repositories/erp_configuracion_repository.h"

using namespace Qt::StringLiterals;

namespace {

// Later values win; fields not given stay as they were.
void fusionar(ErpConfiguracion::Patch& a, const ErpConfiguracion::Patch& b) {
    // Each test asks whether the field was given, not what it holds, so a given false or 0 still
    // overwrites. Joining {dias 3, pin on} with {dias 5} leaves {dias 5, pin on}.
    if (b.monedaSimbolo) a.monedaSimbolo = b.monedaSimbolo;
    if (b.monedaCodigo) a.monedaCodigo = b.monedaCodigo;
    if (b.idGrupoPredeterminado) a.idGrupoPredeterminado = b.idGrupoPredeterminado;
    if (b.prorrateoPredeterminado) a.prorrateoPredeterminado = b.prorrateoPredeterminado;
    if (b.diasAnticipacionRecordatorio) a.diasAnticipacionRecordatorio = b.diasAnticipacionRecordatorio;
    if (b.exigirPinErp) a.exigirPinErp = b.exigirPinErp;
    if (b.notificacionesLocales) a.notificacionesLocales = b.notificacionesLocales;
}

}  // namespace

ErpConfiguracionProvider::ErpConfiguracionProvider(ErpConfiguracionRepository& repo, QObject* parent)
    : QObject(parent), repo_(repo) {}

// Suspended coroutines hold their own copy of this shared flag, so they can still read it after
// the members are gone.
ErpConfiguracionProvider::~ErpConfiguracionProvider() { *vivo_ = false; }

// Raising generacion_ makes answers still on their way miss their check, so they cannot bring the
// old settings back. cargando_ is left alone because each load in flight still takes its own count
// back.
void ErpConfiguracionProvider::limpiar() {
    ++generacion_;
    pendiente_ = {};
    configuracion_.reset();
    emit changed();
}

// The newest call wins: with two loads running, the first one's answer no longer matches
// generacion_ and is dropped, whichever arrives last.
QCoro::Task<> ErpConfiguracionProvider::cargarConfiguracion(QString idNegocio) {
    if (idNegocio.isEmpty()) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generacion = ++generacion_;
    // Another business's settings must never be shown or written under this one.
    if (configuracion_ && configuracion_->idNegocio != idNegocio) {
        configuracion_.reset();
        pendiente_ = {};
    }
    // A count rather than a flag, so isLoading stays true until the last of several overlapping
    // loads ends.
    ++cargando_;
    emit changed();
    try {
        ErpConfiguracion c = co_await repo_.getConfiguracion(idNegocio);
        if (!*vivo) co_return;
        if (generacion == generacion_) configuracion_ = std::move(c);
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        qDebug().noquote() << u"[ErpConfiguracionProvider] Error al cargar: "_s + errorText(e);
    }
    // Reached after success, after a dropped answer and after a logged failure alike, so the count
    // goes back down in each case.
    if (cargando_ > 0) --cargando_;
    emit changed();
}

QCoro::Task<> ErpConfiguracionProvider::guardar(ErpConfiguracion configuracion) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generacion = generacion_;
    try {
        ErpConfiguracion guardada = co_await repo_.guardarConfiguracion(configuracion);
        if (!*vivo) co_return;
        // Dropped when the business changed or signed out meanwhile.
        if (generacion == generacion_) configuracion_ = std::move(guardada);
        emit changed();
    } catch (const std::exception& e) {
        // The log and the signal need a living object, but the error goes on to the caller either
        // way.
        if (*vivo) {
            qDebug().noquote() << u"[ErpConfiguracionProvider] Error al guardar: "_s + errorText(e);
            emit changed();
        }
        throw;
    }
}

QCoro::Task<> ErpConfiguracionProvider::guardarConfiguracion(ErpConfiguracion configuracion) {
    co_await guardar(std::move(configuracion));
}

// Example: request 1 is being saved when 2 and 3 arrive, so both join pendiente_ and wait. When
// batch 1 ends, the first to wake takes both changes with hasta = 3. The other sees a save running
// and waits again, then finds ultimoLote_ = 3 and returns with that batch's result.
QCoro::Task<> ErpConfiguracionProvider::actualizar(ErpConfiguracion::Patch cambio) {
    if (!configuracion_) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const QString negocio = configuracion_->idNegocio;
    fusionar(pendiente_, cambio);
    const quint64 mio = ++pedidos_;
    for (;;) {
        // Tested before guardando_, so a request already carried by another's batch does not send
        // an empty one of its own.
        if (ultimoLote_ >= mio) {
            if (errorUltimoLote_) std::rethrow_exception(errorUltimoLote_);
            co_return;
        }
        if (!guardando_) break;
        co_await qCoro(this, &ErpConfiguracionProvider::loteTerminado);
        if (!*vivo) co_return;
    }
    // There is no suspension between leaving the loop and setting guardando_, so hasta covers
    // exactly the requests numbered so far and no second save can start in between.
    const quint64 hasta = pedidos_;
    const ErpConfiguracion::Patch lote = std::exchange(pendiente_, ErpConfiguracion::Patch{});
    // The business changed or signed out while this change waited: it is not written.
    if (!configuracion_ || configuracion_->idNegocio != negocio) {
        ultimoLote_ = hasta;
        errorUltimoLote_ = nullptr;
        co_return;
    }
    guardando_ = true;
    std::exception_ptr error;
    try {
        // The patch is laid over the record held now, not the one held when the change was asked
        // for, so the previous batch's answer is kept.
        co_await guardar(configuracion_->copyWith(lote));
    } catch (...) {
        // Kept instead of rethrown here, because guardando_ must be released and the waiters told
        // first.
        error = std::current_exception();
    }
    if (!*vivo) co_return;
    guardando_ = false;
    ultimoLote_ = hasta;
    errorUltimoLote_ = error;
    // The result fields are set before the signal, since a woken request reads them at once.
    emit loteTerminado();
    if (error) std::rethrow_exception(error);
}

QCoro::Task<> ErpConfiguracionProvider::actualizarMoneda(QString simbolo, QString codigo) {
    ErpConfiguracion::Patch p;
    p.monedaSimbolo = simbolo;
    p.monedaCodigo = codigo;
    co_await actualizar(p);
}

QCoro::Task<> ErpConfiguracionProvider::actualizarGrupoPredeterminado(std::optional<QString> idGrupo) {
    ErpConfiguracion::Patch p;
    // An empty id counts as no group.
    p.idGrupoPredeterminado = idGrupo && !idGrupo->isEmpty() ? idGrupo : std::optional<QString>{};
    co_await actualizar(p);
}

QCoro::Task<> ErpConfiguracionProvider::actualizarProrrateo(QList<QPair<QString, double>> prorrateo) {
    ErpConfiguracion::Patch p;
    p.prorrateoPredeterminado = prorrateo;
    co_await actualizar(p);
}

QCoro::Task<> ErpConfiguracionProvider::actualizarDiasAnticipacion(int dias) {
    ErpConfiguracion::Patch p;
    p.diasAnticipacionRecordatorio = dias;
    co_await actualizar(p);
}

QCoro::Task<> ErpConfiguracionProvider::toggleNotificacionesLocales(bool valor) {
    ErpConfiguracion::Patch p;
    p.notificacionesLocales = valor;
    co_await actualizar(p);
}

QCoro::Task<> ErpConfiguracionProvider::toggleExigirPin(bool valor) {
    ErpConfiguracion::Patch p;
    p.exigirPinErp = valor;
    co_await actualizar(p);
}
