#pragma once
// A finance movement of one business.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct ErpTransaccion;
class StoredRow;
class StoredTextPool;

struct ErpTransaccionCache {
    QString idTransaccion;
    QString idNegocio;
    std::optional<QString> idGrupo;
    std::optional<QString> idCategoriaErp;
    std::optional<QString> idSubcategoriaErp;
    std::optional<QString> idProveedor;
    std::optional<QString> idUsuario;
    QString tipo;
    double monto = 0;
    QDateTime fecha;
    std::optional<QString> descripcion;
    QString metodoPago;
    QString tipoAsignacion;
    std::optional<QString> distribucionProrrateoJson;
    QStringList comprobantes;
    QStringList etiquetas;
    std::optional<QDateTime> creadoEn;
    std::optional<QDateTime> actualizadoEn;

    static const CacheSchema& schema();
    Props toProps() const;
    static ErpTransaccionCache fromProps(const Props& props);
    const QString& key() const { return idTransaccion; }
    qint64 isarId() const;  // fastHash of the string identifier, never stored

    static ErpTransaccionCache fromEntity(const ErpTransaccion& entity);
    ErpTransaccion toEntity() const;
    // A stored row straight into the movement: the same as decoding it into a
    // record and that into the entity, without the steps between.
    static ErpTransaccion entityFromStored(const QVariantList& stored);
    // The same from a row read in place; the ids and words that repeat from row
    // to row share one text through the pool.
    static ErpTransaccion entityFromRow(const StoredRow& row, StoredTextPool& repetidos);
};
