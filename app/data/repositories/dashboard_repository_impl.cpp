/*
 * Builds the dashboard's figures from back-end rows and functions. The static functions do the
 * arithmetic on rows already read, while the coroutines choose the rows and filters, so the two
 * must agree on columns and on which sales are left out. The monthly metrics join stored months
 * with months computed from recent sales, whereas the chart and the product report are computed by
 * the back end and only decoded here.
 */
#include "data/repositories/dashboard_repository_impl.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>

#include <algorithm>

#include "backendkit/backend_client.h"
#include "core/utils/clock.h"
#include "data/models/estadistica_mensual_model.h"
#include "data/models/punto_grafica_model.h"
#include "data/models/reporte_producto_item_model.h"
#include "data/models/row_reader.h"
#include "domain/errors/format_exception.h"

using namespace Qt::StringLiterals;

namespace {

// Throws on null or an object, because toArray() would quietly turn such a reply into an empty
// list that looks like a period without sales. funcion names the call in the message.
QJsonArray comoLista(const QJsonValue& respuesta, const QString& funcion) {
    if (!respuesta.isArray()) throw FormatException(funcion + u": la respuesta no es una lista"_s);
    return respuesta.toArray();
}

// No filter becomes JSON null, while an empty list stays an empty array, so the two remain
// distinct in the request.
QJsonValue listaONulo(const std::optional<QStringList>& ids) {
    return ids ? QJsonValue(QJsonArray::fromStringList(*ids)) : QJsonValue();
}

}  // namespace

// Counts every row it is given as an order, so the caller has to leave cancelled sales out
// beforehand, as getResumen does in its query.
DashboardResumen DashboardRepositoryImpl::resumenDeVentas(const QJsonArray& ventas) {
    DashboardResumen r;
    r.pedidos = int(ventas.size());
    for (const QJsonValue& v : ventas) {
        const RowReader fila(v.toObject(), u"ventas"_s);
        if (fila.string(u"estado_venta"_s) == u"Pagada"_s) {
            const double totalPos = fila.number(u"total_pos"_s, 0);
            // A paid b2c sale with a positive total_pos counts that amount alone; other paid sales
            // count total less shipping. With total 250, costo_envio 40 and total_pos 180, a b2c
            // sale adds 180 and one of another origin adds 210.
            if (fila.string(u"origen_venta"_s) == u"b2c"_s && totalPos > 0)
                r.total += totalPos;
            else
                r.total += fila.number(u"total"_s, 0) - fila.number(u"costo_envio"_s, 0);
        } else {
            // A sale not fully paid adds only what has been collected: 100 paid of 300 adds 100.
            const double pagado = fila.number(u"monto_pagado"_s, 0);
            if (pagado > 0) r.total += pagado;
        }
    }
    return r;
}

DashboardResumen DashboardRepositoryImpl::resumenDeFlotilla(const QJsonArray& ventas) {
    DashboardResumen r;
    for (const QJsonValue& v : ventas) {
        const RowReader fila(v.toObject(), u"ventas"_s);
        // The count and the sum use different columns: an order still under way raises pedidos but
        // adds nothing to total until it is entregado.
        if (fila.string(u"estado_venta"_s) != u"cancelada"_s) ++r.pedidos;
        if (fila.string(u"estado_pedido"_s) != u"entregado"_s) continue;
        bool ok = false;
        const double ganancia = fila.textForm(u"ganancia_flotilla"_s).value_or(QString()).toDouble(&ok);
        if (ok) r.total += ganancia;
    }
    return r;
}

QDateTime DashboardRepositoryImpl::inicioDiaFlotilla(const QDateTime& ahora) {
    // Shifting back six hours before taking the date finds the day at that fixed offset, and 06:00
    // UTC is its midnight. For 03:00 UTC on 10 March the shifted time is 21:00 on 9 March, so the
    // result is 06:00 UTC on 9 March.
    const QDate dia = ahora.toUTC().addSecs(-6 * 3600).date();
    return QDateTime(dia, QTime(6, 0), Qt::UTC);
}

QDateTime DashboardRepositoryImpl::inicioVentanaMetricas(const QDateTime& ahora) {
    // 5184000 seconds are 60 days. From 15 May this lands on 16 March and the window starts on 1
    // March. Starting on the first of a month keeps the oldest month whole; the UTC midnight
    // matches the UTC months mezclarMetricas groups by.
    const QDateTime hace60 = ahora.toLocalTime().addSecs(-5184000);
    return QDateTime(QDate(hace60.date().year(), hace60.date().month(), 1), QTime(0, 0), Qt::UTC);
}

QList<EstadisticaMensual> DashboardRepositoryImpl::mezclarMetricas(QList<EstadisticaMensual> historia,
                                                                   const QJsonArray& ventas) {
    struct Grupo {
        int anio = 0, mes = 0;
        double ingreso = 0;
        int ventas = 0;
        QStringList orden;  // product names in first-seen order
        QHash<QString, TopProductoEstadistica> productos;
    };
    // Groups stay in first-seen order and indice maps a key such as "2024-03" to a position.
    // Positions remain valid when append reallocates the list; pointers would not.
    QList<Grupo> grupos;
    QHash<QString, qsizetype> indice;
    for (const QJsonValue& v : ventas) {
        const RowReader fila(v.toObject(), u"ventas"_s);
        const std::optional<QString> texto = fila.optText(u"creado_en"_s);
        const std::optional<QDateTime> creado = texto ? RowReader::parseIso(*texto, true) : std::nullopt;
        // creado is dereferenced just below, so fail must not return for a missing or unreadable
        // date.
        if (!creado) fila.fail(u"creado_en"_s, u"una fecha"_s);
        // Months are cut in UTC: a sale at 02:00 UTC on 1 April belongs to April even where the
        // local date is still 31 March.
        const QDate diaUtc = creado->toUTC().date();
        const QString clave = QString::number(diaUtc.year()) + u'-' + QString::number(diaUtc.month()).rightJustified(2, u'0');
        auto it = indice.constFind(clave);
        if (it == indice.cend()) {
            it = indice.insert(clave, grupos.size());
            grupos.append(Grupo{diaUtc.year(), diaUtc.month()});
        }
        Grupo& g = grupos[*it];
        g.ingreso += fila.optJsonNumber(u"total"_s).value_or(0);
        ++g.ventas;
        for (const QJsonValue& l : fila.array(u"detalles_venta"_s)) {
            const RowReader linea(l.toObject(), u"detalles_venta"_s);
            // Lines without a product or a name share this one entry. Products are told apart by
            // name only, so two with the same name are added together.
            QString nombre = u"Producto Desconocido"_s;
            if (const auto producto = linea.objectIfMap(u"productos"_s))
                nombre = RowReader(*producto).optText(u"nombre"_s).value_or(nombre);
            if (!g.productos.contains(nombre)) {
                g.orden.append(nombre);
                g.productos.insert(nombre, TopProductoEstadistica{nombre, 0, 0});
            }
            TopProductoEstadistica& t = g.productos[nombre];
            t.cantidad += linea.optWholeNumber(u"cantidad"_s).value_or(0);
            t.ingreso += linea.optJsonNumber(u"subtotal"_s).value_or(0);
        }
    }
    for (const Grupo& g : grupos) {
        // A stored month wins outright: the figures computed from sales for it are dropped, never
        // added, which would count those sales twice.
        const bool guardado = std::any_of(historia.cbegin(), historia.cend(), [&](const EstadisticaMensual& m) {
            return m.anio == g.anio && m.mes == g.mes;
        });
        if (guardado) continue;
        EstadisticaMensual m{g.anio, g.mes, g.ingreso, g.ventas, {}};
        for (const QString& nombre : g.orden) m.topProductosVendidos.append(g.productos.value(nombre));
        // Ties by name, as the stored months order them.
        std::stable_sort(m.topProductosVendidos.begin(), m.topProductosVendidos.end(),
                         [](const TopProductoEstadistica& a, const TopProductoEstadistica& b) {
                             // Larger quantity first: 8 units come before 5, and at 5 each "Agua"
                             // comes before "Pan". The cut to five below depends on this order.
                             return a.cantidad != b.cantidad ? a.cantidad > b.cantidad : a.nombre < b.nombre;
                         });
        if (m.topProductosVendidos.size() > 5) m.topProductosVendidos.resize(5);
        historia.append(std::move(m));
    }
    std::stable_sort(historia.begin(), historia.end(), [](const EstadisticaMensual& a, const EstadisticaMensual& b) {
        return a.anio != b.anio ? a.anio < b.anio : a.mes < b.mes;
    });
    return historia;
}

QCoro::Task<DashboardResumen> DashboardRepositoryImpl::getResumen(QString idNegocio, bool esFlotilla,
                                                                  std::optional<QString> idCorte) {
    // For a fleet, idNegocio is matched against id_flotilla and idCorte is ignored.
    if (esFlotilla) {
        const QJsonArray filas = co_await client_.from(u"ventas"_s)
                                     .select(u"ganancia_flotilla, estado_pedido, estado_venta"_s)
                                     .eq(u"id_flotilla"_s, idNegocio)
                                     .gte(u"creado_en"_s, RowReader::toIsoUtc(inicioDiaFlotilla(Clock::now())));
        co_return resumenDeFlotilla(filas);
    }
    // Without a session there is nothing to add up, so the default summary is returned with no
    // request.
    if (!idCorte) co_return DashboardResumen{};
    const QJsonArray filas = co_await client_.from(u"ventas"_s)
                                 .select(u"total, monto_pagado, estado_venta, costo_envio, origen_venta, total_pos"_s)
                                 .eq(u"id_negocio"_s, idNegocio)
                                 .eq(u"id_corte"_s, *idCorte)
                                 .neq(u"estado_venta"_s, u"cancelada"_s);
    co_return resumenDeVentas(filas);
}

QCoro::Task<QList<PuntoGrafica>> DashboardRepositoryImpl::getDatosGrafica(QDateTime fechaInicio, QDateTime fechaFin,
                                                                          QString idNegocio, QString rango) {
    QJsonObject args{{u"p_id_negocio"_s, idNegocio},
                     {u"p_rango"_s, rango},
                     {u"p_fecha_inicio"_s, RowReader::toIsoUtc(fechaInicio)},
                     {u"p_fecha_fin"_s, RowReader::toIsoUtc(fechaFin)}};
    // The device's zone buckets the days and months; the back end's default otherwise.
    const QByteArray zona = QTimeZone::systemTimeZoneId();
    // The slash accepts region names such as "America/Mexico_City"; an id such as "UTC" has none,
    // so the argument is left out.
    if (!zona.isEmpty() && zona.contains('/')) args.insert(u"p_zona_horaria"_s, QString::fromUtf8(zona));
    const QJsonValue respuesta = co_await client_.rpc(u"fn_obtener_grafica_ganancias"_s, args);
    QList<PuntoGrafica> puntos;
    for (const QJsonValue& v : comoLista(respuesta, u"fn_obtener_grafica_ganancias"_s))
        puntos.append(PuntoGraficaModel::fromJson(v.toObject()));
    co_return puntos;
}

QCoro::Task<QList<EstadisticaMensual>> DashboardRepositoryImpl::getMetricasAnuales(QString idNegocio) {
    const QJsonArray filas = co_await client_.from(u"estadisticas_historicas_mensuales"_s)
                                 .select(u"*"_s)
                                 .eq(u"id_negocio"_s, idNegocio)
                                 .order(u"anio"_s, true)
                                 .order(u"mes"_s, true);
    QList<EstadisticaMensual> historia;
    for (const QJsonValue& v : filas) historia.append(EstadisticaMensualModel::fromJson(v.toObject()));
    // Leading months of the window the history holds are skipped by the merge: their sales are not read.
    QDateTime desde = inicioVentanaMetricas(Clock::now());
    // Bounds the loop below. On 15 May with March stored, desde moves from 1 March to 1 April;
    // with March to May all stored it ends at 1 June. A gap stops it: if March is missing but
    // April is stored, reading starts in March and the merge discards April.
    const QDateTime ahora = Clock::now().toUTC();
    auto guardado = [&historia](const QDateTime& mes) {
        return std::any_of(historia.cbegin(), historia.cend(), [&](const EstadisticaMensual& m) {
            return m.anio == mes.date().year() && m.mes == mes.date().month();
        });
    };
    while (desde <= ahora && guardado(desde)) desde = desde.addMonths(1);
    // The merge adds up whatever it receives without looking at the state, so unpaid sales have to
    // be excluded here.
    const QJsonArray ventas = co_await client_.from(u"ventas"_s)
                                  .select(u"total, creado_en, detalles_venta(cantidad, subtotal, productos(nombre))"_s)
                                  .eq(u"id_negocio"_s, idNegocio)
                                  .eq(u"estado_venta"_s, u"Pagada"_s)
                                  .gte(u"creado_en"_s, RowReader::toIsoUtc(desde));
    co_return mezclarMetricas(std::move(historia), ventas);
}

QCoro::Task<QList<ReporteProductoItem>> DashboardRepositoryImpl::getReporteProductosVendidos(
    QDateTime fechaInicio, QDateTime fechaFin, QString idNegocio, std::optional<QStringList> idsCategorias,
    std::optional<QStringList> idsProductosExcluidos) {
    // Only the category list and the excluded products can narrow this report; the other filters
    // are sent as null.
    const QJsonObject args{{u"p_id_negocio"_s, idNegocio},
                           {u"p_fecha_inicio"_s, RowReader::toIsoUtc(fechaInicio)},
                           {u"p_fecha_fin"_s, RowReader::toIsoUtc(fechaFin)},
                           {u"p_id_categoria"_s, QJsonValue()},
                           {u"p_ids_productos"_s, QJsonValue()},
                           {u"p_ids_categorias"_s, listaONulo(idsCategorias)},
                           {u"p_ids_productos_incluidos"_s, QJsonValue()},
                           {u"p_ids_productos_excluidos"_s, listaONulo(idsProductosExcluidos)}};
    const QJsonValue respuesta = co_await client_.rpc(u"fn_reporte_ventas_por_producto"_s, args);
    QList<ReporteProductoItem> filas;
    for (const QJsonValue& v : comoLista(respuesta, u"fn_reporte_ventas_por_producto"_s))
        filas.append(ReporteProductoItemModel::fromJson(v.toObject()));
    co_return filas;
}
