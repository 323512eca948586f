/*
 * Keeps one business's reminders in memory, derives the filtered view and the counters from them
 * on request, and mirrors each write into the list once the repository has accepted it. Coroutines
 * copy vivo_ before they wait and test it afterwards, because the provider may be destroyed
 * meanwhile. Loads also carry a generation number, so that only the latest one may replace the
 * list. A failed load is logged and swallowed, while a failed write is logged and thrown again to
 * the caller.
 */
#include "presentation/providers/erp/erp_recordatorios_provider.h"

#include <QtCore/QDebug>

#include <algorithm>

#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/erp_recordatorios_repository.h"

using namespace Qt::StringLiterals;

namespace {

// The text is lower-cased here but buscado is not, so the caller must pass it in lower case
// already. An absent text never matches.
bool contieneEnRecordatorio(const std::optional<QString>& texto, const QString& buscado) {
    return texto && texto->toLower().contains(buscado);
}

// "urgentes" takes overdue reminders of any priority as well as pending ones of high priority. An
// unknown filter value behaves like "pendientes", through the last return.
bool pasaEstado(const ErpRecordatorio& r, const QString& filtro) {
    if (filtro == u"urgentes"_s) return r.estaVencido() || (r.esPendiente() && r.esPrioridadAlta());
    if (filtro == u"hoy"_s) return r.venceHoy();
    if (filtro == u"completados"_s) return r.esCompletado();
    if (filtro == u"todos"_s) return true;
    return r.esPendiente();
}

void registrarFalloRecordatorios(const QString& que, const std::exception& e) {
    qDebug().noquote() << u"[ErpRecordatoriosProvider] "_s + que + errorText(e);
}

}  // namespace

ErpRecordatoriosProvider::ErpRecordatoriosProvider(ErpRecordatoriosRepository& repo, QObject* parent)
    : QObject(parent), repo_(repo) {}

// Waiting coroutines share ownership of the flag, so they can still read it after the provider is
// gone and leave without touching a member.
ErpRecordatoriosProvider::~ErpRecordatoriosProvider() { *vivo_ = false; }

QList<ErpRecordatorio> ErpRecordatoriosProvider::recordatoriosFiltrados() const {
    const QString buscado = busqueda_.trimmed().toLower();
    const bool porTipo = filtroTipo_ && !filtroTipo_->isEmpty() && *filtroTipo_ != u"todos"_s;
    const bool porGrupo = filtroGrupo_ && !filtroGrupo_->isEmpty();
    QList<ErpRecordatorio> out;
    for (const ErpRecordatorio& r : recordatorios_) {
        if (porGrupo && r.idGrupo != filtroGrupo_) continue;
        if (porTipo && r.tipo != *filtroTipo_) continue;
        if (!buscado.isEmpty() && !r.titulo.toLower().contains(buscado) && !contieneEnRecordatorio(r.descripcion, buscado) &&
            !contieneEnRecordatorio(r.nombreProveedor, buscado) && !contieneEnRecordatorio(r.nombreCliente, buscado))
            continue;
        if (!pasaEstado(r, filtroEstado_)) continue;
        out.append(r);
    }
    return out;
}

// Takes a plain function pointer, so the rules passed in must be lambdas without captures.
int ErpRecordatoriosProvider::contar(bool (*regla)(const ErpRecordatorio&)) const {
    return static_cast<int>(std::count_if(recordatorios_.begin(), recordatorios_.end(), regla));
}

int ErpRecordatoriosProvider::countPendientes() const {
    return contar([](const ErpRecordatorio& r) { return r.esPendiente(); });
}
int ErpRecordatoriosProvider::countVencidos() const {
    return contar([](const ErpRecordatorio& r) { return r.estaVencido(); });
}
int ErpRecordatoriosProvider::countVenceHoy() const {
    return contar([](const ErpRecordatorio& r) { return r.venceHoy(); });
}
// Narrower than the "urgentes" filter: an overdue reminder of low priority appears in that view
// but is not counted here.
int ErpRecordatoriosProvider::countAltaPrioridad() const {
    return contar([](const ErpRecordatorio& r) { return r.esPendiente() && r.esPrioridadAlta(); });
}
int ErpRecordatoriosProvider::countCompletados() const {
    return contar([](const ErpRecordatorio& r) { return r.esCompletado(); });
}

// Missing, zero and negative amounts add nothing: pending reminders with 100, none and -20 give
// 100.
double ErpRecordatoriosProvider::totalMontoPendiente() const {
    double total = 0;
    for (const ErpRecordatorio& r : recordatorios_)
        if (r.esPendiente() && r.montoSugerido && *r.montoSugerido > 0) total += *r.montoSugerido;
    return total;
}

// The sort is stable, so reminders with the same due date keep their relative order.
void ErpRecordatoriosProvider::ordenar() {
    std::stable_sort(recordatorios_.begin(), recordatorios_.end(),
                     [](const ErpRecordatorio& a, const ErpRecordatorio& b) { return a.fechaLimite < b.fechaLimite; });
}

QCoro::Task<> ErpRecordatoriosProvider::cargarRecordatorios(QString idNegocio) {
    if (idNegocio.isEmpty()) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generacion = ++generacion_;
    // A reload of the same business keeps the old list on view while it waits. For another
    // business it is emptied at once, so a failed load cannot leave the previous business's
    // reminders under the new id.
    if (idNegocio != idNegocio_) recordatorios_.clear();
    idNegocio_ = idNegocio;
    // A counter rather than a flag, because loads can overlap: cargando() stays true until the
    // last one ends.
    ++cargando_;
    emit changed();
    try {
        QList<ErpRecordatorio> lista = co_await repo_.getRecordatorios(idNegocio);
        if (!*vivo) co_return;
        // If load 1 answers after load 2 has started, 1 differs from 2 and its list is dropped. It
        // still goes on to lower the counter it raised.
        if (generacion == generacion_ && idNegocio == idNegocio_) recordatorios_ = std::move(lista);
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        registrarFalloRecordatorios(u"Error al cargar recordatorios: "_s, e);
    }
    if (cargando_ > 0) --cargando_;
    emit changed();
}

QCoro::Task<> ErpRecordatoriosProvider::guardarRecordatorio(ErpRecordatorio recordatorio) {
    const std::shared_ptr<bool> vivo = vivo_;
    ErpRecordatorio guardado;
    try {
        guardado = co_await repo_.guardarRecordatorio(recordatorio);
    } catch (const std::exception& e) {
        if (*vivo) registrarFalloRecordatorios(u"Error al guardar recordatorio: "_s, e);
        throw;
    }
    // The reminder is stored by now, but it joins the list only when it belongs to the business
    // held at this moment, which may have changed during the wait.
    if (!*vivo || guardado.idNegocio != idNegocio_) co_return;
    auto it = std::find_if(recordatorios_.begin(), recordatorios_.end(),
                           [&](const ErpRecordatorio& r) { return r.idRecordatorio == guardado.idRecordatorio; });
    // Appending before the stable sort puts a new reminder after those already held with the same
    // due date.
    if (it == recordatorios_.end()) {
        recordatorios_.append(std::move(guardado));
        ordenar();
    } else {
        *it = std::move(guardado);
    }
    emit changed();
}

QCoro::Task<> ErpRecordatoriosProvider::posponerRecordatorio(QString idRecordatorio, QDateTime nuevaFecha,
                                                             QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repo_.posponerRecordatorio(idRecordatorio, nuevaFecha, idNegocio);
    } catch (const std::exception& e) {
        if (*vivo) registrarFalloRecordatorios(u"Error al posponer recordatorio: "_s, e);
        throw;
    }
    if (!*vivo) co_return;
    auto it = std::find_if(recordatorios_.begin(), recordatorios_.end(),
                           [&](const ErpRecordatorio& r) { return r.idRecordatorio == idRecordatorio; });
    // The write succeeded even if the list no longer holds the reminder; with nothing to update,
    // no change is signalled.
    if (it == recordatorios_.end()) co_return;
    *it = it->copyWith({u"pospuesto"_s, nuevaFecha, std::nullopt});
    // The new date can move the entry. Sorting shifts elements, so the iterator must not be used
    // for this reminder after this point.
    ordenar();
    emit changed();
}

QCoro::Task<> ErpRecordatoriosProvider::marcarCompletado(QString idRecordatorio, QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repo_.marcarCompletado(idRecordatorio, idNegocio);
    } catch (const std::exception& e) {
        if (*vivo) registrarFalloRecordatorios(u"Error al marcar completado: "_s, e);
        throw;
    }
    // No due date is passed to the copy below, so the list is not sorted again; the completion
    // time is this machine's clock reading after the write.
    if (!*vivo) co_return;
    auto it = std::find_if(recordatorios_.begin(), recordatorios_.end(),
                           [&](const ErpRecordatorio& r) { return r.idRecordatorio == idRecordatorio; });
    if (it == recordatorios_.end()) co_return;
    *it = it->copyWith({u"completado"_s, std::nullopt, Clock::now()});
    emit changed();
}

QCoro::Task<> ErpRecordatoriosProvider::eliminarRecordatorio(QString idRecordatorio, QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repo_.eliminarRecordatorio(idRecordatorio, idNegocio);
    } catch (const std::exception& e) {
        if (*vivo) registrarFalloRecordatorios(u"Error al eliminar recordatorio: "_s, e);
        throw;
    }
    if (!*vivo) co_return;
    recordatorios_.removeIf([&](const ErpRecordatorio& r) { return r.idRecordatorio == idRecordatorio; });
    emit changed();
}

void ErpRecordatoriosProvider::setFiltroEstado(const QString& estado) {
    filtroEstado_ = estado;
    emit changed();
}

void ErpRecordatoriosProvider::setFiltroTipo(std::optional<QString> tipo) {
    filtroTipo_ = std::move(tipo);
    emit changed();
}

void ErpRecordatoriosProvider::setBusqueda(const QString& texto) {
    busqueda_ = texto;
    emit changed();
}

void ErpRecordatoriosProvider::setFiltroGrupo(std::optional<QString> idGrupo) {
    // An empty id is turned into none first, so that switching between the two compares as equal
    // and sends no signal.
    if (idGrupo && idGrupo->isEmpty()) idGrupo.reset();
    if (idGrupo == filtroGrupo_) return;
    filtroGrupo_ = std::move(idGrupo);
    emit changed();
}

// Raising the generation makes a load still under way drop its answer. The loading counter is left
// alone because that load lowers it itself, and the filters stay as they were.
void ErpRecordatoriosProvider::limpiar() {
    ++generacion_;
    recordatorios_.clear();
    idNegocio_.clear();
    emit changed();
}
