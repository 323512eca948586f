#include "presentation/utils/erp_detalle_categoria.h"

#include <QtCore/QHash>

#include <cmath>

#include "core/theme/app_locale.h"
#include "presentation/providers/erp/erp_provider.h"

using namespace Qt::StringLiterals;

namespace ErpDetalleCategoria {

QString montoBuscable(double monto) {
    QString s = QString::number(monto, 'g', 15);
    if (!s.contains(u'.') && !s.contains(u'e')) s += u".0"_s;
    return s;
}

QList<ErpTransaccion> filtrar(const ErpProvider& erp, const QString& idCategoria,
                              const std::optional<QString>& idSubcategoria, const QString& busqueda) {
    const QString texto = busqueda.trimmed().toLower();
    QList<ErpTransaccion> out;
    for (const ErpTransaccion& t : erp.transaccionesFiltradas()) {
        if (!t.idCategoriaErp) continue;
        if (erp.resolverCategoriaPrincipalId(t.idCategoriaErp) != idCategoria && *t.idCategoriaErp != idCategoria) continue;
        if (idSubcategoria && t.idSubcategoriaErp != idSubcategoria && t.idCategoriaErp != idSubcategoria) continue;
        if (!texto.isEmpty() && !t.descripcion.value_or(QString()).toLower().contains(texto) &&
            !t.etiquetas.join(u' ').toLower().contains(texto) && !montoBuscable(t.monto).contains(texto))
            continue;
        out.append(t);
    }
    return out;
}

QList<std::pair<QString, QList<ErpTransaccion>>> agruparPorFecha(const QList<ErpTransaccion>& movimientos) {
    QList<std::pair<QString, QList<ErpTransaccion>>> secciones;
    QHash<QString, qsizetype> indice;
    for (const ErpTransaccion& t : movimientos) {
        const QString clave = AppLocale::locale().toString(t.fecha.date(), u"d 'de' MMMM 'de' yyyy (ddd)"_s);
        auto it = indice.constFind(clave);
        if (it == indice.cend()) {
            indice.insert(clave, secciones.size());
            secciones.append({clave, {}});
            it = indice.constFind(clave);
        }
        secciones[*it].second.append(t);
    }
    return secciones;
}

QString totalTitulo(const QList<ErpTransaccion>& movimientos) {
    qint64 c = 0;
    for (const ErpTransaccion& t : movimientos) c += std::llround(t.monto * 100.0);
    const qint64 pesos = std::llround(double(c) / 100.0);
    QString s = QString::number(std::llabs(pesos));
    for (qsizetype i = s.size() - 3; i > 0; i -= 3) s.insert(i, u',');
    return (pesos < 0 ? u"-$"_s : u"$"_s) + s + (c == 0 ? u" "_s : u" MXN"_s);
}

}  // namespace ErpDetalleCategoria
