/*
 * Turns each transaction into a small record whose texts become numbers and whose amounts become
 * whole centavos. The shares of the split movements lie one after another in partes_, and each
 * record holds the start and length of its own run. Records follow the list's order, so a ledger
 * position finds its record directly.
 */
#include "presentation/utils/erp_libro_resumido.h"

#include <cmath>

#include "presentation/utils/erp_periodo.h"

using namespace Qt::StringLiterals;

namespace {

// The map's size is the next free number, so numbers run from 0 without gaps.
qint32 numero(QHash<QString, qint32>& numeros, const QString& texto) {
    const auto it = numeros.constFind(texto);
    if (it != numeros.cend()) return *it;
    const qint32 n = static_cast<qint32>(numeros.size());
    numeros.insert(texto, n);
    return n;
}

}  // namespace

ErpLibroResumido::ErpLibroResumido(const QList<ErpTransaccion>& transacciones, const QList<ErpCategoria>& categorias)
    : transacciones_(transacciones), categorias_(categorias) {
    const QHash<QString, QString> padres = padresDeCategorias(categorias);
    QHash<QString, qint32> claves;
    movimientos_.reserve(static_cast<size_t>(transacciones.size()));
    for (const ErpTransaccion& m : transacciones) {
        Movimiento r;
        // Rounds instead of truncating: 19.99 * 100.0 falls just under 1999.
        r.centavos = std::llround(m.monto * 100.0);
        r.tipo = m.esIngreso() ? Tipo::ingreso : m.esGasto() ? Tipo::gasto : Tipo::otro;
        r.clave = numero(claves, resolverCategoriaPrincipal(m.idCategoriaErp, padres));
        if (m.idGrupo) r.grupo = numero(grupos_, *m.idGrupo);
        if (m.tipoAsignacion == u"prorrateo"_s) {
            r.prorrateo = true;
            r.reparto = static_cast<qint32>(partes_.size());
            r.partes = static_cast<qint32>(m.distribucionProrrateo.size());
            for (const ProrrateoItem& p : m.distribucionProrrateo)
                partes_.push_back({numero(grupos_, p.idGrupo), std::llround(p.monto * 100.0)});
        }
        movimientos_.push_back(r);
    }
    claves_.resize(claves.size());
    for (auto it = claves.cbegin(); it != claves.cend(); ++it) claves_[*it] = it.key();
}
