/*
 * Keeps one business's recurring payments in memory and works out the filtered view, the counters
 * and the monthly total from that list on each call. Writes go to the repository first and touch
 * the list only after it has answered; registrarPagoRealizado reloads through cargarPagos instead
 * of editing the list. Coroutines copy vivo_ before they suspend, because the provider may be
 * destroyed before they resume. cargarPagos and guardarPagoHabitual also compare generacion_, so a
 * late answer does not land in another business's list.
 */
#include "presentation/providers/erp/pagos_habituales_provider.h"

#include <QtCore/QDebug>

#include <algorithm>

#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {

void registrarFalloPagos(const QString& que, const std::exception& e) {
    qDebug().noquote() << u"[PagosHabitualesProvider] "_s + que + u": "_s + errorText(e);
}

// Expects q in lower case already, since only the stored text is lowered here. An absent text does
// not match.
bool contieneEnPago(const std::optional<QString>& texto, const QString& q) {
    return texto && texto->toLower().contains(q);
}

// The stable sort leaves payments with the same date in the order they already had.
void ordenarPorFecha(QList<PagoHabitual>& pagos) {
    std::stable_sort(pagos.begin(), pagos.end(),
                     [](const PagoHabitual& a, const PagoHabitual& b) { return a.proximaFecha < b.proximaFecha; });
}

}  // namespace

PagosHabitualesProvider::PagosHabitualesProvider(PagosHabitualesRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

// Suspended coroutines hold their own copy of this shared flag, so they can still read it once the
// provider is gone.
PagosHabitualesProvider::~PagosHabitualesProvider() { *vivo_ = false; }

void PagosHabitualesProvider::setFiltroTipo(const QString& clave) {
    if (clave == filtroTipo_) return;
    filtroTipo_ = clave;
    emit changed();
}

// Keeps the text as typed; pagosFiltrados trims and lowers it when it searches.
void PagosHabitualesProvider::setBusqueda(const QString& texto) {
    busqueda_ = texto;
    emit changed();
}

void PagosHabitualesProvider::setFiltroGrupo(const std::optional<QString>& idGrupo) {
    // An empty id means no group filter. Folding it into nullopt makes both forms compare equal
    // below, so going from one to the other does not notify.
    const std::optional<QString> g = idGrupo && !idGrupo->isEmpty() ? idGrupo : std::nullopt;
    if (g == filtroGrupo_) return;
    filtroGrupo_ = g;
    emit changed();
}

bool PagosHabitualesProvider::pasaClave(const PagoHabitual& p, const QString& clave) {
    if (clave == u"vencidos") return p.estaVencido();
    if (clave == u"por_vencer") return p.porVencer() || p.venceHoy();
    if (clave == u"al_dia") return p.alDia();
    if (clave == u"gastos") return p.tipo == u"gasto" && p.activo;
    if (clave == u"ingresos") return p.tipo == u"ingreso" && p.activo;
    if (clave == u"inactivos") return !p.activo;
    return true;
}

QList<PagoHabitual> PagosHabitualesProvider::pagosFiltrados() const {
    const QString q = busqueda_.trimmed().toLower();
    QList<PagoHabitual> out;
    for (const PagoHabitual& p : pagos_) {
        // With a group chosen, a payment that has no group is left out too.
        if (filtroGrupo_ && p.idGrupo != filtroGrupo_) continue;
        // One matching field is enough: " Luz " becomes "luz" and finds a payment that has "Recibo
        // de luz" only in its notes. A blank search skips this test.
        if (!q.isEmpty() && !p.nombre.toLower().contains(q) && !contieneEnPago(p.nombreCategoria, q)
            && !contieneEnPago(p.nombreProveedor, q) && !contieneEnPago(p.notas, q))
            continue;
        if (!pasaClave(p, filtroTipo_)) continue;
        out.append(p);
    }
    return out;
}

int PagosHabitualesProvider::countVencidos() const {
    return int(std::count_if(pagos_.begin(), pagos_.end(), [](const PagoHabitual& p) { return p.estaVencido(); }));
}

// Payments due today count here as well, by the same test as the "por_vencer" filter, so the two
// must change together.
int PagosHabitualesProvider::countPorVencer() const {
    return int(std::count_if(pagos_.begin(), pagos_.end(),
                             [](const PagoHabitual& p) { return p.porVencer() || p.venceHoy(); }));
}

int PagosHabitualesProvider::countAlDia() const {
    return int(std::count_if(pagos_.begin(), pagos_.end(), [](const PagoHabitual& p) { return p.alDia(); }));
}

int PagosHabitualesProvider::countInactivos() const {
    return int(std::count_if(pagos_.begin(), pagos_.end(), [](const PagoHabitual& p) { return !p.activo; }));
}

// Income is not subtracted: an active expense with a monthly figure of 300 and an active income of
// 500 give 300.
double PagosHabitualesProvider::totalCompromisoMensual() const {
    double total = 0;
    for (const PagoHabitual& p : pagos_)
        if (p.activo && p.tipo == u"gasto") total += p.compromisoMensualNormalizado();
    return total;
}

QCoro::Task<> PagosHabitualesProvider::cargarPagos(QString idNegocio) {
    if (idNegocio.isEmpty()) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    // The old list goes before the wait, so one business's payments are not shown under another.
    // Reloading the same business keeps its list visible meanwhile.
    if (idNegocio != idNegocio_) {
        ++generacion_;
        pagos_.clear();
        idNegocio_ = idNegocio;
    }
    // Both numbers are taken after the increments above. If loads 1 and 2 of one business overlap
    // and 1 ends last, it finds carga_ at 2 and its result is dropped.
    const quint64 generacion = generacion_;
    const quint64 carga = ++carga_;
    isLoading_ = true;
    emit changed();
    try {
        QList<PagoHabitual> pagos = co_await repository_.getPagosHabituales(idNegocio);
        // isLoading_ is left alone on this exit: it belongs to the newer load, or limpiar has
        // already cleared it.
        if (!*vivo || generacion != generacion_ || carga != carga_) co_return;
        pagos_ = std::move(pagos);
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        // A failed load is logged and not raised, and the list stays as it was. An outdated
        // failure is logged too but does not end the newer load's loading state.
        registrarFalloPagos(u"Error al cargar pagos"_s, e);
        if (generacion != generacion_ || carga != carga_) co_return;
    }
    isLoading_ = false;
    emit changed();
}

QCoro::Task<> PagosHabitualesProvider::guardarPagoHabitual(PagoHabitual pago) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generacion = generacion_;
    try {
        const PagoHabitual guardado = co_await repository_.guardarPagoHabitual(std::move(pago));
        if (!*vivo || generacion != generacion_) co_return;
        auto it = std::find_if(pagos_.begin(), pagos_.end(), [&](const PagoHabitual& p) {
            return p.idPagoHabitual == guardado.idPagoHabitual;
        });
        if (it != pagos_.end()) {
            *it = guardado;
        } else {
            // A payment not yet listed is put in its place by date.
            pagos_.append(guardado);
            ordenarPorFecha(pagos_);
        }
        emit changed();
    } catch (const std::exception& e) {
        registrarFalloPagos(u"Error al guardar pago"_s, e);
        throw;
    }
}

QCoro::Task<> PagosHabitualesProvider::eliminarPagoHabitual(QString idPagoHabitual, QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repository_.eliminarPagoHabitual(idPagoHabitual, idNegocio);
        if (!*vivo) co_return;
        // An id that is no longer listed removes nothing, though changed() is still emitted.
        pagos_.removeIf([&](const PagoHabitual& p) { return p.idPagoHabitual == idPagoHabitual; });
        emit changed();
    } catch (const std::exception& e) {
        registrarFalloPagos(u"Error al eliminar pago"_s, e);
        throw;
    }
}

QCoro::Task<> PagosHabitualesProvider::toggleActivo(PagoHabitual pago) {
    const std::shared_ptr<bool> vivo = vivo_;
    // The new value comes from the caller's copy, not from the list, so two calls with the same
    // copy write the same state.
    const bool activo = !pago.activo;
    try {
        co_await repository_.cambiarEstadoActivo(pago.idPagoHabitual, activo, pago.idNegocio);
        if (!*vivo) co_return;
        for (PagoHabitual& p : pagos_) {
            if (p.idPagoHabitual != pago.idPagoHabitual) continue;
            p = p.copyWith({.activo = activo});
            emit changed();
            break;
        }
    } catch (const std::exception& e) {
        registrarFalloPagos(u"Error al alternar activo"_s, e);
        throw;
    }
}

QCoro::Task<> PagosHabitualesProvider::registrarPagoRealizado(PagosHabitualesRepository::PagoRealizado pago) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Read before pago is moved into the repository call, because both reloads below need it.
    const QString idNegocio = pago.pago.idNegocio;
    try {
        co_await repository_.registrarPagoRealizado(std::move(pago));
    } catch (const std::exception& e) {
        // co_await is not allowed in a catch block, so the reload below is started without waiting
        // for it, and cargarPagos handles its own failures.
        registrarFalloPagos(u"Error en registrarPagoRealizado"_s, e);
        // Refused because another device settled it: the list shows the new date.
        if (*vivo) (void)cargarPagos(idNegocio);
        throw;
    }
    // Awaited, so the caller resumes when this reload has ended.
    if (*vivo) co_await cargarPagos(idNegocio);
}

// Moving generacion_ on makes loads and saves still in flight drop their results. The filters and
// the search text are kept.
void PagosHabitualesProvider::limpiar() {
    ++generacion_;
    pagos_.clear();
    idNegocio_.clear();
    isLoading_ = false;
    emit changed();
}
