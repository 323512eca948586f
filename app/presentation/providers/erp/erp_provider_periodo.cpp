// ErpProvider's period window: the steps write the held fields through ErpPeriodo.
#include "core/utils/clock.h"
#include "presentation/providers/erp/erp_provider.h"

// Rebuilds the period value from the five held fields; aplicarPeriodo writes the same five back. A
// field added to one has to be added to the other, or the next step loses it.
ErpPeriodo ErpProvider::periodo() const {
    ErpPeriodo p(state_.fechaReferencia);
    p.filtro = state_.filtroPeriodo;
    p.filtroTodos = state_.filtroTodos;
    p.fechaInicio = state_.fechaInicio;
    p.fechaFin = state_.fechaFin;
    return p;
}

// Changes a copy of the whole state, so groups, movements and the group context pass through
// untouched and setState receives the five period fields in one change.
void ErpProvider::aplicarPeriodo(const ErpPeriodo& p) {
    ErpState s = state_;
    s.filtroPeriodo = p.filtro;
    s.fechaReferencia = p.fechaReferencia;
    s.filtroTodos = p.filtroTodos;
    s.fechaInicio = p.fechaInicio;
    s.fechaFin = p.fechaFin;
    setState(std::move(s));
}

void ErpProvider::setFiltroPeriodo(ErpPeriodoFiltro filtro) {
    ErpPeriodo p = periodo();
    p.setFiltroPeriodo(filtro);
    aplicarPeriodo(p);
}

void ErpProvider::setFechaReferencia(QDateTime fecha) {
    ErpPeriodo p = periodo();
    p.setFechaReferencia(fecha, Clock::now());
    aplicarPeriodo(p);
}

void ErpProvider::setPeriodoPersonalizado(QDateTime inicio, QDateTime fin) {
    ErpPeriodo p = periodo();
    p.setPeriodoPersonalizado(inicio, std::move(fin), Clock::now());
    aplicarPeriodo(p);
}

void ErpProvider::setFiltroTodos() {
    ErpPeriodo p = periodo();
    p.setFiltroTodos();
    aplicarPeriodo(p);
}

void ErpProvider::avanzarPeriodo() {
    ErpPeriodo p = periodo();
    if (p.avanzar(Clock::now())) aplicarPeriodo(p);
}

// Unlike avanzarPeriodo, this takes no clock reading and has no refusal: the result is applied
// each time.
void ErpProvider::retrocederPeriodo() {
    ErpPeriodo p = periodo();
    p.retroceder();
    aplicarPeriodo(p);
}

bool ErpProvider::puedeAvanzarPeriodo() const { return periodo().puedeAvanzar(Clock::now()); }

QString ErpProvider::etiquetaRangoActivo() const { return periodo().etiqueta(Clock::now()); }

// Rebuilding replaces the held object, so a reference taken from an earlier call must not be kept
// across a change of the movements.
const ErpIndiceFechas& ErpProvider::indice() const {
    if (!indice_ || !indice_->indexa(state_.transacciones)) indice_.emplace(state_.transacciones);
    return *indice_;
}

const ErpLibroResumido& ErpProvider::libro() const {
    if (!libro_ || !libro_->resume(state_.transacciones, state_.categorias))
        libro_.emplace(state_.transacciones, state_.categorias);
    return *libro_;
}

// With filtroTodos the positions are simply 0 to size - 1 (three movements give 0, 1, 2), so the
// date index is neither consulted nor built.
QList<qsizetype> ErpProvider::posicionesEnVentana() const {
    QList<qsizetype> out;
    if (state_.filtroTodos) {
        out.reserve(state_.transacciones.size());
        for (qsizetype i = 0; i < state_.transacciones.size(); ++i) out.append(i);
        return out;
    }
    return indice().enVentana(periodo().ventana());
}

const ErpTotalesPeriodo& ErpProvider::totalesPeriodo() const {
    // The window does not depend on the clock: a state change is the only reason to walk again.
    if (totales_) return *totales_;
    // Filled only while totales_ is empty, so whatever changes the movements, categories, group or
    // period has to empty it, or the old sums stay.
    totales_ = calcularTotalesPeriodo(state_.transacciones, periodo(), state_.idGrupoSeleccionado, state_.categorias,
                                      &indice(), &libro());
    return *totales_;
}
