/*
 * Adds group balances, reads the catalogue filter and makes patched copies of a group. Without a
 * filter the group covers the whole catalogue and lists no products.
 */
#include "domain/entities/grupo_negocio.h"

#include <cmath>

#include <QtCore/QJsonArray>

double GrupoNegocio::sumaBalances(const QList<GrupoNegocio>& grupos) {
    qint64 centavos = 0;
    // Rounding each balance before adding keeps binary fractions from piling up: 0.1 and 0.2 add
    // as 10 and 20, giving 0.3.
    for (const GrupoNegocio& g : grupos) centavos += std::llround(g.balance * 100.0);
    return double(centavos) / 100.0;
}

bool GrupoNegocio::todoElCatalogo() const {
    if (!filtroCatalogo) return true;
    const QJsonValue v = filtroCatalogo->value(QStringLiteral("todo_el_catalogo"));
    return !(v.isBool() && !v.toBool());
}

QStringList GrupoNegocio::productosAsociados() const {
    QStringList out;
    if (!filtroCatalogo) return out;
    for (const QJsonValue& v : filtroCatalogo->value(QStringLiteral("productos")).toArray()) {
        // Ids stored as JSON numbers are turned into text too.
        out << (v.isString() ? v.toString() : v.toVariant().toString());
    }
    return out;
}

GrupoNegocio GrupoNegocio::copyWith(const Patch& p) const {
    GrupoNegocio g = *this;
    if (p.idGrupo) g.idGrupo = *p.idGrupo;
    if (p.idNegocio) g.idNegocio = *p.idNegocio;
    if (p.nombre) g.nombre = *p.nombre;
    if (p.color) g.color = *p.color;
    if (p.icono) g.icono = *p.icono;
    if (p.orden) g.orden = *p.orden;
    if (p.balance) g.balance = *p.balance;
    if (p.activo) g.activo = *p.activo;
    if (p.filtroCatalogo) g.filtroCatalogo = *p.filtroCatalogo;
    return g;
}
