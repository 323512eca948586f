#include "presentation/utils/erp_indice_fechas.h"

#include <algorithm>

#include "presentation/utils/erp_periodo.h"

ErpIndiceFechas::ErpIndiceFechas(const QList<ErpTransaccion>& transacciones) : lista_(transacciones) {
    porInstante_.reserve(static_cast<size_t>(transacciones.size()));
    for (qsizetype i = 0; i < transacciones.size(); ++i) {
        const QDateTime& f = transacciones[i].fecha;
        if (f.isValid()) porInstante_.emplace_back(f.toMSecsSinceEpoch(), i);
    }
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
    const auto b = std::upper_bound(a, porInstante_.end(), hasta, mayor);
    out.reserve(b - a);
    for (auto it = a; it != b; ++it) out.append(it->second);
    std::sort(out.begin(), out.end());
    return out;
}
