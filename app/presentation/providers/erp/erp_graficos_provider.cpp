/*
 * Derives the chart figures from a copy of the console's movements, its period filter and its
 * selected group. actualizarDesdeErp takes that copy and signals; the other methods compute afresh
 * from it on each call and store nothing. Amounts are added as whole cents and turned back into
 * pesos at the end. The copy does not follow the console by itself, so the figures stay as they
 * were until the next actualizarDesdeErp.
 */
#include "presentation/providers/erp/erp_graficos_provider.h"

#include <QtCore/QHash>
#include <QtCore/QMap>

#include <algorithm>
#include <cmath>

#include "core/theme/app_locale.h"
#include "presentation/providers/erp/erp_provider.h"

using namespace Qt::StringLiterals;

namespace {
// Rounding each amount to cents keeps binary fractions from piling up: 0.1 + 0.2 as doubles gives
// 0.30000000000000004, while 10 + 20 cents gives exactly 30.
qint64 aCentavos(double m) { return std::llround(m * 100.0); }
double aPesos(qint64 c) { return double(c) / 100.0; }
}  // namespace

void ErpGraficosProvider::actualizarDesdeErp(const ErpProvider& erp) {
    // These are positions in erp.transacciones(), valid only against that same list, so the
    // movements are copied out at once.
    const QList<qsizetype> ventana = erp.posicionesEnVentana();
    QList<ErpTransaccion> lista;
    lista.reserve(ventana.size());
    for (const qsizetype i : ventana) lista.append(erp.transacciones()[i]);
    transacciones_ = std::move(lista);
    filtro_ = erp.state().filtroPeriodo;
    idGrupo_ = erp.idGrupoSeleccionado();
    emit changed();
}

double ErpGraficosProvider::totalIngresos() const {
    qint64 c = 0;
    for (const ErpTransaccion& t : transacciones_)
        if (t.esIngreso() && delGrupo(t)) c += aCentavos(t.monto);
    return aPesos(c);
}

double ErpGraficosProvider::totalGastos() const {
    qint64 c = 0;
    for (const ErpTransaccion& t : transacciones_)
        if (t.esGasto() && delGrupo(t)) c += aCentavos(t.monto);
    return aPesos(c);
}

// Both totals go back to cents so that the subtraction is exact too.
double ErpGraficosProvider::balanceNeto() const { return aPesos(aCentavos(totalIngresos()) - aCentavos(totalGastos())); }

// A percentage of income: 200 in and 150 out gives 25, and 100 in and 150 out gives -50. Without
// income it is 0, which also avoids dividing by zero.
double ErpGraficosProvider::margenUtilidad() const {
    const double ingresos = totalIngresos();
    if (ingresos <= 0) return 0;
    return (ingresos - totalGastos()) / ingresos * 100;
}

QList<std::pair<QString, double>> ErpGraficosProvider::gastosPorMetodo() const {
    QList<std::pair<QString, qint64>> sumas;
    // Maps a method to its position in sumas. The list keeps the order of first occurrence, which
    // a QHash does not.
    QHash<QString, qsizetype> indice;
    for (const ErpTransaccion& t : transacciones_) {
        if (!t.esGasto() || !delGrupo(t)) continue;
        const QString metodo = t.metodoPago.isEmpty() ? u"efectivo"_s : t.metodoPago;
        auto it = indice.constFind(metodo);
        if (it == indice.cend()) {
            indice.insert(metodo, sumas.size());
            sumas.append({metodo, 0});
            it = indice.constFind(metodo);
        }
        sumas[*it].second += aCentavos(t.monto);
    }
    QList<std::pair<QString, double>> out;
    for (const auto& [m, c] : sumas) out.append({m, aPesos(c)});
    return out;
}

QList<std::pair<QString, ErpRendimientoGrupo>> ErpGraficosProvider::rendimientoPorGrupo() const {
    QList<std::pair<QString, std::pair<qint64, qint64>>> sumas;
    QHash<QString, qsizetype> indice;
    // delGrupo is not applied here, so the selected group does not narrow the comparison. The
    // entry is made before the kind is checked, so a group whose movements are neither income nor
    // expense is listed with 0 and 0.
    for (const ErpTransaccion& t : transacciones_) {
        const QString clave = t.idGrupo && !t.idGrupo->isEmpty() ? *t.idGrupo : u"sin_asignar"_s;
        auto it = indice.constFind(clave);
        if (it == indice.cend()) {
            indice.insert(clave, sumas.size());
            sumas.append({clave, {0, 0}});
            it = indice.constFind(clave);
        }
        if (t.esIngreso()) sumas[*it].second.first += aCentavos(t.monto);
        else if (t.esGasto()) sumas[*it].second.second += aCentavos(t.monto);
    }
    QList<std::pair<QString, ErpRendimientoGrupo>> out;
    for (const auto& [g, s] : sumas) out.append({g, {aPesos(s.first), aPesos(s.second)}});
    return out;
}

QList<ErpPuntoFlujo> ErpGraficosProvider::puntosFlujo() const {
    const bool porMes = filtro_ == ErpPeriodoFiltro::anio;
    QHash<qint64, qsizetype> indice;
    QList<ErpPuntoFlujo> puntos;
    QList<std::pair<qint64, qint64>> sumas;
    for (const ErpTransaccion& t : transacciones_) {
        if (!delGrupo(t)) continue;
        const QDate dia = t.fecha.date();
        // One key per bucket: March 2024 gives 202403 in the yearly view, and the other views use
        // the day number. The year is part of the key, so the same month of two years stays apart.
        const qint64 clave = porMes ? qint64(dia.year()) * 100 + dia.month() : dia.toJulianDay();
        auto it = indice.constFind(clave);
        if (it == indice.cend()) {
            indice.insert(clave, puntos.size());
            // A point carries the date of the first movement met in its bucket, which is also what
            // the final sort compares.
            puntos.append({t.fecha, AppLocale::locale().toString(t.fecha.date(), porMes ? u"MMM"_s : u"d MMM"_s), 0, 0});
            sumas.append({0, 0});
            it = indice.constFind(clave);
        }
        if (t.esIngreso()) sumas[*it].first += aCentavos(t.monto);
        else if (t.esGasto()) sumas[*it].second += aCentavos(t.monto);
    }
    // puntos and sumas run in parallel by position, so the sums must be copied over before the
    // sort moves the points.
    for (qsizetype i = 0; i < puntos.size(); ++i) {
        puntos[i].ingresos = aPesos(sumas[i].first);
        puntos[i].egresos = aPesos(sumas[i].second);
    }
    std::stable_sort(puntos.begin(), puntos.end(), [](const ErpPuntoFlujo& a, const ErpPuntoFlujo& b) { return a.fecha < b.fecha; });
    return puntos;
}
