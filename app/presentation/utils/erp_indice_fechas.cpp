/*
 * Sorts pairs of epoch milliseconds and list position once, then answers each window with two
 * binary searches over them. The constructor fills porInstante_ and enVentana only reads it;
 * lista_ holds on to the indexed data, so the positions keep their meaning.
 */
#include "presentation/utils/erp_indice_fechas.h"

#include <algorithm>
#include <bit>

#include "presentation/utils/erp_periodo.h"

ErpIndiceFechas::ErpIndiceFechas(const QList<ErpTransaccion>& transacciones) : lista_(transacciones) {
    porInstante_.reserve(static_cast<size_t>(transacciones.size()));
    for (qsizetype i = 0; i < transacciones.size(); ++i) {
        const QDateTime& f = transacciones[i].fecha;
        if (f.isValid()) porInstante_.emplace_back(f.toMSecsSinceEpoch(), i);
    }
    // Pairs order by instant first, which lets the searches compare the instant alone.
    std::sort(porInstante_.begin(), porInstante_.end());
}

QList<qsizetype> ErpIndiceFechas::enVentana(const ErpVentana& ventana) const {
    QList<qsizetype> out;
    if (!ventana.inicio.isValid() || !ventana.fin.isValid()) return out;
    const qint64 desde = ventana.inicio.toMSecsSinceEpoch();
    const qint64 hasta = ventana.fin.toMSecsSinceEpoch();
    if (hasta < desde) return out;
    const auto menor = [](const std::pair<qint64, qsizetype>& e, qint64 t) { return e.first < t; };
    const auto mayor = [](qint64 t, const std::pair<qint64, qsizetype>& e) { return t < e.first; };
    const auto a = std::lower_bound(porInstante_.begin(), porInstante_.end(), desde, menor);
    // upper_bound keeps movements exactly at the end instant, so both ends count.
    const auto b = std::upper_bound(a, porInstante_.end(), hasta, mayor);
    // Back into list order through a mark per position: no sort of a year of positions.
    std::vector<quint64> marcas(static_cast<size_t>(lista_.size() + 63) / 64, 0);
    for (auto it = a; it != b; ++it) marcas[static_cast<size_t>(it->second) / 64] |= quint64(1) << (it->second % 64);
    out.reserve(b - a);
    for (size_t w = 0; w < marcas.size(); ++w) {
        // Takes the lowest set bit, then clears it: position 70 is bit 6 of word 1 and comes back
        // as 64 + 6.
        for (quint64 m = marcas[w]; m != 0; m &= m - 1) out.append(qsizetype(w * 64) + std::countr_zero(m));
    }
    return out;
}
