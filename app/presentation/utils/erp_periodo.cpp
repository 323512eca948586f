/*
 * Keeps a reference date or a custom range, moves it forward no further than the caller's now, and
 * turns it into a window. calcularTotalesPeriodo takes that window, finds its movements through
 * the index when it belongs to the same list or by a scan otherwise, filters them by group and
 * adds them up in whole centavos from the reduced ledger. filtroTodos overrides the window in
 * totals and labels, while ventana() does not look at it; the steps and the other setters clear
 * it.
 */
#include "presentation/utils/erp_periodo.h"

#include "presentation/utils/erp_indice_fechas.h"
#include "presentation/utils/erp_libro_resumido.h"

#include <cmath>
#include <vector>

#include "core/theme/app_locale.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kDiaMs = 24LL * 60 * 60 * 1000;

QDateTime inicioDe(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
// The last millisecond of the day, because the window includes its end; midnight of the next day
// would let in a movement of that day.
QDateTime finDe(const QDate& d) { return QDateTime(d, QTime(23, 59, 59, 999)); }
QDate primeroDelMes(const QDate& d) { return QDate(d.year(), d.month(), 1); }
QDate ultimoDelMes(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

QString fmt(const QDateTime& t, const QString& patron) { return AppLocale::locale().toString(t.date(), patron); }

}  // namespace

ErpPeriodo::ErpPeriodo(QDateTime referencia) : fechaReferencia(std::move(referencia)) {}

// Qt numbers Monday as 1, so a Wednesday (3) goes back 2 days. The time is not set to midnight;
// callers here use just the date of the result.
QDateTime ErpPeriodo::lunesDe(const QDateTime& t) { return t.addMSecs(-(t.date().dayOfWeek() - 1) * kDiaMs); }

int ErpPeriodo::numeroSemana(const QDate& d) {
    // Thursday 1 January gives (1 - 4 + 10) / 7 = 1. An invalid date counts as day 1 with weekday
    // 0, which gives floor(11 / 7) = 1.
    const int dia = d.isValid() ? d.dayOfYear() : 1;
    return int(std::floor((dia - d.dayOfWeek() + 10) / 7.0));
}

QString ErpPeriodo::mesConMayuscula(const QDate& d) {
    QString s = AppLocale::locale().toString(d, u"MMMM yyyy"_s);
    // The check matters for a text that comes back empty, which has no first letter to change.
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

void ErpPeriodo::setFiltroPeriodo(ErpPeriodoFiltro f) {
    filtro = f;
    filtroTodos = false;
}

void ErpPeriodo::setFechaReferencia(const QDateTime& fecha, const QDateTime& ahora) {
    fechaReferencia = fecha > ahora ? ahora : fecha;
    filtroTodos = false;
}

void ErpPeriodo::setPeriodoPersonalizado(const QDateTime& inicio, QDateTime fin, const QDateTime& ahora) {
    // The end is capped before the start is compared with it, so a start in the future also falls
    // back to now and the range never runs backwards.
    if (fin > ahora) fin = ahora;
    filtro = ErpPeriodoFiltro::periodo;
    fechaInicio = inicio > fin ? fin : inicio;
    fechaFin = fin;
    filtroTodos = false;
}

bool ErpPeriodo::puedeAvanzar(const QDateTime& ahora) const {
    if (filtroTodos) return false;
    const QDate r = fechaReferencia.date();
    const QDate hoy = ahora.date();
    switch (filtro) {
    case ErpPeriodoFiltro::dia: return r < hoy;
    // Mondays are compared rather than the dates: a reference on Tuesday with now on Friday of the
    // same week cannot advance, although its date is earlier.
    case ErpPeriodoFiltro::semana: return lunesDe(fechaReferencia).date() < lunesDe(ahora).date();
    case ErpPeriodoFiltro::mes: return r.year() < hoy.year() || (r.year() == hoy.year() && r.month() < hoy.month());
    case ErpPeriodoFiltro::anio: return r.year() < hoy.year();
    case ErpPeriodoFiltro::periodo:
        if (!fechaInicio || !fechaFin) return false;
        return *fechaFin < finDe(hoy);
    }
    return false;
}

bool ErpPeriodo::avanzar(const QDateTime& ahora) {
    if (!puedeAvanzar(ahora)) return false;
    filtroTodos = false;
    const QDate r = fechaReferencia.date();
    auto tope = [&](QDateTime t) { return t > ahora ? ahora : t; };
    switch (filtro) {
    case ErpPeriodoFiltro::dia: fechaReferencia = tope(fechaReferencia.addMSecs(kDiaMs)); break;
    case ErpPeriodoFiltro::semana: fechaReferencia = tope(fechaReferencia.addMSecs(7 * kDiaMs)); break;
    // Month and year steps land on the first day of the new unit, so 31 January goes to 1 February
    // and no day number has to fit a shorter month.
    case ErpPeriodoFiltro::mes: fechaReferencia = tope(inicioDe(primeroDelMes(r).addMonths(1))); break;
    case ErpPeriodoFiltro::anio: fechaReferencia = tope(inicioDe(QDate(r.year() + 1, 1, 1))); break;
    case ErpPeriodoFiltro::periodo: {
        // puedeAvanzar has already required both ends, so reading them here is valid. The range
        // moves by its own length, which makes the old end the new start.
        const qint64 d = fechaInicio->msecsTo(*fechaFin);
        QDateTime inicio = fechaInicio->addMSecs(d);
        QDateTime fin = fechaFin->addMSecs(d);
        // Past now, both ends go back by the same excess, so the length stays. A range of 1 to 11
        // May steps to 11 to 21 May; with now at 15 May the excess is 6 days and it becomes 5 to
        // 15 May. The start is corrected first because it needs the uncapped end.
        if (fin > ahora) {
            inicio = inicio.addMSecs(-ahora.msecsTo(fin));
            fin = ahora;
        }
        fechaInicio = inicio;
        fechaFin = fin;
        break;
    }
    }
    return true;
}

// Steps back with no lower limit and needs no now. The whole-history view is left even when a
// custom range lacks an end and nothing else moves.
void ErpPeriodo::retroceder() {
    filtroTodos = false;
    const QDate r = fechaReferencia.date();
    switch (filtro) {
    case ErpPeriodoFiltro::dia: fechaReferencia = fechaReferencia.addMSecs(-kDiaMs); break;
    case ErpPeriodoFiltro::semana: fechaReferencia = fechaReferencia.addMSecs(-7 * kDiaMs); break;
    case ErpPeriodoFiltro::mes: fechaReferencia = inicioDe(primeroDelMes(r).addMonths(-1)); break;
    case ErpPeriodoFiltro::anio: fechaReferencia = inicioDe(QDate(r.year() - 1, 1, 1)); break;
    case ErpPeriodoFiltro::periodo:
        if (fechaInicio && fechaFin) {
            const qint64 d = fechaInicio->msecsTo(*fechaFin);
            fechaInicio = fechaInicio->addMSecs(-d);
            fechaFin = fechaFin->addMSecs(-d);
        }
        break;
    }
}

ErpVentana ErpPeriodo::ventana() const {
    const QDate r = fechaReferencia.date();
    switch (filtro) {
    case ErpPeriodoFiltro::dia: return {inicioDe(r), finDe(r)};
    case ErpPeriodoFiltro::semana: {
        const QDateTime lunes = lunesDe(fechaReferencia);
        // Monday plus 6 days is Sunday; both are then widened to the edges of their days.
        return {inicioDe(lunes.date()), finDe(lunes.addMSecs(6 * kDiaMs).date())};
    }
    case ErpPeriodoFiltro::mes: return {inicioDe(primeroDelMes(r)), finDe(ultimoDelMes(r))};
    case ErpPeriodoFiltro::anio: return {inicioDe(QDate(r.year(), 1, 1)), finDe(QDate(r.year(), 12, 31))};
    case ErpPeriodoFiltro::periodo:
        // A missing end falls back to the edge of the reference month. A custom start keeps its
        // time, while the end is stretched to the close of its day, so one at 14:00 still takes in
        // that evening.
        return {fechaInicio ? *fechaInicio : inicioDe(primeroDelMes(r)),
                fechaFin ? finDe(fechaFin->date()) : finDe(ultimoDelMes(r))};
    }
    return {};
}

QString ErpPeriodo::etiqueta(const QDateTime& ahora) const {
    if (filtroTodos) return u"Histórico Completo"_s;
    const QDateTime& r = fechaReferencia;
    switch (filtro) {
    case ErpPeriodoFiltro::dia:
        if (r.date() == ahora.date()) return u"Hoy ("_s + fmt(r, u"d MMM"_s) + u")"_s;
        if (r.date() == ahora.addMSecs(-kDiaMs).date()) return u"Ayer ("_s + fmt(r, u"d MMM"_s) + u")"_s;
        return fmt(r, u"ddd, d MMM yyyy"_s);
    case ErpPeriodoFiltro::semana: {
        const QDateTime lunes = lunesDe(r);
        // The first call fills %1, and the second then fills %2 and %3 together, so the order of
        // the calls decides which text goes where.
        return u"Semana %1 (%2 - %3)"_s.arg(numeroSemana(r.date()))
            .arg(fmt(lunes, u"d MMM"_s), fmt(lunes.addMSecs(6 * kDiaMs), u"d MMM"_s));
    }
    case ErpPeriodoFiltro::mes: return mesConMayuscula(r.date());
    case ErpPeriodoFiltro::anio: return QString::number(r.date().year());
    case ErpPeriodoFiltro::periodo:
        if (!fechaInicio || !fechaFin) return u"Período Personalizado"_s;
        return fmt(*fechaInicio, u"d MMM yyyy"_s) + u" - "_s + fmt(*fechaFin, u"d MMM yyyy"_s);
    }
    return {};
}

QHash<QString, QString> padresDeCategorias(const QList<ErpCategoria>& categorias) {
    QHash<QString, QString> padres;
    padres.reserve(categorias.size());
    // The first entry of a repeated id wins; a plain insert would let the last one overwrite it.
    // An empty parent stands for a top-level category.
    for (const ErpCategoria& c : categorias)
        if (!padres.contains(c.idCategoriaErp))
            padres.insert(c.idCategoriaErp, c.idCategoriaPadre.value_or(QString()));
    return padres;
}

QString resolverCategoriaPrincipal(const std::optional<QString>& idCategoria,
                                   const QHash<QString, QString>& padrePorCategoria) {
    if (!idCategoria || idCategoria->isEmpty()) return u"sin_categoria"_s;
    // An id absent from the map also yields an empty parent, so an unknown category stands for
    // itself, like a top-level one.
    const QString padre = padrePorCategoria.value(*idCategoria);
    return padre.isEmpty() ? *idCategoria : padre;
}

const QList<ErpTransaccion>& ErpTotalesPeriodo::lista(const QList<qsizetype>& posiciones,
                                                     std::optional<QList<ErpTransaccion>>& hecha) const {
    // The list is kept after the first call and later changes to the positions are not picked up,
    // so they must be complete before a screen asks.
    if (!hecha) {
        QList<ErpTransaccion> out;
        out.reserve(posiciones.size());
        for (const qsizetype i : posiciones) out.append(movimientos[i]);
        hecha = std::move(out);
    }
    return *hecha;
}

ErpTotalesPeriodo calcularTotalesPeriodo(const QList<ErpTransaccion>& transacciones, const ErpPeriodo& periodo,
                                         const std::optional<QString>& idGrupo, const QList<ErpCategoria>& categorias,
                                         const ErpIndiceFechas* indice, const ErpLibroResumido* libro) {
    ErpTotalesPeriodo t;
    const ErpVentana v = periodo.ventana();
    std::optional<ErpLibroResumido> propio;
    // A missing ledger, or one made from other lists, is replaced by one built here. propio lives
    // until the function returns, which keeps the pointer valid.
    if (!libro || !libro->resume(transacciones, categorias)) libro = &propio.emplace(transacciones, categorias);
    const ErpLibroResumido& r = *libro;
    const bool conGrupo = idGrupo.has_value();
    // A group no movement names becomes -2, not the -1 of a movement without a group; otherwise an
    // unknown group would match every movement that has none.
    const qint32 grupo = conGrupo ? r.grupo(*idGrupo) : ErpLibroResumido::kNinguno;
    auto enGrupo = [&](const ErpLibroResumido::Movimiento& m) {
        if (!conGrupo || m.grupo == grupo) return true;
        if (!m.prorrateo) return false;
        for (qint32 p = m.reparto; p < m.reparto + m.partes; ++p)
            if (r.parte(p).grupo == grupo) return true;
        return false;
    };
    // With 600 and 400 split between two groups, selecting the second counts 40000 centavos. A
    // split whose own group is the selected one but which has no share for it is listed and counts
    // 0.
    auto parte = [&](const ErpLibroResumido::Movimiento& m) -> qint64 {
        if (!conGrupo || !m.prorrateo) return m.centavos;
        for (qint32 p = m.reparto; p < m.reparto + m.partes; ++p)
            if (r.parte(p).grupo == grupo) return r.parte(p).centavos;
        return 0;
    };
    const qsizetype claves = r.claves().size();
    // Per principal category: its place in the list (-1: not met yet) and its sum.
    std::vector<qsizetype> lugarG(static_cast<size_t>(claves), -1), lugarI(static_cast<size_t>(claves), -1);
    std::vector<qint64> sumasG(static_cast<size_t>(claves), 0), sumasI(static_cast<size_t>(claves), 0);
    auto sumar = [&](ErpMontosPorCategoria& lista, std::vector<qsizetype>& lugar, std::vector<qint64>& sumas, qint32 clave,
                     qint64 c) {
        // The first movement of a category fixes its place in the list with a provisional 0.0;
        // cerrar writes the real sum once all are added.
        if (lugar[static_cast<size_t>(clave)] < 0) {
            lugar[static_cast<size_t>(clave)] = lista.size();
            lista.append({r.claves()[clave], 0.0});
        }
        // Whole centavos add without drift: 0.10 and 0.20 are 10 + 20 = 30, divided by 100 just
        // once at the end.
        sumas[static_cast<size_t>(clave)] += c;
    };
    auto cerrar = [&](ErpMontosPorCategoria& lista, const std::vector<qsizetype>& lugar, const std::vector<qint64>& sumas) {
        for (size_t k = 0; k < lugar.size(); ++k)
            if (lugar[k] >= 0) lista[lugar[k]].second = double(sumas[k]) / 100.0;
    };
    qint64 ingresos = 0, gastos = 0;
    t.movimientos = transacciones;
    // Positions from an index of another list would point at the wrong movements, hence the check.
    // The whole history skips the search, as the index leaves out movements without a valid date.
    const bool buscar = !periodo.filtroTodos && indice && indice->indexa(transacciones);
    const QList<qsizetype> enVentana = buscar ? indice->enVentana(v) : QList<qsizetype>();
    const qsizetype n = buscar ? enVentana.size() : transacciones.size();
    t.filtradas.reserve(n);
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype i = buscar ? enVentana[k] : k;
        // Indexed positions are already inside the window and in list order, so just the scan has
        // to test dates.
        if (!buscar && !periodo.filtroTodos && !v.contiene(transacciones[i].fecha)) continue;
        const ErpLibroResumido::Movimiento& m = r[i];
        if (!enGrupo(m)) continue;
        t.filtradas.append(i);
        if (m.tipo == ErpLibroResumido::Tipo::ingreso) {
            t.ingresos.append(i);
            ingresos += m.centavos;
            sumar(t.porCategoriaIngresos, lugarI, sumasI, m.clave, m.centavos);
        } else if (m.tipo == ErpLibroResumido::Tipo::gasto) {
            t.gastos.append(i);
            const qint64 c = parte(m);
            gastos += c;
            sumar(t.porCategoriaGastos, lugarG, sumasG, m.clave, c);
        }
    }
    cerrar(t.porCategoriaIngresos, lugarI, sumasI);
    cerrar(t.porCategoriaGastos, lugarG, sumasG);
    t.totalIngresos = double(ingresos) / 100.0;
    t.totalGastos = double(gastos) / 100.0;
    // Subtracts the centavos, not the two rounded doubles, so no binary noise enters.
    t.balanceNeto = double(ingresos - gastos) / 100.0;
    return t;
}
