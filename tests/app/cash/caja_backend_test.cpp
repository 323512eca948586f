// Session totals, movements and the close through the back-end functions, and the
// device queue of openings and closings, against the local back end.

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include <functional>

#include "backend_fixture.h"
#include "backendkit/backend_request_error.h"
#include "backendkit/qt_http_client.h"
#include "cash_world.h"
#include "data/services/derechos_sin_conexion_service.h"
#include "domain/errors/error_text.h"
#include "domain/errors/state_exception.h"
#include "domain/usecases/abrir_caja_use_case.h"
#include "domain/usecases/cerrar_caja_use_case.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using cash_test::CashWorld;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Reads the row straight from the database, past the repository, so the tests compare what is
// stored and not what a call returned.
QJsonObject filaCorte(const QString& id) {
    return BackendFixture::instance().queryOne(u"select * from cortes_caja where id_corte = $1::uuid"_s, {id});
}

// Accepts a number sent as JSON number or as text. A missing key or text that is not a number
// gives 0, so an expected 0 alone does not prove that the column is there.
double num(const QJsonObject& o, const char* k) {
    const QJsonValue v = o.value(QString::fromLatin1(k));
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// Builds a movement by the world's owner. Without metodo the payment method stays unset and the
// default is applied further on, which depends on the type. Callers may change the returned copy
// before sending it.
CortesCajaRepository::NuevoMovimiento mov(const CashWorld& w, const QString& corte, double monto,
                                          TipoMovimientoCaja tipo, std::optional<QString> metodo = std::nullopt) {
    CortesCajaRepository::NuevoMovimiento m;
    m.concepto = u"Prueba"_s;
    m.idCorte = corte;
    m.idNegocio = w.negocio;
    m.idUsuario = w.uid;
    m.monto = monto;
    m.tipo = tipo;
    m.metodoPago = metodo;
    return m;
}

// Totals of one session and the sums its close stores ---------------------

struct Totales {
    // The cases fill this struct by position, so the order of the fields matters. The first five
    // are the sales totals of the open session.
    int count;
    double digital, efectivo, tarjeta, transferencia;
    // What the close stores: the sales totals with the session's own movements added or taken off.
    double cierreEfectivo, cierreTarjeta, cierreTransferencia;
};
// preparar receives an open session and writes its sales and movements; esperado is what must come
// out before and after the close.
struct CasoTotales {
    const char* nombre;
    std::function<void(CashWorld&, const QString& corte)> preparar;
    Totales esperado;
};

class TotalesCorte : public ::testing::TestWithParam<CasoTotales> {};

// Compares three results with the same figures: the server's sales totals, the device's rule
// applied to them and to the movements, and the sums stored by the close. A change of the rule on
// one side alone fails here.
TEST_P(TotalesCorte, ServidorYCierreCoincidenConLaRegla) {
    CashWorld w;
    // The opening fund of 500 is in none of the expected sums; the split bill case closes with 0.
    const QString corte = w.corte(w.cajero, 500);
    GetParam().preparar(w, corte);
    const TotalesVentasCorte t = await(w.repo->getTotalesVentasCorte(corte));
    const Totales& e = GetParam().esperado;
    EXPECT_EQ(t.count, e.count);
    EXPECT_DOUBLE_EQ(t.digital, e.digital);
    EXPECT_DOUBLE_EQ(t.efectivo, e.efectivo);
    EXPECT_DOUBLE_EQ(t.tarjeta, e.tarjeta);
    EXPECT_DOUBLE_EQ(t.transferencia, e.transferencia);

    // The device's rule over the same reads gives what the server stores.
    const auto regla = CerrarCajaUseCase::calcularTotales(t, await(w.repo->getMovimientos(corte)));
    // The use case reads the totals again by itself and then closes, so the sums are not handed
    // over from the reads above.
    const CorteCaja cerrada = await(CerrarCajaUseCase(*w.repo).call({corte}));
    EXPECT_EQ(cerrada.estado, CorteCajaEstado::cerrada);
    EXPECT_DOUBLE_EQ(cerrada.totalEfectivo, e.cierreEfectivo);
    EXPECT_DOUBLE_EQ(cerrada.totalTarjeta, e.cierreTarjeta);
    EXPECT_DOUBLE_EQ(cerrada.totalTransferencia, e.cierreTransferencia);
    EXPECT_DOUBLE_EQ(regla.efectivo, e.cierreEfectivo);
    EXPECT_DOUBLE_EQ(regla.tarjeta, e.cierreTarjeta);
    EXPECT_DOUBLE_EQ(regla.transferencia, e.cierreTransferencia);
    const QJsonObject fila = filaCorte(corte);
    EXPECT_EQ(fila.value(u"estado"_s).toString(), u"cerrada"_s);
    EXPECT_DOUBLE_EQ(num(fila, "total_efectivo"), e.cierreEfectivo);
}

// Two cases fit on one line and need their numbers explained. The split bill counts as one sale
// but adds nothing to any method. The credit sale of 100 with 5 paid from the wallet adds just the
// 5 to digital, as no other money came in.
INSTANTIATE_TEST_SUITE_P(
    Casos, TotalesCorte,
    ::testing::Values(
        CasoTotales{"envio_y_billetera",
                    [](CashWorld& w, const QString& c) {
                        // 100 less 20 for delivery and 10 from the wallet leaves a base of 70. The
                        // deposit of 30 was already received as a movement, so the sale adds 40,
                        // and the close has 40 + 30 = 70.
                        const QString v = w.venta(c, 100, u"efectivo"_s, 20, 10);
                        w.movimiento(c, u"entrada"_s, 30, u"efectivo"_s, {}, v);
                    },
                    {1, 10, 40, 0, 0, 70, 0, 0}},
        CasoTotales{"abono_mayor_que_la_base",
                    [](CashWorld& w, const QString& c) {
                        // The base is again 70 and the deposit is 80. The sale's part stops at 0
                        // instead of going to -10, and the close holds the 80 received.
                        const QString v = w.venta(c, 100, u"efectivo"_s, 20, 10);
                        w.movimiento(c, u"entrada"_s, 80, u"efectivo"_s, {}, v);
                    },
                    {1, 10, 0, 0, 0, 80, 0, 0}},
        // A deposit received in an earlier session is not counted again here.
        CasoTotales{"abono_de_otro_corte",
                    [](CashWorld& w, const QString& c) {
                        // The deposit of 60 still lowers the sale to 40, but its entry belongs to
                        // the earlier session, so this close holds 40 and not 100.
                        const QString anterior = w.corte(w.uid, 0, u"cerrada"_s);
                        const QString v = w.venta(c, 100, u"efectivo"_s);
                        w.movimiento(anterior, u"entrada"_s, 60, u"efectivo"_s, {}, v);
                    },
                    {1, 0, 40, 0, 0, 40, 0, 0}},
        CasoTotales{"cuenta_dividida",
                    [](CashWorld& w, const QString& c) { w.venta(c, 100, u"efectivo"_s, 0, 0, true); },
                    {1, 0, 0, 0, 0, 0, 0, 0}},
        CasoTotales{"credito",
                    [](CashWorld& w, const QString& c) { w.venta(c, 100, u"credito"_s, 0, 5); },
                    {1, 5, 0, 0, 0, 0, 0, 0}},
        CasoTotales{"no_pagada_no_cuenta",
                    [](CashWorld& w, const QString& c) {
                        // The unpaid sale is left out of both the count and the sums; the 40 by
                        // card is all that remains.
                        w.venta(c, 100, u"efectivo"_s, 0, 0, false, u"pendiente_pago"_s);
                        w.venta(c, 40, u"tarjeta"_s);
                    },
                    {1, 0, 0, 40, 0, 0, 40, 0}},
        CasoTotales{"ajuste_venta_no_resta",
                    [](CashWorld& w, const QString& c) {
                        // The refund marked ajuste_venta leaves the cash as it is, while the plain
                        // one lowers it: 100 - 10 = 90, not 70.
                        w.venta(c, 100, u"efectivo"_s);
                        w.movimiento(c, u"reembolso"_s, 20, u"efectivo"_s, u"ajuste_venta"_s);
                        w.movimiento(c, u"reembolso"_s, 10, u"efectivo"_s);
                    },
                    {1, 0, 100, 0, 0, 90, 0, 0}},
        CasoTotales{"salida_por_transferencia",
                    [](CashWorld& w, const QString& c) {
                        // The transfer withdrawal lowers its own method: 200 - 25 = 175. For cards
                        // just the entry counts, so the close holds 12, although 24 went out by
                        // card.
                        w.venta(c, 200, u"transferencia"_s);
                        w.movimiento(c, u"salida"_s, 25, u"transferencia"_s);
                        w.movimiento(c, u"salida"_s, 15, u"tarjeta"_s);  // lowers nothing
                        w.movimiento(c, u"entrada"_s, 12, u"tarjeta"_s);
                        w.movimiento(c, u"reembolso"_s, 9, u"tarjeta"_s);  // lowers nothing
                    },
                    {1, 0, 0, 0, 200, 0, 12, 175}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Movements ----------------------------------------------------------------

struct CasoRechazo {
    // mensaje is a part of the expected text, so a longer message that contains it passes too.
    const char* nombre;
    double monto;
    const char* tipo;
    const char* metodo;
    bool cerrada;
    const char* mensaje;
};
class MovimientoRechazado : public ::testing::TestWithParam<CasoRechazo> {};

// Calls the database function directly, without the repository, so it is the server's own checks
// that must refuse.
TEST_P(MovimientoRechazado, ElServidorRechazaConSuTexto) {
    CashWorld w;
    const CasoRechazo& k = GetParam();
    const QString corte = w.corte(w.uid, 0, k.cerrada ? u"cerrada"_s : u"abierta"_s);
    // Type and method go as plain text. That lets the cases send values such as "prestamo", which
    // the TipoMovimientoCaja enum used by the repository is not made for.
    const QJsonObject args{{u"p_id_corte"_s, corte},          {u"p_id_negocio"_s, w.negocio},
                           {u"p_id_usuario"_s, w.uid},        {u"p_monto"_s, k.monto},
                           {u"p_tipo"_s, QString::fromLatin1(k.tipo)}, {u"p_concepto"_s, u"x"_s},
                           {u"p_metodo_pago"_s, QString::fromLatin1(k.metodo)}};
    try {
        await(w.online->rpc(u"fn_registrar_movimiento_caja"_s, args).execute());
        FAIL() << "se aceptó";
    } catch (const backendkit::BackendRequestError& e) {
        // P0001 is the code PostgreSQL gives to an exception raised by a function, which tells a
        // rule's refusal apart from a type or permission error.
        EXPECT_EQ(e.code(), u"P0001"_s);
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.mensaje))) << e.message().toStdString();
    }
    // A refused call must leave no movement behind.
    EXPECT_TRUE(BackendFixture::instance()
                    .query(u"select 1 from movimientos_caja where id_corte = $1::uuid"_s, {corte})
                    .isEmpty());
}

// Each case breaks one rule and keeps the other values valid, so the message can be tied to that
// rule.
INSTANTIATE_TEST_SUITE_P(
    Casos, MovimientoRechazado,
    ::testing::Values(CasoRechazo{"cerrada", 10, "entrada", "efectivo", true, "La caja ya está cerrada."},
                      CasoRechazo{"monto_cero", 0, "salida", "efectivo", false, "El monto debe ser mayor a 0."},
                      CasoRechazo{"monto_negativo", -5, "salida", "efectivo", false, "El monto debe ser mayor a 0."},
                      CasoRechazo{"tipo_desconocido", 10, "prestamo", "efectivo", false, "Tipo de movimiento"},
                      CasoRechazo{"metodo_desconocido", 10, "entrada", "cheque", false, "Método de pago"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Two defaults and one boundary. Without a method a refund is stored as cash but an entry as
// transfer, so a caller that means cash for an entry has to say so. A session of another business
// is answered as if it did not exist.
TEST(MovimientoCaja, ReembolsoSinMetodoEsEfectivoYOtroNegocioNoExiste) {
    CashWorld w;
    const QString corte = w.corte(w.uid);
    const MovimientoCaja r = await(w.repo->registrarMovimiento(mov(w, corte, 35, TipoMovimientoCaja::reembolso)));
    EXPECT_EQ(r.metodoPago, u"efectivo"_s);
    const MovimientoCaja e = await(w.repo->registrarMovimiento(mov(w, corte, 10, TipoMovimientoCaja::entrada)));
    EXPECT_EQ(e.metodoPago, u"transferencia"_s);
    EXPECT_EQ(await(w.repo->getMovimientos(corte)).size(), 2);

    CashWorld otro;
    const QString ajeno = otro.corte(otro.uid);
    // The inner catch checks the text and throws again, so that EXPECT_THROW can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                await(w.repo->getTotalesVentasCorte(ajeno));
            } catch (const backendkit::BackendRequestError& err) {
                EXPECT_TRUE(err.message().contains(u"Corte de caja "_s + ajeno + u" no existe"_s));
                throw;
            }
        },
        backendkit::BackendRequestError);
    EXPECT_THROW(await(w.repo->cerrarCaja(ajeno, 0, 0, 0)), backendkit::BackendRequestError);
    // The refused close must not have touched the other business's session.
    EXPECT_EQ(filaCorte(ajeno).value(u"estado"_s).toString(), u"abierta"_s);
}

// Close safety --------------------------------------------------------------

TEST(CierreCaja, LecturaFallidaNoCierraNiEncola) {
    // The use case needs the totals before it can close. With the back end out of reach that read
    // fails, so the close is neither attempted nor queued. Calling cerrarCaja directly on the
    // offline repository does queue, as a later test shows.
    CashWorld w;
    const QString corte = w.corte(w.uid);
    w.venta(corte, 150, u"efectivo"_s);
    EXPECT_ANY_THROW(await(CerrarCajaUseCase(*w.repoOffline).call({corte})));
    EXPECT_EQ(filaCorte(corte).value(u"estado"_s).toString(), u"abierta"_s);
    // The queue is read through the online repository; both repositories of a world work on the
    // same stored queue.
    EXPECT_TRUE(w.repo->colaPendiente().isEmpty());
}

TEST(CierreCaja, UnCorteCerradoNoSeVuelveACerrar) {
    CashWorld w;
    const QString corte = w.corte(w.uid);
    w.venta(corte, 150, u"efectivo"_s);
    const CorteCaja primero = await(w.repo->cerrarCaja(corte, 0, 0, 0));
    EXPECT_DOUBLE_EQ(primero.totalEfectivo, 150);  // the server's sums, not the ones given
    // A sale is added after the close so that a second close would be noticed: it would store 230
    // from the sales or the 999 given, and the row must stay at 150.
    w.venta(corte, 80, u"efectivo"_s);
    try {
        await(w.repo->cerrarCaja(corte, 999, 0, 0));
        FAIL() << "se cerró dos veces";
    } catch (const backendkit::BackendRequestError& e) {
        EXPECT_EQ(e.message(), u"La caja ya está cerrada."_s);
    }
    EXPECT_DOUBLE_EQ(num(filaCorte(corte), "total_efectivo"), 150);
    // A refusal is an answer, not a lost connection, so nothing is queued for later.
    EXPECT_TRUE(w.repo->colaPendiente().isEmpty());
}

// A movement whose transaction holds the session's share lock delays the close,
// which then counts it.
TEST(CierreCaja, MovimientoEnCursoEntraEnElCierre) {
    CashWorld w;
    const QString corte = w.corte(w.uid);
    w.venta(corte, 100, u"efectivo"_s);
    auto& be = BackendFixture::instance();
    // The fixture's statements share one transaction from here to the commit. Until then the
    // movement is written but not visible to the close, and its lock is held.
    be.exec(u"begin"_s);
    // The third argument limits the setting to this transaction, so the owner's identity ends with
    // the commit and does not reach later statements.
    be.exec(u"select set_config('request.jwt.claims', $1, true)"_s,
            {QString::fromUtf8(QJsonDocument(QJsonObject{{u"sub"_s, w.uid},
                                                         {u"role"_s, u"authenticated"_s},
                                                         {u"id_negocio"_s, w.negocio}})
                                   .toJson(QJsonDocument::Compact))});
    be.exec(u"select fn_registrar_movimiento_caja($1::uuid, $2::uuid, $3, 40, 'entrada', 'Depósito', null, null, "
            "'efectivo', null)"_s,
            {corte, w.negocio, w.uid});
    bool listo = false;
    std::optional<CorteCaja> cerrada;
    // The close is started without being awaited, and listo tells when it is done. The task and
    // the variables it refers to stay in scope until the wait below ends.
    auto cerrarAhora = [&]() -> QCoro::Task<> {
        cerrada = co_await w.repo->cerrarCaja(corte, 0, 0, 0);
        listo = true;
    };
    auto cierre = cerrarAhora();
    // Runs the event loop long enough for the request to go out. A close that did not wait would
    // set listo in that time.
    testing_support::pump(std::chrono::milliseconds(600));
    EXPECT_FALSE(listo) << "el cierre no esperó al movimiento";
    be.exec(u"commit"_s);
    // The commit releases the lock. The wait is asserted because the next line reads cerrada,
    // which is empty until the close has answered.
    ASSERT_TRUE(testing_support::waitUntil([&] { return listo; }, std::chrono::seconds(10)));
    // The sale of 100 plus the deposit of 40. A close that summed before waiting would give 100.
    EXPECT_DOUBLE_EQ(cerrada->totalEfectivo, 140);

    // After the close a movement is refused.
    EXPECT_THROW(await(w.repo->registrarMovimiento(mov(w, corte, 5, TipoMovimientoCaja::salida))),
                 backendkit::BackendRequestError);
}

// The register's holder on a client that gives up after 1.5 s (stretched on a
// loaded machine), signed in as the world's cashier.
struct CajaConPlazoCorto {
    // The token is copied into the lambda, so the client signs in as the world's user without
    // referring to the world for it. The repository uses the world's preferences, so its queue is
    // the one that the world's own repositories see.
    explicit CajaConPlazoCorto(CashWorld& w)
        : cliente(QUrl(BackendFixture::instance().baseUrl()), BackendFixture::instance().anonKey(),
                  std::make_shared<backendkit::QtHttpClient>(),
                  [t = w.token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); },
                  opciones()),
          repo(cliente, *w.prefs),
          abrir(repo),
          cerrar(repo),
          cortes(abrir, cerrar, repo, *w.prefs) {}
    static backendkit::BackendClientOptions opciones() {
        backendkit::BackendClientOptions o;
        // The limit must be shorter than the time a test holds its lock, and long enough for a
        // normal answer on a slow machine.
        o.requestTimeout = testing_support::stretched(std::chrono::milliseconds(1500));
        return o;
    }
    // The order of these members matters: they are built from top to bottom, and each one is given
    // those above it.
    backendkit::BackendClient cliente;
    CortesCajaRepositoryImpl repo;
    AbrirCajaUseCase abrir;
    CerrarCajaUseCase cerrar;
    CortesCajaProvider cortes;
};

// A close whose answer never arrives (the session's row is held by another
// transaction past the client's time limit) is neither reported as done nor
// queued; sent again it lands once, with one log entry.
TEST(CierreCaja, SinRespuestaATiempoNoSeDaPorCerradoNiSeEncolaYAlReintentarCierraUnaVez) {
    CashWorld w;
    const QString corte = w.corte(w.uid, 200);
    w.venta(corte, 150, u"efectivo"_s);
    auto& be = BackendFixture::instance();
    CajaConPlazoCorto c(w);
    CortesCajaRepositoryImpl& repo = c.repo;
    CortesCajaProvider& cortes = c.cortes;
    cortes.startEscuchaCortes(w.negocio, w.uid);
    // The provider must know the open session first; otherwise the later check that it is still
    // open would prove nothing.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return cortes.cortePropio() && cortes.cortePropio()->idCorte == corte; }, std::chrono::seconds(20)));
    // The counted cash of 350 is the fund of 200 plus the sale of 150.
    const QJsonObject auditoria{{u"metodo_autorizacion"_s, u"admin_directo"_s},
                                {u"detalles"_s, QJsonObject{{u"efectivo_contado"_s, 350}}}};

    be.exec(u"begin"_s);
    // The row lock makes the close wait inside the database. The request is accepted, but no
    // answer can come before the rollback.
    be.exec(u"select 1 from cortes_caja where id_corte = $1::uuid for update"_s, {corte});
    // The 60 seconds are the test's own limit. The client is expected to give up long before, at
    // its short request time limit.
    const std::optional<CorteCaja> sinRespuesta = await(cortes.cerrar(corte, auditoria), std::chrono::seconds(60));
    be.exec(u"rollback"_s);
    EXPECT_FALSE(sinRespuesta.has_value()) << "un cierre sin respuesta se dio por hecho";
    // The cashier must read that the close is unconfirmed, which is neither a success nor a
    // refusal.
    EXPECT_EQ(cortes.state().error.value_or(QString()), QString::fromUtf8(CortesCajaRepositoryImpl::kCierreSinConfirmar));
    ASSERT_TRUE(cortes.cortePropio().has_value());  // still the open session here
    EXPECT_TRUE(repo.colaPendiente().isEmpty()) << "un cierre sin respuesta no se encola como hecho";

    // Sent again (the stalled one may have landed meanwhile): closed once.
    const std::optional<CorteCaja> reintento = await(cortes.cerrar(corte, auditoria), std::chrono::seconds(60));
    // This holds in both orders: the retry may do the close itself, or find that the stalled one
    // already did it.
    ASSERT_TRUE(reintento.has_value()) << cortes.state().error.value_or(QString()).toStdString();
    const CorteCaja cerrada = *reintento;
    EXPECT_EQ(cerrada.estado, CorteCajaEstado::cerrada);
    EXPECT_DOUBLE_EQ(cerrada.totalEfectivo, 150);
    EXPECT_EQ(filaCorte(corte).value(u"estado"_s).toString(), u"cerrada"_s);
    // The audit entry is written with the close. Two entries would mean that the stalled close and
    // the retry both counted.
    EXPECT_EQ(be.queryOne(u"select count(*)::int as n from registro_actividad where id_corte = $1::uuid "
                          "and tipo_evento = 'cierre_caja'"_s,
                          {corte})
                  .value(u"n"_s)
                  .toInt(),
              1);
    // Another close of the closed session is still refused.
    EXPECT_THROW(await(w.repo->cerrarCaja(corte, 0, 0, 0)), backendkit::BackendRequestError);
}

// An opening whose answer never arrives (the business's row is held by another
// transaction past the client's time limit, so the session's insert waits) is
// neither opened offline nor queued; sent again it opens one session, the server's.
TEST(AperturaCaja, SinRespuestaATiempoNoAbreSinConexionYAlReintentarAbreUnaSola) {
    CashWorld w;
    auto& be = BackendFixture::instance();
    CajaConPlazoCorto c(w);
    CortesCajaRepositoryImpl& repo = c.repo;
    CortesCajaProvider& cortes = c.cortes;
    cortes.startEscuchaCortes(w.negocio, w.uid);
    // The provider must first have learned that there is no open session, so that an opening
    // starts from a known state.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cortes.state().status == CortesCajaStatus::sinCaja; },
                                           std::chrono::seconds(20)));
    // Counts the cashier's open sessions in the table itself, whatever the provider believes.
    auto abiertas = [&] {
        return be.queryOne(u"select count(*)::int as n from cortes_caja where id_negocio = $1::uuid "
                           "and id_usuario = $2 and estado = 'abierta'"_s,
                           {w.negocio, w.uid})
            .value(u"n"_s)
            .toInt();
    };

    be.exec(u"begin"_s);
    // A new session refers to its business, and PostgreSQL makes such an insert wait while another
    // transaction holds the business's row for update.
    be.exec(u"select 1 from negocios where id = $1::uuid for update"_s, {w.negocio});
    const std::optional<CorteCaja> sinRespuesta =
        await(cortes.abrir(w.negocio, w.uid, false, 300), std::chrono::seconds(60));
    // Counted before the rollback on purpose: once the lock is released, the stalled insert may
    // land at any moment.
    EXPECT_EQ(abiertas(), 0);
    be.exec(u"rollback"_s);
    EXPECT_FALSE(sinRespuesta.has_value()) << "una apertura sin respuesta se abrió sin conexión";
    EXPECT_EQ(cortes.state().error.value_or(QString()),
              QString::fromUtf8(CortesCajaRepositoryImpl::kAperturaSinConfirmar));
    EXPECT_FALSE(cortes.cortePropio().has_value());
    EXPECT_TRUE(repo.colaPendiente().isEmpty()) << "una apertura sin respuesta no se encola";

    // Sent again (the stalled one lands meanwhile): one session, the one the server holds.
    const std::optional<CorteCaja> reintento =
        await(cortes.abrir(w.negocio, w.uid, false, 300), std::chrono::seconds(60));
    ASSERT_TRUE(reintento.has_value()) << cortes.state().error.value_or(QString()).toStdString();
    EXPECT_EQ(filaCorte(reintento->idCorte).value(u"estado"_s).toString(), u"abierta"_s);
    EXPECT_DOUBLE_EQ(num(filaCorte(reintento->idCorte), "fondo_inicial"), 300);
    ASSERT_TRUE(cortes.cortePropio().has_value());
    // The provider must hold the server's session. A different id here would send later sales to a
    // session that the back end does not know.
    EXPECT_EQ(cortes.cortePropio()->idCorte, reintento->idCorte);
    EXPECT_TRUE(repo.colaPendiente().isEmpty());
    // Once the stalled send has finished too: it and the retry are one opening.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return be.queryOne(u"select count(*)::int as n from pg_stat_activity where datname = current_database() "
                                 "and pid <> pg_backend_pid() and state = 'active' "
                                 "and query ilike '%fn_abrir_corte_caja%'"_s)
                         .value(u"n"_s)
                         .toInt() == 0; },
        std::chrono::seconds(20)));
    // The count is taken after no opening call is active any more. Counted earlier, a second
    // session that was still on its way would be missed.
    EXPECT_EQ(abiertas(), 1);
}

// The stalled opening lands after its time-out and that session is closed before
// the cashier tries again: the retry opens a new session, not the closed one.
TEST(AperturaCaja, TrasUnaAperturaSinRespuestaYaCerradaElReintentoAbreOtra) {
    CashWorld w;
    auto& be = BackendFixture::instance();
    CajaConPlazoCorto c(w);
    CortesCajaRepositoryImpl& repo = c.repo;
    // Counts sessions in any state, unlike a count of open ones. While there is a single row,
    // min() returns just its id.
    auto sesiones = [&] {
        return be.queryOne(u"select count(*)::int as n, min(id_corte::text) as id from cortes_caja "
                           "where id_negocio = $1::uuid and id_usuario = $2"_s,
                           {w.negocio, w.uid});
    };

    be.exec(u"begin"_s);
    be.exec(u"select 1 from negocios where id = $1::uuid for update"_s, {w.negocio});
    // At this level the missing answer appears as an exception; the provider of the test above
    // turns it into its error text.
    EXPECT_THROW(await(repo.abrirCaja(false, 100, w.negocio, w.uid), std::chrono::seconds(60)), StateException);
    be.exec(u"rollback"_s);
    // After the rollback the stalled insert goes on by itself. The test waits for it, because its
    // id is needed to close that session.
    ASSERT_TRUE(testing_support::waitUntil([&] { return sesiones().value(u"n"_s).toInt() == 1; },
                                           std::chrono::seconds(20)));
    const QString primera = sesiones().value(u"id"_s).toString();
    // Closed directly in the table, as if it had happened elsewhere, so the repository that
    // retries has not been told.
    be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_corte = $1::uuid"_s, {primera});

    const CorteCaja otra = await(repo.abrirCaja(false, 100, w.negocio, w.uid), std::chrono::seconds(60));
    // Taking every retry as a repeat of the stalled opening would hand back the closed session,
    // and the cashier could not sell on it.
    EXPECT_NE(otra.idCorte, primera);
    EXPECT_EQ(otra.estado, CorteCajaEstado::abierta);
    EXPECT_EQ(filaCorte(otra.idCorte).value(u"estado"_s).toString(), u"abierta"_s);
    EXPECT_EQ(sesiones().value(u"n"_s).toInt(), 2);
}

// Queue --------------------------------------------------------------------

TEST(ColaCortes, AperturaSinConexionSeEnviaUnaVezYLuegoCierra) {
    CashWorld w;
    // Offline the device chooses the id itself. Sales can refer to it at once, and the same id is
    // sent when the queue is replayed.
    const CorteCaja abierta = await(w.repoOffline->abrirCaja(false, 500, w.negocio, w.cajero));
    const QJsonArray cola = w.repo->colaPendiente();
    ASSERT_EQ(cola.size(), 1);
    EXPECT_EQ(cola.at(0)[u"_sync_action"_s].toString(), u"crear"_s);
    EXPECT_EQ(cola.at(0)[u"id_corte"_s].toString(), abierta.idCorte);
    // The moment is kept in UTC, so a replay from another time zone stores the same instant.
    EXPECT_TRUE(cola.at(0)[u"fecha_apertura"_s].toString().endsWith(u'Z'));

    // Without the back end the close is refused and nothing changes in the queue.
    try {
        // The server computes the totals of a close, so the opening and the sales have to be there
        // first. This step sends them, or refuses when it cannot.
        await(w.repoOffline->prepararCierre(abierta.idCorte));
        FAIL() << "cerró sin sincronizar";
    } catch (const std::exception& e) {
        EXPECT_EQ(errorText(e), u"hay ventas o aperturas sin sincronizar"_s);
    }
    EXPECT_EQ(w.repo->colaPendiente().size(), 1);

    // Back up: the opening is sent first, then the session closes.
    await(w.repo->prepararCierre(abierta.idCorte));
    EXPECT_TRUE(w.repo->colaPendiente().isEmpty());
    // Preparing sends the opening and no more; the session is still open until the use case closes
    // it.
    EXPECT_EQ(filaCorte(abierta.idCorte).value(u"estado"_s).toString(), u"abierta"_s);
    const CorteCaja cerrada = await(CerrarCajaUseCase(*w.repo).call({abierta.idCorte}));
    EXPECT_EQ(cerrada.estado, CorteCajaEstado::cerrada);
    EXPECT_DOUBLE_EQ(num(filaCorte(abierta.idCorte), "fondo_inicial"), 500);
}

TEST(ColaCortes, RechazoNoSeEncola) {
    CashWorld w;
    // The second world supplies the id of a business that exists but is not the signed-in user's.
    CashWorld otro;
    // Another business's id: the back end refuses, the device does not queue.
    EXPECT_THROW(await(w.repo->abrirCaja(false, 100, otro.negocio, w.uid)), backendkit::BackendRequestError);
    EXPECT_TRUE(w.repo->colaPendiente().isEmpty());
}

// One replay over five entries: an opening the server rejects, one of another business, a good
// one, a close and an unknown action. The rejected entry is set aside, the foreign one stays, the
// next two are carried out, and the unknown one is dropped without being set aside.
TEST(ColaCortes, ReplayApartaRechazosSaltaOtroNegocioYCierraPorLaFuncion) {
    CashWorld w;
    const QString online = w.corte(w.uid);
    w.venta(online, 150, u"efectivo"_s);
    const QString otroNegocio = BackendFixture::newUuid();
    const QString malo = BackendFixture::newUuid();
    const QString bueno = BackendFixture::newUuid();
    const QJsonArray cola{
        QJsonObject{{u"id_corte"_s, malo}, {u"id_negocio"_s, w.negocio}, {u"id_usuario"_s, w.uid},
                    {u"fondo_inicial"_s, u"no-es-numero"_s}, {u"fecha_apertura"_s, u"2026-12-15T10:00:00Z"_s},
                    {u"estado"_s, u"abierta"_s}, {u"es_superadmin"_s, false}, {u"_sync_action"_s, u"crear"_s}},
        QJsonObject{{u"id_corte"_s, BackendFixture::newUuid()}, {u"id_negocio"_s, otroNegocio},
                    {u"id_usuario"_s, w.uid}, {u"fondo_inicial"_s, 10},
                    {u"fecha_apertura"_s, u"2026-12-15T10:00:00Z"_s}, {u"estado"_s, u"abierta"_s},
                    {u"_sync_action"_s, u"crear"_s}},
        QJsonObject{{u"id_corte"_s, bueno}, {u"id_negocio"_s, w.negocio}, {u"id_usuario"_s, w.uid},
                    {u"fondo_inicial"_s, 200}, {u"fecha_apertura"_s, u"2026-12-15T10:00:00Z"_s},
                    {u"estado"_s, u"abierta"_s}, {u"es_superadmin"_s, false}, {u"_sync_action"_s, u"crear"_s}},
        // A close lost on the way: replayed through the function, with the server's sums.
        QJsonObject{{u"id_corte"_s, online}, {u"fecha_cierre"_s, u"2026-12-15T11:00:00Z"_s},
                    {u"total_efectivo"_s, 0}, {u"total_tarjeta"_s, 0}, {u"total_transferencia"_s, 0},
                    {u"estado"_s, u"cerrada"_s}, {u"_sync_action"_s, u"cerrar"_s}},
        QJsonObject{{u"id_corte"_s, u"x"_s}, {u"_sync_action"_s, u"otra"_s}}};
    // The queue is written straight into the preferences, since the repository's own calls would
    // not produce entries as broken as these.
    await(w.prefs->setString(QString::fromLatin1(CortesCajaRepositoryImpl::kClaveCola),
                             QString::fromUtf8(QJsonDocument(cola).toJson())));
    const QString negocio = w.negocio;
    // The filter holds back what the current sign-in may not send. The foreign opening has to wait
    // in the queue, not be lost or set aside.
    w.repo->setPuedeEnviar([negocio](const QString& id) { return id == negocio; });
    await(w.repo->sincronizarCortesPendientes());

    const QJsonArray resto = w.repo->colaPendiente();
    ASSERT_EQ(resto.size(), 1);
    EXPECT_EQ(resto.at(0)[u"id_negocio"_s].toString(), otroNegocio);
    const QJsonArray aparte = QJsonDocument::fromJson(
        w.prefs->getString(QString::fromLatin1(CortesCajaRepositoryImpl::kClaveDescartados))->toUtf8()).array();
    ASSERT_EQ(aparte.size(), 1);
    EXPECT_EQ(aparte.at(0)[u"id_corte"_s].toString(), malo);
    // The reason is kept with the entry that was set aside.
    EXPECT_FALSE(aparte.at(0)[u"_error"_s].toString().isEmpty());
    // The good opening stands after the rejected one, so a failure must not stop the rest of the
    // queue.
    EXPECT_DOUBLE_EQ(num(filaCorte(bueno), "fondo_inicial"), 200);
    const QJsonObject cerrada = filaCorte(online);
    EXPECT_EQ(cerrada.value(u"estado"_s).toString(), u"cerrada"_s);
    // The queued close carried 0 in cash, but 150 is stored: the server's sum of the session's
    // sale.
    EXPECT_DOUBLE_EQ(num(cerrada, "total_efectivo"), 150);
}

// A session opened and closed without the back end (a queue kept from before the
// close needed the opening sent): the replay opens through the opening function and
// closes through the close function, at the device's moment, once the session's own
// queued sales are sent (a closed register would refuse them).
TEST(ColaCortes, AperturaYCierreSinConexionSeReproducenPorSusFuncionesTrasSusVentas) {
    CashWorld w;
    CorteCaja abierta;
    abierta.idCorte = BackendFixture::newUuid();
    // A single entry holds both steps: the action is still "crear", while the state is already
    // "cerrada" and the closing moment is filled in.
    const QJsonArray entrada{QJsonObject{
        {u"id_corte"_s, abierta.idCorte}, {u"id_negocio"_s, w.negocio}, {u"id_usuario"_s, w.cajero},
        {u"fondo_inicial"_s, 300}, {u"fecha_apertura"_s, u"2026-12-15T10:00:00Z"_s}, {u"estado"_s, u"cerrada"_s},
        {u"es_superadmin"_s, false}, {u"fecha_cierre"_s, u"2026-12-15T18:00:00Z"_s}, {u"total_efectivo"_s, 300},
        {u"total_tarjeta"_s, 0}, {u"total_transferencia"_s, 0}, {u"_sync_action"_s, u"crear"_s}}};
    await(w.prefs->setString(QString::fromLatin1(CortesCajaRepositoryImpl::kClaveCola),
                             QString::fromUtf8(QJsonDocument(entrada).toJson())));
    bool ventasEnCola = true;
    // The callback reads the variable by reference, so changing it below lets the close through
    // without setting the callback again.
    w.repo->setVentasPendientes([&](QString) -> QCoro::Task<bool> { co_return ventasEnCola; });

    await(w.repo->sincronizarCortesPendientes());
    EXPECT_EQ(filaCorte(abierta.idCorte).value(u"estado"_s).toString(), u"abierta"_s);
    const QJsonArray cola = w.repo->colaPendiente();
    // The opening was sent but the close has to wait for the sales. The entry is therefore not
    // removed but turned into one with the action "cerrar".
    ASSERT_EQ(cola.size(), 1);
    EXPECT_EQ(cola.at(0)[u"_sync_action"_s].toString(), u"cerrar"_s);
    // Sent twice, the opening is answered as stored: never a second session or a reopening.
    await(w.repo->sincronizarCortesPendientes());
    EXPECT_EQ(w.repo->colaPendiente().size(), 1);

    ventasEnCola = false;
    await(w.repo->sincronizarCortesPendientes());
    EXPECT_TRUE(w.repo->colaPendiente().isEmpty());
    const QJsonObject cerrada = filaCorte(abierta.idCorte);
    EXPECT_EQ(cerrada.value(u"estado"_s).toString(), u"cerrada"_s);
    EXPECT_DOUBLE_EQ(num(cerrada, "fondo_inicial"), 300);
    // The stored moment is the 18:00 of the device and not the time of the replay. Just the
    // beginning is compared, so fractions and the zone's notation do not matter.
    EXPECT_TRUE(cerrada.value(u"fecha_cierre"_s).toString().startsWith(u"2026-12-15T18:00:00"_s))
        << cerrada.value(u"fecha_cierre"_s).toString().toStdString();
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(u"select count(*)::int as n from cortes_caja where id_corte = $1::uuid"_s, {abierta.idCorte})
                  .value(u"n"_s).toInt(), 1);
}

TEST(ColaCortes, CierreSinConexionDeUnaAperturaEncoladaActualizaLaMismaEntrada) {
    CashWorld w;
    // This id has no entry in the queue, so the first close adds one and the second updates it.
    // One entry must remain, with the later sum of 20.
    const QString sinEntrada = BackendFixture::newUuid();
    await(w.repoOffline->cerrarCaja(sinEntrada, 10, 0, 0));
    await(w.repoOffline->cerrarCaja(sinEntrada, 20, 0, 0));
    const QJsonArray cola = w.repo->colaPendiente();
    ASSERT_EQ(cola.size(), 1);
    EXPECT_EQ(cola.at(0)[u"_sync_action"_s].toString(), u"cerrar"_s);
    EXPECT_DOUBLE_EQ(cola.at(0)[u"total_efectivo"_s].toDouble(), 20);
}

// Reads ----------------------------------------------------------------------

TEST(LecturasCortes, ActivoHistorialYNombres) {
    CashWorld w;
    const QString a = w.corte(w.cajero, 100);
    EXPECT_EQ(await(w.repo->getCorteActivo(w.negocio, w.cajero))->idCorte, a);
    w.corte(w.cajero, 50);  // two open rows: none
    // With two open sessions for one user no answer is picked, so the caller gets none instead of
    // an arbitrary one.
    EXPECT_FALSE(await(w.repo->getCorteActivo(w.negocio, w.cajero)).has_value());
    for (int i = 0; i < 21; ++i) w.corte(w.uid, i, u"cerrada"_s);
    // There are 23 sessions, two of the cashier and 21 of the owner. Pages of 20 from 0 and from
    // 20 must give 20 and 3.
    const auto p1 = await(w.repo->getHistorialCortes(std::nullopt, std::nullopt, w.negocio, std::nullopt, 20, 0));
    const auto p2 = await(w.repo->getHistorialCortes(std::nullopt, std::nullopt, w.negocio, std::nullopt, 20, 20));
    EXPECT_EQ(p1.size(), 20);
    EXPECT_EQ(p2.size(), 3);
    // Filtered by the cashier, the two open sessions are the whole result, and the name comes
    // along with each read that follows.
    const auto ana = await(w.repo->getHistorialCortes(std::nullopt, std::nullopt, w.negocio, w.cajero));
    ASSERT_EQ(ana.size(), 2);
    EXPECT_EQ(ana.first().nombreUsuario.value_or(QString()), u"Ana"_s);
    const DetalleCorteCompleto d = await(w.repo->getDetalleCorteCompleto(a));
    EXPECT_EQ(d.corte.nombreUsuario.value_or(QString()), u"Ana"_s);
    const auto dia = await(w.repo->getCortesDelDia(QDate::currentDate(), w.negocio, w.uid));
    // The cashier's two sessions were opened on the same day; the filter by user leaves them out.
    EXPECT_EQ(dia.size(), 21);
    EXPECT_EQ(dia.first().nombreUsuario.value_or(QString()), u"Dueña"_s);
}

TEST(Propinas, DeudaEHistorialPorUsuario) {
    CashWorld w;
    const QString corte = w.corte(w.cajero);
    // The last two arguments are the tip and who earned it. The paid sales bring 20 + 10 = 30; the
    // 50 on the unpaid sale below must not count.
    w.venta(corte, 120, u"efectivo"_s, 0, 0, false, u"Pagada"_s, 20, w.cajero);
    w.venta(corte, 60, u"tarjeta"_s, 0, 0, false, u"Pagada"_s, 10, w.cajero);
    w.venta(corte, 60, u"tarjeta"_s, 0, 0, false, u"pendiente_pago"_s, 50, w.cajero);
    auto pago = mov(w, corte, 12, TipoMovimientoCaja::salida, u"efectivo"_s);
    // A tip payment is a withdrawal with this subtype, and the user on it is the employee who is
    // paid. The debt is then 30 - 12 = 18.
    pago.subtipoSalida = u"propina"_s;
    pago.idUsuario = w.cajero;
    await(w.repo->registrarMovimiento(pago));
    const auto deuda = await(w.repo->obtenerDeudaPropinasEmpleado(w.negocio, w.cajero));
    ASSERT_TRUE(deuda.has_value());
    EXPECT_EQ(deuda->nombre, u"Ana"_s);
    EXPECT_DOUBLE_EQ(deuda->totalGanadas, 30);
    EXPECT_DOUBLE_EQ(deuda->totalPagadas, 12);
    EXPECT_DOUBLE_EQ(deuda->deudaPendiente, 18);
    EXPECT_EQ(await(w.repo->obtenerDeudasPropinasNegocio(w.negocio)).size(), 1);
    const auto historial = await(w.repo->obtenerHistorialPropinasEmpleado(w.negocio, w.cajero));
    // Two tips from paid sales and one payment; the unpaid sale is missing here as well.
    ASSERT_EQ(historial.size(), 3);
    EXPECT_EQ(historial.first().tipo, u"abono_propina"_s);  // newest first
    CashWorld otro;
    // Asking for another business's employee gives an empty list and no error.
    EXPECT_TRUE(await(otro.repo->obtenerHistorialPropinasEmpleado(w.negocio, w.cajero)).isEmpty());
}

}  // namespace

// Offline, the identity's own rights decide (an offline PIN opens no grant): what the
// back end would refuse on replay is refused at once with its permission text and
// never queued; what it lets through is queued as before.
TEST(ColaCortes, SinConexionLoQueLaIdentidadNoPuedeSeRechazaYNoSeEncola) {
    auto& be = BackendFixture::instance();
    // The roles and whether they may open and close a session; both writes share the same answer.
    const struct { const char* rol; bool puede; } casos[] = {{"admin", true}, {"cajero", true}, {"mesero", false},
                                                             {"cocinero", false}};
    for (const auto& c : casos) {
        CashWorld w;
        const QString uid = w.uid + u"-"_s + QString::fromLatin1(c.rol);
        // The role is written both to the profile and to the business's employee record, so the
        // two agree for the new user.
        be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, $2, $2, $3::uuid)"_s,
                {uid, QString::fromLatin1(c.rol), w.negocio});
        be.exec(u"insert into public.empleados_negocio(id, id_negocio, nombre_pos, rol) values ($1, $2::uuid, $3, $3)"_s,
                {uid, w.negocio, QString::fromLatin1(c.rol)});
        const QString token = be.mintToken(uid, u"authenticated"_s, w.negocio);
        auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
        // A client of its own, signed in with the new role, reads the rights. The world's own
        // client would bring the owner's.
        backendkit::BackendClient propio(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                         tokens);
        DerechosSinConexionService derechos(propio, *w.prefs, [uid] { return std::optional<QString>(uid); });
        await(derechos.refrescar(w.negocio));  // while online
        // From here the offline repository asks the copy kept on the device before it queues a
        // write.
        w.repoOffline->setRechazoSinConexion(
            [&derechos](const QString& negocio, const QString& accion) { return derechos.rechazo(negocio, accion); });
        // The session is written directly, so roles that may not open one still have something to
        // try to close.
        const QString abierta = w.corte(uid);

        const struct { const char* accion; const char* texto; std::function<void()> hacer; } escrituras[] = {
            {"abrir", "No tienes permisos para abrir la caja.",
             [&] { await(w.repoOffline->abrirCaja(false, 100, w.negocio, uid)); }},
            {"cerrar", "No tienes permisos para cerrar la caja.",
             [&] { await(w.repoOffline->cerrarCaja(abierta, 10, 0, 0)); }},
        };
        for (const auto& e : escrituras) {
            // Measured before each write, because an opening that was let through stays in the
            // queue when the close is tried.
            const int antes = w.repo->colaPendiente().size();
            try {
                e.hacer();
                EXPECT_TRUE(c.puede) << c.rol << " " << e.accion << ": se encoló";
                EXPECT_EQ(w.repo->colaPendiente().size(), antes + 1) << c.rol << " " << e.accion;
            } catch (const backendkit::BackendRequestError& error) {
                EXPECT_FALSE(c.puede) << c.rol << " " << e.accion << ": " << error.what();
                // 42501 is PostgreSQL's code for missing privileges. The device uses the same
                // code, so callers handle an offline refusal like one from the server.
                EXPECT_EQ(error.code(), u"42501"_s);
                EXPECT_EQ(errorText(error), QString::fromUtf8(e.texto)) << c.rol;
                EXPECT_EQ(w.repo->colaPendiente().size(), antes) << c.rol << " " << e.accion;
            }
        }
    }
    // Another identity signed in on the device: the kept copy says nothing for it.
    CashWorld w;
    // The rights are read with the owner's client while the device reports another identity, so
    // the copy does not belong to the one who asks.
    DerechosSinConexionService derechos(*w.online, *w.prefs, [] { return std::optional<QString>(u"otra"_s); });
    await(derechos.refrescar(w.negocio));
    // No value means that no refusal is known, not that the right was confirmed. The write is then
    // queued, and the back end decides on the replay.
    EXPECT_FALSE(derechos.rechazo(w.negocio, u"abrir_caja"_s).has_value());
}

// A service that goes while its read is on the way (the device's container torn down)
// keeps nothing of the answer and touches nothing of its own.
TEST(DerechosSinConexion, UnServicioQueSeVaAntesDeLaRespuestaNoGuardaNada) {
    CashWorld w;
    // Removed first, so that a value found at the end could only come from this read.
    await(w.prefs->remove(QString::fromLatin1(DerechosSinConexionService::kClave)));
    auto derechos = std::make_unique<DerechosSinConexionService>(*w.online, *w.prefs,
                                                                 [] { return std::optional<QString>(u"otra"_s); });
    // A QCoro task starts running when it is called, so the read is already on its way when the
    // next line destroys the service.
    QCoro::Task<> lectura = derechos->refrescar(w.negocio);
    derechos.reset();
    // Waiting for the task lets the answer arrive. The coroutine then continues without its
    // service, so it must notice that before it touches a member or stores the rights.
    await(std::move(lectura));
    EXPECT_FALSE(w.prefs->getString(QString::fromLatin1(DerechosSinConexionService::kClave)).has_value());
}
