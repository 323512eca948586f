// The road of one sale against the local back end: online with the server's
// folio; with the back end unreachable an "OFF-" sale and a queued charge;
// the replay under the same id, charged once, its kitchen ticket republished.

#include "sales_world.h"

#include "backend_fixture.h"
#include "backendkit/backend_request_error.h"
#include "core/platform/identity/realtime_database.h"
#include "data/models/cobro_encolado_model.h"
#include "domain/errors/venta_rechazada_exception.h"
#include "domain/errors/venta_ya_cobrada_exception.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sales_live::SalesWorld;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

QJsonObject ventaEnServidor(const QString& idVenta) {
    return BackendFixture::instance().queryOne(
        u"select folio::text as folio, estado_venta, monto_pagado::float8 as pagado, total::float8 as total "
        "from ventas where id_venta = $1::uuid"_s,
        {idVenta});
}

int contar(const QString& sql, const QVariantList& params) {
    return BackendFixture::instance().queryOne(sql, params).value(u"n"_s).toInt();
}

std::optional<QJsonObject> ticket(SalesWorld& w, const QString& idVenta) {
    return await(w.kds->getTicketRaw(w.negocio, idVenta));
}

TEST(SaleRoad, OnlineSaleGetsTheServersFolioAndItsKitchenTicket) {
    SalesWorld w;
    const Venta v = await(w.online->crearPedido(w.draft(2)));
    EXPECT_FALSE(v.folio.startsWith(u"OFF-"_s));
    EXPECT_EQ(ventaEnServidor(v.idVenta).value(u"folio"_s).toString(), v.folio);
    ASSERT_EQ(v.detalles.size(), 1);
    EXPECT_FALSE(v.detalles[0].idDetalle.isEmpty());  // the line id made on the device
    const auto t = ticket(w, v.idVenta);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->value(u"folio"_s).toString(), v.folio);
    EXPECT_TRUE(t->value(u"items"_s).toObject().contains(v.detalles[0].idDetalle));
    EXPECT_EQ(await(w.local->getHistorialDiaCache(w.negocio)).size(), 1);

    await(w.online->cobrarPedido(w.corte, v.idVenta, MetodoPago::efectivo, 10, 50, 0, 0, std::nullopt, 40.0));
    const QJsonObject s = ventaEnServidor(v.idVenta);
    EXPECT_EQ(s.value(u"estado_venta"_s).toString(), u"Pagada"_s);
    EXPECT_DOUBLE_EQ(s.value(u"pagado"_s).toDouble(), 40);
    EXPECT_EQ(w.sync->pendingCount(), 0);
}

TEST(SaleRoad, UnreachableBackEndQueuesTheSaleAndTheChargeAndTheReplaySendsThemOnce) {
    SalesWorld w;
    // Printed-ticket kitchen: an eat-in order gets no ticket online, but the replay publishes it anyway.
    const Venta off = await(w.offline->crearPedido(w.draft(3)));
    EXPECT_TRUE(QRegularExpression(u"^OFF-[1-9][0-9]{3}$"_s).match(off.folio).hasMatch()) << off.folio.toStdString();
    EXPECT_EQ(off.estadoVenta, EstadoVenta::pendientePago);
    EXPECT_EQ(off.estadoPedido, EstadoPedido::recibido);
    EXPECT_EQ(w.sync->pendingCount(), 1);
    EXPECT_FALSE(ticket(w, off.idVenta));

    await(w.offline->cobrarPedido(w.corte, off.idVenta, MetodoPago::efectivo, 40, 100, 0, 0, std::nullopt, 60.0));
    const auto row = await(w.local->getVentaCacheById(off.idVenta));
    ASSERT_TRUE(row && row->cobroJson);
    EXPECT_FALSE(row->isSynced);
    EXPECT_TRUE(CobroEncoladoModel::fromText(*row->cobroJson).idCobro.has_value());
    EXPECT_EQ(w.sync->pendingCount(), 1);
    const QList<Venta> hoy = await(w.local->getHistorialDiaCache(w.negocio));
    ASSERT_EQ(hoy.size(), 1);
    EXPECT_EQ(hoy[0].estadoVenta, EstadoVenta::pagada);
    EXPECT_EQ(contar(u"select count(*) as n from ventas where id_venta = $1::uuid"_s, {off.idVenta}), 0);

    // Back end back: the same sale id, charged, ticket published, nothing pending.
    await(w.sync->triggerSync(), std::chrono::seconds(30));
    const QJsonObject s = ventaEnServidor(off.idVenta);
    EXPECT_EQ(s.value(u"estado_venta"_s).toString(), u"Pagada"_s);
    EXPECT_DOUBLE_EQ(s.value(u"pagado"_s).toDouble(), 60);
    EXPECT_EQ(w.sync->pendingCount(), 0);
    const auto t = ticket(w, off.idVenta);
    ASSERT_TRUE(t);
    const QString folio = s.value(u"folio"_s).toString();
    EXPECT_EQ(t->value(u"folio"_s).toString(), folio);
    const QList<Venta> despues = await(w.local->getHistorialDiaCache(w.negocio));
    ASSERT_EQ(despues.size(), 1);
    EXPECT_EQ(despues[0].folio, folio);  // the history now shows the server's folio

    // A second replay creates and charges nothing.
    await(w.local->queueCobro(*row->cobroJson, off.idVenta));  // even the same charge queued again
    await(w.sync->triggerSync(), std::chrono::seconds(30));
    EXPECT_EQ(contar(u"select count(*) as n from ventas where id_negocio = $1::uuid"_s, {w.negocio}), 1);
    EXPECT_EQ(contar(u"select count(*) as n from public.cobros where id_venta = $1::uuid"_s, {off.idVenta}), 1);
    EXPECT_DOUBLE_EQ(ventaEnServidor(off.idVenta).value(u"pagado"_s).toDouble(), 60);
    EXPECT_EQ(w.sync->pendingCount(), 0);
}

TEST(SaleRoad, TypedRefusalsReachTheCallerAndNeverTheQueue) {
    SalesWorld w(false);
    // A charge the back end refuses (the sale is already paid) is raised, not queued.
    const Venta v = await(w.online->crearPedido(w.draft(1)));
    await(w.online->cobrarPedido(w.corte, v.idVenta, MetodoPago::efectivo, 0, 20, 0));
    EXPECT_THROW(await(w.online->cobrarPedido(w.corte, v.idVenta, MetodoPago::efectivo, 0, 20, 0)),
                 VentaYaCobradaException);
    const auto row = await(w.local->getVentaCacheById(v.idVenta));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->cobroJson);
    EXPECT_TRUE(row->isSynced);

    // A business rule of the create function (P0001): the server's own message, nothing queued.
    auto& be = BackendFixture::instance();
    const QString fn = u"pg_temp_regla_"_s + QString(w.negocio).remove(u'-');
    be.exec(u"create function public.%1() returns trigger language plpgsql as $$ begin "
            "if new.id_negocio = '%2'::uuid then raise exception 'Cocina cerrada por inventario' using errcode = 'P0001'; "
            "end if; return new; end $$"_s.arg(fn, w.negocio));
    be.exec(u"create trigger %1 before insert on public.ventas for each row execute function public.%1()"_s.arg(fn));
    try {
        await(w.online->crearPedido(w.draft(1)));
        ADD_FAILURE() << "la creación no fue rechazada";
    } catch (const VentaRechazadaException& e) {
        EXPECT_EQ(e.message(), u"Cocina cerrada por inventario"_s);
    }
    be.exec(u"drop trigger %1 on public.ventas"_s.arg(fn));
    be.exec(u"drop function public.%1()"_s.arg(fn));

    // A refusal of rights (42501): its text reaches the caller; a replay under the same
    // token would be refused again, so nothing is queued.
    VentaDraft ajena = w.draft(1);
    ajena.idUsuario = u"ajeno-"_s + w.negocio;
    try {
        await(w.online->crearPedido(ajena));
        ADD_FAILURE() << "la venta a nombre de otro no fue rechazada";
    } catch (const backendkit::BackendRequestError& e) {
        EXPECT_EQ(e.code(), u"42501"_s);
        EXPECT_EQ(e.message(), u"No autorizado para registrar operaciones a nombre de otro usuario."_s);
    }
    EXPECT_EQ(w.sync->pendingCount(), 0);
    EXPECT_TRUE(await(w.local->getUnsyncedVentas()).isEmpty());
}

TEST(SaleRoad, CancellingASaleStillInTheQueueDropsItLocally) {
    SalesWorld w(false);
    const Venta off = await(w.offline->crearPedido(w.draft(1)));
    EXPECT_EQ(w.sync->pendingCount(), 1);
    await(w.offline->cancelarPedido(w.negocio, off.idVenta, std::nullopt));
    EXPECT_FALSE(await(w.local->getVentaCacheById(off.idVenta)));
    EXPECT_EQ(w.sync->pendingCount(), 0);
}

TEST(SaleRoad, EditingAQueuedSaleIsRefusedWithTheOfflineMessage) {
    SalesWorld w(false);
    const Venta off = await(w.offline->crearPedido(w.draft(1)));
    try {
        await(w.online->editarPedido(w.draft(2), w.negocio, off.idVenta));
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"fue creado offline y aún no se ha sincronizado"_s));
    }
}

}  // namespace
