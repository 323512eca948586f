// The sale road through the kit: the application's own create arguments reach
// the back end's functions, and each rule failure comes back with its code and
// the server's message.

#include "backend_fixture.h"
#include "test_support.h"

#include "backendkit/backend_client.h"
#include "backendkit/backend_request_error.h"
#include "backendkit/qt_http_client.h"
#include "data/models/venta_model.h"
#include "domain/entities/venta_draft.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using backendkit::BackendClient;
using backendkit::BackendRequestError;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Each test makes its own business, user, register and product under new ids, so tests can share
// one back end without meeting each other's rows.
class SaleRoad : public ::testing::Test {
protected:
    void SetUp() override {
        be_ = &BackendFixture::instance();
        negocio_ = BackendFixture::newUuid();
        uid_ = u"kit-venta-"_s + BackendFixture::newUuid();
        be_->exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Negocio de ventas', $2)"_s,
                  {negocio_, uid_});
        be_->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $2::uuid)"_s,
                  {uid_, negocio_});
        // A full charge names an open register.
        corte_ = BackendFixture::newUuid();
        be_->exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
                  "values ($1::uuid, $2::uuid, $3, 0, 'abierta')"_s,
                  {corte_, negocio_, uid_});
        // The price of 20 is repeated in draft(), which works out quantities from it; change both
        // together.
        producto_ = BackendFixture::newUuid();
        be_->exec(u"insert into productos (id, id_negocio, nombre, precio_base) values ($1::uuid, $2::uuid, 'Taco', 20)"_s,
                  {producto_, negocio_});
        token_ = be_->mintToken(uid_, u"authenticated"_s, negocio_);
        // The token source reads token_ at each call. client_ is declared after token_ and is
        // therefore destroyed first, so the source never sees a dead string.
        client_ = std::make_unique<BackendClient>(QUrl(be_->baseUrl()), be_->anonKey(),
            std::make_shared<backendkit::QtHttpClient>(),
            [this]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token_); });
    }

    // Builds a sale with one line whose quantity is the total divided by 20: 40 gives 2. The total
    // should be a multiple of 20, since the division is cut to a whole number and 50 would give 2
    // pieces with a subtotal of 50.
    VentaDraft draft(double total) const {
        VentaDraft d;
        d.idNegocio = negocio_;
        d.idUsuario = uid_;
        d.subtotal = total;
        d.total = total;
        DetalleVentaDraft linea;
        linea.idDetalle = BackendFixture::newUuid();
        linea.idProducto = producto_;
        linea.cantidad = int(total / 20);
        linea.precioUnitario = 20;
        linea.subtotal = total;
        linea.nombreProducto = u"Taco"_s;
        d.detalles = {linea};
        return d;
    }

    QJsonValue call(const QString& function, const QJsonObject& args) {
        return await(client_->rpc(function, args).execute());
    }

    // Turns an expected failure into a value whose code and message can be checked. If the call
    // succeeds, the test is marked as failed but goes on with a blank error of status 0.
    // ADD_FAILURE is used because the fatal form cannot return a value.
    BackendRequestError failure(const QString& function, const QJsonObject& args) {
        try {
            call(function, args);
        } catch (const BackendRequestError& e) {
            return e;
        }
        ADD_FAILURE() << function.toStdString() << " no falló";
        return BackendRequestError(QString(), QString(), QString(), QString(), 0);
    }

    BackendFixture* be_ = nullptr;
    QString negocio_, uid_, producto_, token_, corte_;
    std::unique_ptr<BackendClient> client_;
};

// The steps depend on each other: every call changes the state the next one relies on, and the
// expected failures come from repeating a step or doing it too late.
TEST_F(SaleRoad, CreateEditChargeCancelAndDeliverWithTheServersMessages) {
    const QString idVenta = BackendFixture::newUuid();
    QJsonObject crear = VentaModel::draftToRpcArgs(draft(40));
    // The id is added by hand because the test needs to know it beforehand, to find the sale again
    // and to send the same id twice.
    crear.insert(u"p_id_venta"_s, idVenta);
    const QJsonValue creada = call(u"fn_crear_pedido"_s, crear);
    // Accepts the created row either alone or as the first element of an array.
    const QJsonObject fila = creada.isArray() ? creada.toArray().first().toObject() : creada.toObject();
    EXPECT_EQ(fila.value(u"id_venta"_s).toString(), idVenta) << "el id del dispositivo se conserva";
    EXPECT_GT(fila.value(u"folio"_s).toDouble(), 0) << "el servidor asigna el folio";

    // The same device id again fails instead of answering the existing sale.
    const BackendRequestError duplicada = failure(u"fn_crear_pedido"_s, crear);
    // This is PostgreSQL's code for a unique violation, so the duplicate is caught by a
    // constraint.
    EXPECT_EQ(duplicada.code(), u"23505"_s);

    // Raises the total from 40 to 60; the last check of the test reads this amount back from the
    // table.
    const QJsonObject editar{{u"p_id_venta"_s, idVenta}, {u"p_subtotal"_s, 60}, {u"p_total"_s, 60}};
    call(u"fn_editar_pedido"_s, editar);

    const QJsonObject cobrar{{u"p_id_venta"_s, idVenta}, {u"p_metodo_pago"_s, u"efectivo"_s},
                             {u"p_monto_recibido"_s, 100}, {u"p_id_corte"_s, corte_}};
    call(u"fn_cobrar_pedido"_s, cobrar);
    // The same arguments fail the second time because the first charge took the sale out of
    // pendiente_pago. P0001 is the code PostgreSQL gives to an exception raised by a function
    // without a code of its own.
    const BackendRequestError otraVez = failure(u"fn_cobrar_pedido"_s, cobrar);
    EXPECT_EQ(otraVez.code(), u"P0001"_s);
    EXPECT_TRUE(otraVez.message().contains(u"no está en pendiente_pago"_s)) << otraVez.message().toStdString();

    const QJsonObject entregar{{u"p_id_venta"_s, idVenta}};
    call(u"fn_marcar_entregado"_s, entregar);

    // Another sale: cancel, cancel again, deliver a cancelled one, and a missing one.
    const QString otra = BackendFixture::newUuid();
    QJsonObject crearOtra = VentaModel::draftToRpcArgs(draft(20));
    crearOtra.insert(u"p_id_venta"_s, otra);
    call(u"fn_crear_pedido"_s, crearOtra);
    const QJsonObject cancelar{{u"p_id_venta"_s, otra}, {u"p_motivo"_s, u"cliente se fue"_s}};
    call(u"fn_cancelar_pedido"_s, cancelar);
    const BackendRequestError yaCancelada = failure(u"fn_cancelar_pedido"_s, cancelar);
    EXPECT_EQ(yaCancelada.code(), u"P0001"_s);
    EXPECT_TRUE(yaCancelada.message().contains(u"ya está cancelada"_s)) << yaCancelada.message().toStdString();
    const QJsonObject entregarCancelada{{u"p_id_venta"_s, otra}};
    const BackendRequestError cancelada = failure(u"fn_marcar_entregado"_s, entregarCancelada);
    EXPECT_TRUE(cancelada.message().contains(u"está cancelada"_s)) << cancelada.message().toStdString();
    // The id is new and never created. The reason is sent as an explicit JSON null, so the
    // argument is present without a value.
    const QJsonObject inexistente{{u"p_id_venta"_s, BackendFixture::newUuid()}, {u"p_motivo"_s, QJsonValue()}};
    const BackendRequestError noExiste = failure(u"fn_cancelar_pedido"_s, inexistente);
    EXPECT_TRUE(noExiste.message().contains(u"no existe"_s)) << noExiste.message().toStdString();

    // Reads the table directly instead of through the client. Two rows show that the rejected
    // duplicate left nothing behind, and the order by folio puts the first sale at index 0.
    const QJsonArray ventas = be_->query(u"select id_venta, estado_venta, total from ventas where id_negocio = $1::uuid order by folio"_s,
                                         {negocio_});
    ASSERT_EQ(ventas.size(), 2);
    EXPECT_EQ(ventas[0].toObject().value(u"estado_venta"_s).toString(), u"Pagada"_s);
    EXPECT_DOUBLE_EQ(ventas[0].toObject().value(u"total"_s).toDouble(), 60.0);
}

// The ids start with f, 0 and 8, so sorting by id would give 0, 8, f and not the order written.
// The random tail keeps them unique between runs.
TEST_F(SaleRoad, LinesComeBackInTheOrderWrittenEvenAfterOneIsUpdated) {
    // Line ids deliberately out of sort order.
    const QStringList ids = {u"ffffffff-0000-4000-8000-"_s + BackendFixture::newUuid().right(12),
                             u"00000000-0000-4000-8000-"_s + BackendFixture::newUuid().right(12),
                             u"88888888-0000-4000-8000-"_s + BackendFixture::newUuid().right(12)};
    VentaDraft d = draft(60);
    DetalleVentaDraft plantilla = d.detalles.first();
    // The template comes from a draft of 60 and holds 3 pieces; cut to 1 piece of 20, its three
    // copies add up to the sale's total again.
    plantilla.cantidad = 1;
    plantilla.subtotal = 20;
    d.detalles.clear();
    for (const QString& id : ids) {
        DetalleVentaDraft linea = plantilla;
        linea.idDetalle = id;
        d.detalles.append(linea);
    }
    const QString idVenta = BackendFixture::newUuid();
    QJsonObject crear = VentaModel::draftToRpcArgs(d);
    crear.insert(u"p_id_venta"_s, idVenta);
    call(u"fn_crear_pedido"_s, crear);
    // An update moves the row to the end of the table's storage.
    be_->exec(u"update detalles_venta set notas_cocina = 'sin cebolla' where id_detalle = $1::uuid"_s, {ids[0]});

    // Read once embedded in the sale and once directly from the lines, as the two take different
    // queries. Neither asks for an order, so what is tested is the order that comes without
    // asking.
    const QJsonObject fila = await(client_->from(u"ventas"_s).select(u"id_venta, detalles_venta(id_detalle)"_s)
                                       .eq(u"id_venta"_s, idVenta).single().execute());
    QStringList leidas;
    for (const QJsonValue& l : fila.value(u"detalles_venta"_s).toArray()) leidas << l.toObject().value(u"id_detalle"_s).toString();
    EXPECT_EQ(leidas, ids);
    const QJsonValue directas = await(client_->from(u"detalles_venta"_s).select(u"id_detalle"_s)
                                          .eq(u"id_venta"_s, idVenta).execute());
    QStringList leidasDirectas;
    for (const QJsonValue& l : directas.toArray()) leidasDirectas << l.toObject().value(u"id_detalle"_s).toString();
    EXPECT_EQ(leidasDirectas, ids);
}

}  // namespace
