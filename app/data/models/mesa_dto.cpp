#include "data/models/mesa_dto.h"

#include "data/models/row_reader.h"

MesaDto MesaDto::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("Mesa"));
    MesaDto d;
    // The argument of value_or is evaluated either way, so both columns are read even when id_mesa
    // has a value. The name below works alike.
    d.id = r.optString(QStringLiteral("id_mesa")).value_or(r.string(QStringLiteral("id")));
    d.nombre = r.optString(QStringLiteral("nombre_mesa")).value_or(r.string(QStringLiteral("nombre")));
    d.idArea = r.optString(QStringLiteral("id_area"));
    d.posX = r.number(QStringLiteral("pos_x"), 0);
    d.posY = r.number(QStringLiteral("pos_y"), 0);
    // These fallbacks repeat the member initializers in the header; change both together.
    d.ancho = r.number(QStringLiteral("ancho"), 200);
    d.alto = r.number(QStringLiteral("alto"), 200);
    d.estatus = r.string(QStringLiteral("estatus"), QStringLiteral("libre"));
    d.forma = r.string(QStringLiteral("forma"), QStringLiteral("cuadrada"));
    d.activa = r.boolean(QStringLiteral("activa"), true);
    return d;
}

MesaDto MesaDto::fromDomain(const Mesa& m) {
    MesaDto d;
    d.id = m.id;
    d.nombre = m.nombre;
    d.idArea = m.idArea;
    d.posX = m.posX;
    d.posY = m.posY;
    d.ancho = m.ancho;
    d.alto = m.alto;
    d.estatus = m.estatus.toDb();
    d.forma = m.forma.toDb();
    d.activa = m.activa;
    return d;
}

Mesa MesaDto::toDomain() const {
    Mesa m;
    m.id = id;
    m.nombre = nombre;
    m.idArea = idArea;
    m.posX = posX;
    m.posY = posY;
    m.ancho = ancho;
    m.alto = alto;
    // The stored texts are interpreted here, not in fromJson, which accepts whatever text the row
    // holds.
    m.estatus = MesaEstatus::fromDb(estatus);
    m.forma = MesaForma::fromDb(forma);
    m.activa = activa;
    return m;
}

QJsonObject MesaDto::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id_mesa"), id);
    o.insert(QStringLiteral("nombre_mesa"), nombre);
    // A table without an area leaves the key out instead of writing null.
    if (idArea) o.insert(QStringLiteral("id_area"), *idArea);
    o.insert(QStringLiteral("pos_x"), posX);
    o.insert(QStringLiteral("pos_y"), posY);
    o.insert(QStringLiteral("ancho"), ancho);
    o.insert(QStringLiteral("alto"), alto);
    o.insert(QStringLiteral("estatus"), estatus);
    o.insert(QStringLiteral("forma"), forma);
    o.insert(QStringLiteral("activa"), activa);
    return o;
}
