/*
 * Splits one list of tickets into what the kitchen and packing stations show, active and finished.
 * calcular() runs a single pass: it drops tickets scheduled after today, narrows the rest to a
 * cook's lines when a filter applies, then files each survivor by its state. Input order is kept
 * throughout, so the history trimming relies on the oldest ticket coming first.
 */
#include "presentation/screens/kds/kds_seleccion.h"

#include <QtCore/QJsonArray>
#include <QtCore/QSet>

#include <algorithm>

namespace {

QSet<QString> ids(const QJsonObject& filtro, const char* clave) {
    QSet<QString> out;
    for (const QJsonValue& v : filtro.value(QLatin1String(clave)).toArray()) out.insert(v.toString());
    return out;
}

// Keeps the tail, the newest entries: of 8 finished tickets, mid(3) leaves the last 5.
QList<TicketKds> ultimos(QList<TicketKds> l) {
    if (l.size() > KdsSeleccion::kHistorial) l = l.mid(l.size() - KdsSeleccion::kHistorial);
    return l;
}

}  // namespace

bool KdsSeleccion::visibleHoy(const TicketKds& t, const QDate& hoy) {
    return !t.agendadoPara || t.agendadoPara->date() <= hoy;
}

// A ticket with no lines counts as done, since all_of is true on an empty range.
bool KdsSeleccion::todoListo(const TicketKds& t) {
    return std::all_of(t.items.begin(), t.items.end(), [](const ItemKds& i) { return i.preparado; });
}

bool KdsSeleccion::esDeEmpaque(const TicketKds& t) {
    return t.tipoEntrega == TipoEntrega::llevar || t.tipoEntrega == TipoEntrega::domicilio;
}

std::optional<TicketKds> KdsSeleccion::filtrar(const TicketKds& t, const QJsonObject& filtro) {
    const QSet<QString> productos = ids(filtro, "productos");
    const QSet<QString> categorias = ids(filtro, "categorias");
    TicketKds copia = t;
    copia.items.clear();
    for (const ItemKds& i : t.items) {
        bool pasa = true;
        // A line without a product id passes whatever the filter says. Otherwise a non-empty
        // product list decides alone, and categories count only when it is empty.
        if (i.idProducto) {
            if (!productos.isEmpty()) pasa = productos.contains(*i.idProducto);
            else if (!categorias.isEmpty()) pasa = i.idCategoria && categorias.contains(*i.idCategoria);
        }
        if (pasa) copia.items.append(i);
    }
    if (copia.items.isEmpty()) return std::nullopt;
    return copia;
}

KdsSeleccion KdsSeleccion::calcular(const QList<TicketKds>& tickets, const QDate& hoy, bool esCocinero,
                                    const std::optional<QJsonObject>& filtro) {
    KdsSeleccion s;
    QList<TicketKds> hechosCocina, entregados;
    for (const TicketKds& original : tickets) {
        if (!visibleHoy(original, hoy)) continue;
        std::optional<TicketKds> t = original;
        // Readiness is judged below on the filtered copy, so a cook's ticket moves to history once
        // that cook's own lines are ready.
        if (esCocinero && filtro) t = filtrar(original, *filtro);
        if (!t) continue;
        (todoListo(*t) ? hechosCocina : s.activosCocina).append(*t);
        if (esDeEmpaque(*t)) (t->entregado ? entregados : s.activosEmpaque).append(*t);
    }
    s.historialCocina = ultimos(std::move(hechosCocina));
    s.historialEmpaque = ultimos(std::move(entregados));
    return s;
}

int KdsSeleccion::contarActivos(const QList<TicketKds>& tickets, KdsStation s) {
    return int(std::count_if(tickets.begin(), tickets.end(), [s](const TicketKds& t) {
        if (s == KdsStation::cocina)
            return std::any_of(t.items.begin(), t.items.end(), [](const ItemKds& i) { return !i.preparado; });
        return esDeEmpaque(t) && !t.entregado;
    }));
}
