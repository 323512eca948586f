/*
 * Keeps the waste records of one business in step with the repository and derives the filtered
 * list, totals and leading reason from them. Loads and writes are bracketed by ocupar and liberar,
 * which drive isLoading and the change signal. A load is accepted only if generacion_ has not
 * moved since it began; writes change the list only after the repository has answered. Coroutines
 * test their copy of vivo_ after waiting, before they touch a member.
 */
#include "presentation/providers/erp/erp_mermas_provider.h"

#include <QtCore/QDebug>

#include "domain/errors/error_text.h"
#include "domain/repositories/erp_mermas_repository.h"

using namespace Qt::StringLiterals;

namespace {

// buscado must already be in lower case, as only the text is folded here. A missing text never
// matches.
bool contieneEnMerma(const std::optional<QString>& texto, const QString& buscado) {
    return texto && texto->toLower().contains(buscado);
}

}  // namespace

ErpMermasProvider::ErpMermasProvider(ErpMermasRepository& repo, QObject* parent) : QObject(parent), repo_(repo) {}

ErpMermasProvider::~ErpMermasProvider() { *vivo_ = false; }

// A count, because a load and a write may overlap: the list stays busy until the last of them
// calls liberar.
void ErpMermasProvider::ocupar() {
    ++ocupados_;
    emit changed();
}

void ErpMermasProvider::liberar() {
    if (ocupados_ > 0) --ocupados_;
    emit changed();
}

QList<ErpMerma> ErpMermasProvider::mermasFiltradas() const {
    const QString buscado = searchQuery_.toLower();
    QList<ErpMerma> out;
    for (const ErpMerma& m : mermas_) {
        if (filtroMotivo_ && m.motivo != *filtroMotivo_) continue;
        // A record is skipped only when the product, the variant, the notes and the reason's label
        // all lack the text. An empty search lets everything through.
        if (!buscado.isEmpty() && !contieneEnMerma(m.nombreProducto, buscado) && !contieneEnMerma(m.nombreVariante, buscado) &&
            !contieneEnMerma(m.notas, buscado) && !m.motivo.etiqueta().toLower().contains(buscado))
            continue;
        out.append(m);
    }
    return out;
}

double ErpMermasProvider::totalPerdidaMermas() const {
    double total = 0;
    for (const ErpMerma& m : mermas_) total += m.totalPerdida;
    return total;
}

double ErpMermasProvider::totalUnidadesMermadas() const {
    double total = 0;
    for (const ErpMerma& m : mermas_) total += m.cantidad;
    return total;
}

// Sums the loss by reason, then takes the largest. With A 30, B 50 and A 20 both reach 50, and A
// wins because it was met first and the comparison is strict.
std::optional<ErpMotivoMerma> ErpMermasProvider::motivoPrevalente() const {
    if (mermas_.isEmpty()) return std::nullopt;
    QList<QPair<ErpMotivoMerma, double>> sumas;  // in order of first appearance
    for (const ErpMerma& m : mermas_) {
        auto it = std::find_if(sumas.begin(), sumas.end(), [&](const auto& s) { return s.first == m.motivo; });
        if (it == sumas.end()) sumas.append({m.motivo, m.totalPerdida});
        else it->second += m.totalPerdida;
    }
    std::optional<ErpMotivoMerma> mejor;
    // Starts below zero so that a reason whose losses add up to 0 can still be chosen.
    double maximo = -1;
    for (const auto& [motivo, suma] : sumas) {
        if (suma > maximo) {
            maximo = suma;
            mejor = motivo;
        }
    }
    return mejor;
}

QCoro::Task<> ErpMermasProvider::cargarMermas(QString idNegocio, std::optional<QString> idGrupo) {
    if (idNegocio.isEmpty()) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generacion = ++generacion_;
    // Done before ocupar signals, so listeners do not see the previous business's records under
    // the new id. A reload of the same business keeps its list on show meanwhile.
    if (idNegocio != idNegocio_) mermas_.clear();
    idNegocio_ = idNegocio;
    idGrupoActual_ = idGrupo;
    ocupar();
    try {
        QList<ErpMerma> lista = co_await repo_.getMermas(idNegocio, idGrupo, filtroMotivo_);
        if (!*vivo) co_return;
        if (generacion == generacion_ && idNegocio == idNegocio_) mermas_ = std::move(lista);
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        // A failed load is only logged, and control goes on to liberar as after a success.
        qDebug().noquote() << u"[ErpMermasProvider] Error al cargar: "_s + errorText(e);
    }
    liberar();
}

QCoro::Task<> ErpMermasProvider::registrarMerma(ErpMerma merma, bool descontarStock) {
    const std::shared_ptr<bool> vivo = vivo_;
    ocupar();
    try {
        ErpMerma guardada = co_await repo_.registrarMerma(merma, descontarStock);
        if (!*vivo) co_return;
        // A repeat of a kept answer must not list the record twice.
        mermas_.removeIf([&](const ErpMerma& m) { return m.idMerma == guardada.idMerma; });
        // A record saved for a business that is no longer held is not listed. The removal above
        // reads guardada, so it has to come before this move.
        if (guardada.idNegocio == idNegocio_) mermas_.prepend(std::move(guardada));
    } catch (const std::exception& e) {
        // With the object gone the error still reaches the caller, but neither the count nor the
        // signal may be touched.
        if (!*vivo) throw;
        qDebug().noquote() << u"[ErpMermasProvider] Error al registrar merma: "_s + errorText(e);
        liberar();
        throw;
    }
    liberar();
}

QCoro::Task<> ErpMermasProvider::eliminarMerma(QString idMerma, bool devolverStock) {
    const std::shared_ptr<bool> vivo = vivo_;
    ocupar();
    try {
        co_await repo_.eliminarMerma(idMerma, devolverStock);
        if (!*vivo) co_return;
        // Removed only once the repository has accepted the deletion, so a failure leaves the
        // record in the list.
        mermas_.removeIf([&](const ErpMerma& m) { return m.idMerma == idMerma; });
    } catch (const std::exception& e) {
        if (!*vivo) throw;
        qDebug().noquote() << u"[ErpMermasProvider] Error al eliminar merma: "_s + errorText(e);
        liberar();
        throw;
    }
    liberar();
}

void ErpMermasProvider::setFiltroMotivo(std::optional<ErpMotivoMerma> motivo) {
    filtroMotivo_ = motivo;
    emit changed();
}

void ErpMermasProvider::setSearchQuery(const QString& texto) {
    searchQuery_ = texto;
    emit changed();
}

// Raising generacion_ drops a load in flight, and the emptied idNegocio_ keeps a late
// registrarMerma answer for the old business out of the list. The filters stay, and so does
// ocupados_, which running operations still count down.
void ErpMermasProvider::limpiar() {
    ++generacion_;
    mermas_.clear();
    idNegocio_.clear();
    idGrupoActual_.reset();
    emit changed();
}
