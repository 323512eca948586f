// Finance records <-> finance entities. Every field is kept, so a record
// served from the cache and saved again erases nothing in the back end.

#include "data/models/local/erp_categoria_cache.h"
#include "data/models/local/erp_transaccion_cache.h"
#include "data/models/local/grupo_negocio_cache.h"
#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"
#include "domain/entities/grupo_negocio.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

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
    if (distribucionProrrateoJson && !distribucionProrrateoJson->isEmpty()) {
        // A split that does not read gives an empty split; the movement still reads.
        const QJsonDocument doc = QJsonDocument::fromJson(distribucionProrrateoJson->toUtf8());
        if (doc.isArray()) {
            QList<ProrrateoItem> split;
            bool ok = true;
            for (const QJsonValue& v : doc.array()) {
                if (!v.isObject()) { ok = false; break; }
                try {
                    split.append(ProrrateoItem::fromMap(v.toObject()));
                } catch (const std::exception&) {
                    ok = false;
                    break;
                }
            }
            if (ok) e.distribucionProrrateo = split;
        }
    }
    e.comprobantes = comprobantes;
    e.etiquetas = etiquetas;
    e.creadoEn = creadoEn;
    e.actualizadoEn = actualizadoEn;
    return e;
}
