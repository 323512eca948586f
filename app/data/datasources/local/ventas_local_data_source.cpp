/*
 * Keeps sales on the device while they wait to be sent, and the copies shown as history. A
 * VentaCache row joins the draft, an optional queued charge and an optional history copy in JSON,
 * with isSynced telling whether it still waits. Queueing clears that flag and the marking calls
 * set it, two of them comparing the queued charge first. Lists of sales are decoded from the
 * history copy, not from the draft. Changes to an existing row read and put it inside one write
 * transaction, so the fields they don't touch keep their latest values.
 */
#include "data/datasources/local/ventas_local_data_source.h"
#include "data/models/json_text.h"

#include "core/utils/clock.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "data/models/detalle_venta_model.h"
#include "data/models/row_reader.h"
#include "data/models/venta_model.h"
#include "domain/entities/venta.h"
#include "domain/errors/format_exception.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

namespace {


QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Rows without a history copy are skipped, so the result can be shorter than the input. A copy
// that does not parse throws and fails the whole list.
QList<Venta> decodeRows(const std::vector<VentaCache>& rows) {
    QList<Venta> out;
    for (const VentaCache& row : rows) {
        if (!row.ventaJson || row.ventaJson->isEmpty()) continue;
        out.append(VentasLocalDataSource::ventaFromHistorial(*row.ventaJson));
    }
    return out;
}

// The row a charge is queued on (a new one when the sale is not on the device), unsent.
VentaCache conCobroEncolado(std::optional<VentaCache> row, const QString& idVenta, const QString& cobroJson) {
    // A charge for an unknown sale still needs a row to wait on. Its business id is empty, so
    // reads by business miss it while getUnsyncedVentas() still returns it.
    if (!row) {
        row = VentaCache{};
        row->idVenta = idVenta;
        row->idNegocio = QString();
        row->draftJson = u"{}"_s;
        row->creadoEn = Clock::now();
    }
    // The new charge replaces one queued earlier, and clearing the flag makes a row that was
    // already sent wait again.
    row->cobroJson = cobroJson;
    row->isSynced = false;
    return *row;
}

}  // namespace

// Taking six hours off before reading the date leaves the early hours in the previous business
// day. 05:30 UTC on the 10th becomes 23:30 on the 9th and gives 06:00 on the 9th; 06:00 on the
// 10th gives itself.
QDateTime VentasLocalDataSource::inicioDiaNegocio(const QDateTime& now) {
    const QDate fecha = now.toUTC().addSecs(-6 * 3600).date();
    return QDateTime(fecha, QTime(6, 0), Qt::UTC);
}

// ventaFromHistorial() reads this map back through the models, so a key renamed here must be
// renamed there too, and copies already stored keep the old one.
QJsonObject VentasLocalDataSource::historialMap(const Venta& v) {
    QJsonObject m;
    m.insert(u"id_venta"_s, v.idVenta);
    m.insert(u"folio"_s, v.folio);
    m.insert(u"id_negocio"_s, v.idNegocio);
    m.insert(u"id_usuario"_s, JsonText::orNull(v.idUsuario));
    m.insert(u"tipo_entrega"_s, v.tipoEntrega.toDb());
    m.insert(u"estado_venta"_s, v.estadoVenta.toDb());
    m.insert(u"estado_pedido"_s, v.estadoPedido.toDb());
    m.insert(u"subtotal"_s, v.subtotal);
    m.insert(u"costo_envio"_s, v.costoEnvio);
    m.insert(u"total"_s, v.total);
    m.insert(u"metodo_pago"_s, v.metodoPago ? QJsonValue(v.metodoPago->toDb()) : QJsonValue(QJsonValue::Null));
    m.insert(u"monto_recibido"_s, JsonText::orNull(v.montoRecibido));
    m.insert(u"redondeo"_s, v.redondeo);
    m.insert(u"cambio"_s, JsonText::orNull(v.cambio));
    m.insert(u"id_cliente"_s, JsonText::orNull(v.idCliente));
    m.insert(u"id_direccion"_s, JsonText::orNull(v.idDireccion));
    m.insert(u"id_mesa"_s, JsonText::orNull(v.idMesa));
    m.insert(u"personas"_s, v.personas);
    m.insert(u"nombre_cliente_mostrador"_s, JsonText::orNull(v.nombreClienteMostrador));
    m.insert(u"origen_venta"_s, JsonText::orNull(v.origenVenta));
    // An invalid date is stored as null, so the key is present either way.
    m.insert(u"creado_en"_s, v.creadoEn.isValid() ? QJsonValue(RowReader::toIsoUtc(v.creadoEn)) : QJsonValue(QJsonValue::Null));
    QJsonArray detalles;
    for (const DetalleVenta& d : v.detalles) {
        QJsonObject l;
        l.insert(u"id_detalle"_s, d.idDetalle);
        // A line without a sale id of its own takes the id of the sale that holds it.
        l.insert(u"id_venta"_s, d.idVenta.isEmpty() ? v.idVenta : d.idVenta);
        l.insert(u"id_producto"_s, JsonText::orNull(d.idProducto));
        l.insert(u"id_variante"_s, JsonText::orNull(d.idVariante));
        l.insert(u"cantidad"_s, d.cantidad);
        l.insert(u"precio_unitario"_s, d.precioUnitario);
        l.insert(u"subtotal"_s, d.subtotal);
        QJsonArray opciones;
        for (const QJsonObject& o : d.opciones) opciones.append(o);
        l.insert(u"opciones"_s, opciones);
        l.insert(u"notas_cocina"_s, JsonText::orNull(d.notasCocina));
        detalles.append(l);
    }
    m.insert(u"detalles"_s, detalles);
    return m;
}

Venta VentasLocalDataSource::ventaFromHistorial(const QString& ventaJson) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(ventaJson.toUtf8(), &error);
    // Covers text that fails to parse and also valid JSON whose top level is an array.
    if (!doc.isObject()) throw FormatException(u"Venta local ilegible: "_s + error.errorString());
    const QJsonObject row = doc.object();
    QList<DetalleVenta> detalles;
    // A missing detalles key reads as an empty array, so such a sale decodes without lines instead
    // of failing.
    for (const QJsonValue& line : row.value(u"detalles"_s).toArray()) {
        detalles.append(DetalleVentaModel::fromJson(line.toObject()));
    }
    return VentaModel::fromJson(row, detalles);
}

// This row gets no history copy, so decodeRows() passes over the sale until a later call stores
// one.
QCoro::Task<> VentasLocalDataSource::queueVentaNueva(QString draftJson, QString idNegocio, QString idVenta) {
    VentaCache row;
    row.idVenta = idVenta;
    row.idNegocio = idNegocio;
    row.isSynced = false;
    row.draftJson = draftJson;
    row.creadoEn = Clock::now();
    db_.writeTxn([&] { db_.ventaCaches().put(row); });
    co_return;
}

// The ids come from the sale, but the row's creation time is the device's clock and not
// historial.creadoEn. The day filter and the sorts use the row's time.
QCoro::Task<> VentasLocalDataSource::queueVentaNueva(QString draftJson, Venta historial) {
    VentaCache row;
    row.idVenta = historial.idVenta;
    row.idNegocio = historial.idNegocio;
    row.isSynced = false;
    row.draftJson = draftJson;
    row.creadoEn = Clock::now();
    // Encoded before the transaction opens, so that only the put runs inside it.
    row.ventaJson = compact(historialMap(historial));
    db_.writeTxn([&] { db_.ventaCaches().put(row); });
    co_return;
}

QCoro::Task<> VentasLocalDataSource::queueCobro(QString cobroJson, QString idVenta, PagoLocal pago) {
    const QDateTime inicio = inicioDiaNegocio(Clock::now());
    db_.writeTxn([&] {
        std::optional<VentaCache> row =
            conCobroEncolado(db_.ventaCaches().filter().idVentaEqualTo(idVenta).findFirst(), idVenta, cobroJson);
        if (row->ventaJson && !row->ventaJson->isEmpty()) {
            try {
                // The same strict limit as in getHistorialDiaCache(): a row created exactly at the
                // day's start counts as older. Older copies are not rewritten as paid and only
                // lose their table.
                if (row->creadoEn > inicio) {
                    Venta v = ventaFromHistorial(*row->ventaJson);
                    // Without a total in the payment the copy keeps its own: a stored 120 stays
                    // 120, while a payment total of 100 replaces it. The rounding is set back to
                    // zero in both cases.
                    v = v.copyWith({.cambio = pago.cambio,
                                    .estadoVenta = EstadoVenta::pagada,
                                    .metodoPago = pago.metodoPago,
                                    .montoRecibido = pago.montoRecibido,
                                    .redondeo = 0.0,
                                    .total = pago.total.value_or(v.total)});
                    // Cleared before encoding, so the stored copy no longer names the table that
                    // the charge frees.
                    v.idMesa.reset();
                    v.nombreMesa.reset();
                    row->ventaJson = compact(historialMap(v));
                } else {
                    // Edits the stored object directly instead of going through Venta, so the
                    // other keys survive, including those Venta does not carry.
                    const QJsonDocument doc = QJsonDocument::fromJson(row->ventaJson->toUtf8());
                    if (doc.isObject()) {
                        QJsonObject map = doc.object();
                        map.insert(u"id_mesa"_s, QJsonValue(QJsonValue::Null));
                        row->ventaJson = compact(map);
                    }
                }
            } catch (const std::exception&) {
                // An unreadable copy is only what the history shows; the charge stays queued.
            }
        }
        // Also reached after a caught failure. ventaJson is assigned only once its replacement is
        // fully encoded, so it then still holds the earlier text.
        db_.ventaCaches().put(*row);
    });
    co_return;
}

QCoro::Task<int> VentasLocalDataSource::contarNoSincronizadas() {
    co_return db_.ventaCaches().filter().isSyncedEqualTo(false).count();
}

QCoro::Task<QStringList> VentasLocalDataSource::registrarRecibidas(QList<VentaRecibida> recibidas) {
    std::vector<QString> encoded;
    encoded.reserve(static_cast<size_t>(recibidas.size()));
    // The loop in the transaction pairs encoded[i] with recibidas[i], so both must keep the same
    // order and length.
    for (const VentaRecibida& r : recibidas) encoded.push_back(compact(historialMap(r.venta)));
    QStringList cambiadas;
    db_.writeTxn([&] {
        auto coleccion = db_.ventaCaches();
        for (qsizetype i = 0; i < recibidas.size(); ++i) {
            const Venta& venta = recibidas[i].venta;
            std::optional<VentaCache> row = coleccion.filter().idVentaEqualTo(venta.idVenta).findFirst();
            if (!row) {
                // Dropped on the device meanwhile: kept as history only.
                row = VentaCache{};
                row->idVenta = venta.idVenta;
                row->idNegocio = venta.idNegocio;
                row->isSynced = true;
                row->draftJson = u"{}"_s;
                // Uses the sale's own time, so the day filter places the row by when the sale was
                // made and not by when it arrived.
                row->creadoEn = venta.creadoEn;
                // Reported as changed as well, although this row is stored as sent.
                cambiadas << venta.idVenta;
            } else if (row->cobroJson == recibidas[i].cobroJsonLeido) {
                // Two unset charges compare equal, so a sale that had no charge at the read and
                // has none now is marked sent.
                row->isSynced = true;
            } else {
                // If the replay read charge A and charge B was queued meanwhile, the flag is left
                // alone, B keeps waiting and the id is returned.
                cambiadas << venta.idVenta;
            }
            // The copy is refreshed even for a row that stays queued; its draft and charge are
            // kept.
            row->ventaJson = encoded[size_t(i)];
            coleccion.put(*row);
        }
    });
    co_return cambiadas;
}

// Unlike the overload with a payment, this leaves an existing history copy as it is.
QCoro::Task<> VentasLocalDataSource::queueCobro(QString cobroJson, QString idVenta) {
    // Read and write in one transaction: nothing can change the row in between.
    db_.writeTxn([&] {
        std::optional<VentaCache> row =
            conCobroEncolado(db_.ventaCaches().filter().idVentaEqualTo(idVenta).findFirst(), idVenta, cobroJson);
        db_.ventaCaches().put(*row);
    });
    co_return;
}

QCoro::Task<QList<VentaCache>> VentasLocalDataSource::getUnsyncedVentas() {
    const auto rows = db_.ventaCaches().filter().isSyncedEqualTo(false).sortByCreadoEn().findAll();
    co_return QList<VentaCache>(rows.begin(), rows.end());
}

QCoro::Task<QList<Venta>> VentasLocalDataSource::getUnsyncedVentasEntities(QString idNegocio) {
    co_return decodeRows(
        db_.ventaCaches().filter().idNegocioEqualTo(idNegocio).isSyncedEqualTo(false).sortByCreadoEnDesc().findAll());
}

// Sets the flag whatever charge is queued. A caller that sent a charge read earlier needs
// marcarComoSincronizadaSiSinCambios() to keep a newer one waiting.
QCoro::Task<> VentasLocalDataSource::marcarComoSincronizada(QString idVenta) {
    db_.writeTxn([&] {
        std::optional<VentaCache> row = db_.ventaCaches().filter().idVentaEqualTo(idVenta).findFirst();
        if (!row) return;
        row->isSynced = true;
        db_.ventaCaches().put(*row);
    });
    co_return;
}

QCoro::Task<bool> VentasLocalDataSource::marcarComoSincronizadaSiSinCambios(QString idVenta,
                                                                          std::optional<QString> cobroJsonLeido) {
    bool marcada = false;
    db_.writeTxn([&] {
        std::optional<VentaCache> row = db_.ventaCaches().filter().idVentaEqualTo(idVenta).findFirst();
        // A missing row and a different charge both answer false and write nothing. An unset
        // charge equals only another unset one, not an empty text.
        if (!row || row->cobroJson != cobroJsonLeido) return;
        row->isSynced = true;
        db_.ventaCaches().put(*row);
        marcada = true;
    });
    co_return marcada;
}

// Removes the row whatever its flag, so a draft or charge still waiting goes with it.
QCoro::Task<> VentasLocalDataSource::eliminarVentaLocal(QString idVenta) {
    db_.writeTxn([&] { db_.ventaCaches().remove(idVenta); });
    co_return;
}

QCoro::Task<> VentasLocalDataSource::saveHistorialDiaCache(QString idNegocio, QList<Venta> ventas) {
    // Encode first: a sale that cannot be written fails the call before anything is stored.
    std::vector<std::pair<const Venta*, QString>> encoded;
    // The pointers refer to elements of ventas, so that list must not change until the transaction
    // is done.
    encoded.reserve(static_cast<size_t>(ventas.size()));
    for (const Venta& v : ventas) encoded.emplace_back(&v, compact(historialMap(v)));
    db_.writeTxn([&] {
        auto coleccion = db_.ventaCaches();
        for (const auto& [venta, json] : encoded) {
            std::optional<VentaCache> row = coleccion.filter().idVentaEqualTo(venta->idVenta).findFirst();
            if (!row) {
                row = VentaCache{};
                row->idVenta = venta->idVenta;
                row->idNegocio = idNegocio;
                row->isSynced = true;
                row->draftJson = u"{}"_s;
                row->creadoEn = venta->creadoEn;
            }
            // A row already on the device keeps its draft, charge, flag and creation time, so
            // refreshing the history does not disturb queued work.
            row->ventaJson = json;
            coleccion.put(*row);
        }
    });
    co_return;
}

// The day is judged by the row's creadoEn column, not by the date inside the JSON copy.
QCoro::Task<QList<Venta>> VentasLocalDataSource::getHistorialDiaCache(QString idNegocio) {
    const QDateTime inicio = inicioDiaNegocio(Clock::now());
    co_return decodeRows(
        db_.ventaCaches().filter().idNegocioEqualTo(idNegocio).creadoEnGreaterThan(inicio).sortByCreadoEnDesc().findAll());
}

QCoro::Task<> VentasLocalDataSource::actualizarMesaVentaLocal(QString idVenta, std::optional<QString> idMesa) {
    try {
        db_.writeTxn([&] {
            std::optional<VentaCache> row = db_.ventaCaches().filter().idVentaEqualTo(idVenta).findFirst();
            if (!row || !row->ventaJson) return;
            const QJsonDocument doc = QJsonDocument::fromJson(row->ventaJson->toUtf8());
            if (!doc.isObject()) return;
            QJsonObject map = doc.object();
            // No table is written as an explicit null. The sync flag is not touched, so moving a
            // sale to another table does not queue it again.
            map.insert(u"id_mesa"_s, idMesa ? QJsonValue(*idMesa) : QJsonValue(QJsonValue::Null));
            row->ventaJson = compact(map);
            db_.ventaCaches().put(*row);
        });
    } catch (const std::exception&) {
        // The table of a local copy is cosmetic; its failure changes nothing.
    }
    co_return;
}

QCoro::Task<std::optional<VentaCache>> VentasLocalDataSource::getVentaCacheById(QString idVenta) {
    co_return db_.ventaCaches().filter().idVentaEqualTo(idVenta).findFirst();
}

QCoro::Task<std::optional<MesaCache>> VentasLocalDataSource::getMesaCacheById(QString idMesa) {
    co_return db_.mesaCaches().filter().idEqualTo(idMesa).findFirst();
}

QCoro::Task<NombresProducto> VentasLocalDataSource::resolverNombresProducto(QString idProducto,
                                                                           std::optional<QString> idVariante) {
    const std::optional<ProductoCache> producto = db_.productoCaches().filter().idEqualTo(idProducto).findFirst();
    // A product absent from the cache gets a fixed label, so the caller still has a name to show.
    if (!producto) co_return NombresProducto{u"(producto eliminado)"_s, std::nullopt};
    NombresProducto nombres{producto->nombre, std::nullopt};
    if (idVariante) {
        for (const ProductoVarianteCache& v : producto->variantes) {
            // Variants without an id cannot match. If none matches, the product name is still
            // returned and the variant name stays unset.
            if (v.idVariante && *v.idVariante == *idVariante) {
                nombres.nombreVariante = v.nombreVariante;
                break;
            }
        }
    }
    co_return nombres;
}

QCoro::Task<int> VentasLocalDataSource::eliminarHistorialDeMesa(QString idMesa) {
    int eliminadas = 0;
    // Every text contains the empty string, so without this return an empty id would remove each
    // synchronised row that has a copy.
    if (idMesa.isEmpty()) co_return 0;
    db_.writeTxn([&] {
        QStringList ids;
        for (const VentaCache& row : db_.ventaCaches().filter().isSyncedEqualTo(true).findAll()) {
            // Searches the copy as plain text without parsing it, so one unreadable copy does not
            // stop the removal.
            if (row.ventaJson && row.ventaJson->contains(idMesa)) ids << row.idVenta;
        }
        // Selection and removal share the transaction, so a row that a new charge makes unsent
        // cannot slip in between and be deleted.
        eliminadas = db_.ventaCaches().removeAll(ids);
    });
    co_return eliminadas;
}
