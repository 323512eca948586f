// Finance records <-> finance entities. Every field is kept, so a record
// served from the cache and saved again erases nothing in the back end.

#include "data/models/local/cache_serializer.h"
#include "data/models/local/erp_categoria_cache.h"
#include "data/models/local/erp_transaccion_cache.h"
#include "data/models/local/grupo_negocio_cache.h"
#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"
#include "domain/entities/grupo_negocio.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <limits>
#include <optional>

namespace {

// A split that does not read gives an empty split; the movement still reads.
QList<ProrrateoItem> repartoDe(const QString& json) {
    if (json.isEmpty()) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray()) return {};
    QList<ProrrateoItem> split;
    for (const QJsonValue& v : doc.array()) {
        if (!v.isObject()) return {};
        try {
            split.append(ProrrateoItem::fromMap(v.toObject()));
        } catch (const std::exception&) {
            return {};
        }
    }
    return split;
}

}  // namespace

GrupoNegocioCache GrupoNegocioCache::fromEntity(const GrupoNegocio& e) {
    GrupoNegocioCache r;
    r.idGrupo = e.idGrupo;
    r.idNegocio = e.idNegocio;
    r.nombre = e.nombre;
    r.color = e.color;
    r.icono = e.icono;
    r.orden = e.orden;
    r.balance = e.balance;
    r.activo = e.activo;
    if (e.filtroCatalogo) {
        r.filtroCatalogoJson = QString::fromUtf8(QJsonDocument(*e.filtroCatalogo).toJson(QJsonDocument::Compact));
    }
    r.creadoEn = e.creadoEn;
    r.actualizadoEn = e.actualizadoEn;
    return r;
}

GrupoNegocio GrupoNegocioCache::toEntity() const {
    GrupoNegocio e;
    e.idGrupo = idGrupo;
    e.idNegocio = idNegocio;
    e.nombre = nombre;
    e.color = color;
    e.icono = icono;
    e.orden = static_cast<int>(orden);
    e.balance = balance;
    e.activo = activo;
    if (filtroCatalogoJson) {
        const QJsonDocument doc = QJsonDocument::fromJson(filtroCatalogoJson->toUtf8());
        if (doc.isObject()) e.filtroCatalogo = doc.object();
    }
    e.creadoEn = creadoEn;
    e.actualizadoEn = actualizadoEn;
    return e;
}

ErpCategoriaCache ErpCategoriaCache::fromEntity(const ErpCategoria& e) {
    ErpCategoriaCache r;
    r.idCategoriaErp = e.idCategoriaErp;
    r.idNegocio = e.idNegocio;
    r.idCategoriaPadre = e.idCategoriaPadre;
    r.idProveedor = e.idProveedor;
    r.idEmpleado = e.idEmpleado;
    r.esSistema = e.esSistema;
    r.idGrupo = e.idGrupo;
    r.nombre = e.nombre;
    r.tipo = e.tipo;
    r.icono = e.icono;
    r.color = e.color;
    r.presupuestoMensual = e.presupuestoMensual;
    r.orden = e.orden;
    r.activo = e.activo;
    r.creadoEn = e.creadoEn;
    r.actualizadoEn = e.actualizadoEn;
    return r;
}

ErpCategoria ErpCategoriaCache::toEntity() const {
    ErpCategoria e;
    e.idCategoriaErp = idCategoriaErp;
    e.idNegocio = idNegocio;
    e.idCategoriaPadre = idCategoriaPadre;
    e.idProveedor = idProveedor;
    e.idEmpleado = idEmpleado;
    e.esSistema = esSistema;
    e.idGrupo = idGrupo;
    e.nombre = nombre;
    e.tipo = tipo;
    e.icono = icono;
    e.color = color;
    e.presupuestoMensual = presupuestoMensual;
    e.orden = static_cast<int>(orden);
    e.activo = activo;
    e.creadoEn = creadoEn;
    e.actualizadoEn = actualizadoEn;
    return e;
}

ErpTransaccionCache ErpTransaccionCache::fromEntity(const ErpTransaccion& e) {
    ErpTransaccionCache r;
    r.idTransaccion = e.idTransaccion;
    r.idNegocio = e.idNegocio;
    r.idGrupo = e.idGrupo;
    r.idCategoriaErp = e.idCategoriaErp;
    r.idSubcategoriaErp = e.idSubcategoriaErp;
    r.idProveedor = e.idProveedor;
    r.idUsuario = e.idUsuario;
    r.tipo = e.tipo;
    r.monto = e.monto;
    r.fecha = e.fecha;
    r.descripcion = e.descripcion;
    r.metodoPago = e.metodoPago;
    r.tipoAsignacion = e.tipoAsignacion;
    if (!e.distribucionProrrateo.isEmpty()) {
        QJsonArray split;
        for (const ProrrateoItem& p : e.distribucionProrrateo) split.append(p.toMap());
        r.distribucionProrrateoJson = QString::fromUtf8(QJsonDocument(split).toJson(QJsonDocument::Compact));
    }
    r.comprobantes = e.comprobantes;
    r.etiquetas = e.etiquetas;
    r.creadoEn = e.creadoEn;
    r.actualizadoEn = e.actualizadoEn;
    return r;
}

ErpTransaccion ErpTransaccionCache::toEntity() const {
    ErpTransaccion e;
    e.idTransaccion = idTransaccion;
    e.idNegocio = idNegocio;
    e.idGrupo = idGrupo;
    e.idCategoriaErp = idCategoriaErp;
    e.idSubcategoriaErp = idSubcategoriaErp;
    e.idProveedor = idProveedor;
    e.idUsuario = idUsuario;
    e.tipo = tipo;
    e.monto = monto;
    e.fecha = fecha;
    e.descripcion = descripcion;
    e.metodoPago = metodoPago;
    e.tipoAsignacion = tipoAsignacion;
    if (distribucionProrrateoJson) e.distribucionProrrateo = repartoDe(*distribucionProrrateoJson);
    e.comprobantes = comprobantes;
    e.etiquetas = etiquetas;
    e.creadoEn = creadoEn;
    e.actualizadoEn = actualizadoEn;
    return e;
}

namespace {

bool falta(const QVariant& v) { return !v.isValid() || v.isNull(); }
QString texto(const QVariant& v) { return falta(v) ? QString() : v.toString(); }
std::optional<QString> textoOpcional(const QVariant& v) {
    return falta(v) ? std::nullopt : std::optional<QString>(v.toString());
}
std::optional<QDateTime> instanteOpcional(const QVariant& v) {
    return falta(v) ? std::nullopt : std::optional<QDateTime>(CacheSerializer::dateTimeFromStored(v));
}
QStringList textos(const QVariant& v) { return falta(v) ? QStringList() : CacheSerializer::textListFromStored(v); }

}  // namespace

ErpTransaccion ErpTransaccionCache::entityFromStored(const QVariantList& stored) {
    // Property numbers as in schema(); a short row lacks its last properties.
    const auto at = [&stored](qsizetype i) { return i < stored.size() ? stored[i] : QVariant(); };
    ErpTransaccion e;
    e.actualizadoEn = instanteOpcional(at(0));
    e.comprobantes = textos(at(1));
    e.creadoEn = instanteOpcional(at(2));
    e.descripcion = textoOpcional(at(3));
    if (const QVariant reparto = at(4); !falta(reparto)) e.distribucionProrrateo = repartoDe(reparto.toString());
    e.etiquetas = textos(at(5));
    const QVariant fecha = at(6);
    e.fecha = falta(fecha) ? QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime) : CacheSerializer::dateTimeFromStored(fecha);
    e.idCategoriaErp = textoOpcional(at(7));
    e.idGrupo = textoOpcional(at(8));
    e.idNegocio = texto(at(9));
    e.idProveedor = textoOpcional(at(10));
    e.idSubcategoriaErp = textoOpcional(at(11));
    e.idTransaccion = texto(at(12));
    e.idUsuario = textoOpcional(at(13));
    e.metodoPago = texto(at(14));
    const QVariant monto = at(15);
    e.monto = falta(monto) ? std::numeric_limits<double>::quiet_NaN() : monto.toDouble();
    e.tipo = texto(at(16));
    e.tipoAsignacion = texto(at(17));
    return e;
}
