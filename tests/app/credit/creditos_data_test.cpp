// The credit data source against the local back end: the portfolio's three reads, the
// lookup by the last ten digits, and each write through its function.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>

#include "../cash/cash_world.h"
#include "backend_fixture.h"
#include "data/datasources/creditos_remote_data_source.h"
#include "data/repositories/creditos_repository_impl.h"

using namespace Qt::StringLiterals;
using cash_test::CashWorld;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

using testing_support::be;

// Seeds a throwaway business straight through SQL, then drives the credit repository against the
// local back end and compares what it answers with rows read back. Mundo opens a cash session for
// the cashier and adds a customer with a random phone and a receivables group. Tests add credit
// sales with credito(), which bypasses the repository, so reads are checked against rows it did
// not write. Writes go the other way: through the repository, with balances and activity read by
// SQL or by a fresh lookup. Members are built in the order they are declared, so w must stay
// before remoto, and remoto before repo.
struct Mundo {
    CashWorld w;
    CreditosRemoteDataSource remoto{*w.online};
    CreditosRepositoryImpl repo{remoto};
    QString caja = w.corte(w.cajero);
    QString cliente = BackendFixture::newUuid();
    // The upper bound of bounded() is excluded, so both halves lie in 1000..9998 and the number
    // has ten digits in spaced groups, such as "55 1234 5678". The spaces matter: a lookup that
    // compared raw text would miss it.
    QString telefono = u"55 %1 %2"_s.arg(QRandomGenerator::global()->bounded(1000, 9999))
                           .arg(QRandomGenerator::global()->bounded(1000, 9999));

    Mundo() {
        be().exec(u"insert into clientes (id, id_negocio, nombre_completo, telefono) values ($1::uuid, $2::uuid, 'Carla', $3)"_s,
                  {cliente, w.negocio, telefono});
        be().exec(u"insert into grupos_negocio (id_negocio, nombre) values ($1::uuid, 'Cuentas por Cobrar')"_s, {w.negocio});
    }
    // The sale is dated diasAtras days back, which lets a test decide which debt is the oldest. A
    // null QVariant leaves the sale without a customer.
    QString credito(double total, int diasAtras, const QVariant& idCliente, const QString& tel = QString()) {
        const QString id = BackendFixture::newUuid();
        // $3 fills both total and subtotal. nullif turns an empty phone into a database null, so a
        // sale without phone is not stored with an empty one.
        be().exec(u"insert into ventas (id_venta, id_negocio, total, subtotal, metodo_pago, estado_venta, id_cliente, "
                  "telefono_cliente, creado_en) values ($1::uuid, $2::uuid, $3::numeric, $3::numeric, 'credito', "
                  "'Pendiente', $4::uuid, nullif($5, ''), now() - make_interval(days => $6::int))"_s,
                  {id, w.negocio, total, idCliente, tel, diasAtras});
        return id;
    }
    double balanceCxc() {
        return be().queryOne(u"select balance::float8 as b from grupos_negocio where id_negocio = $1::uuid"_s, {w.negocio})
            .value("b").toDouble();
    }
};

}  // namespace

TEST(CreditosDatos, CarteraConClienteRegistradoYBusquedaPorUltimosDiezDigitos) {
    Mundo m;
    m.credito(100, 10, m.cliente);
    m.credito(40, 2, QVariant(), m.telefono);  // same phone, no customer id: found by the lookup
    const QString pagada = m.credito(30, 1, m.cliente);
    // The amount paid equals the total but the state stays 'Pendiente', so the reads have to leave
    // this sale out by its remaining balance of 0.
    be().exec(u"update ventas set monto_pagado = 30 where id_venta = $1::uuid"_s, {pagada});

    const QList<CreditoCliente> cartera = await(m.repo.getCarteraClientes(m.w.negocio));
    // Two accounts: Carla's with 100, and a separate one for the sale of 40 that carries just a
    // phone. The portfolio does not merge them; the lookup below does.
    ASSERT_EQ(cartera.size(), 2);
    EXPECT_EQ(cartera[0].clave, u"cli_"_s + m.cliente);
    EXPECT_EQ(cartera[0].clienteNombre, u"Carla"_s);
    // A customer whose limit was not set reads as 0.
    EXPECT_EQ(cartera[0].limiteCredito, 0);
    EXPECT_DOUBLE_EQ(cartera[0].saldo, 100);

    // Rebuilds the number in another format: "5512345678" becomes "+52 (55) 1234-5678". That has
    // twelve digits, so it matches because the last ten are compared.
    const QString digitos = CreditosRemoteDataSource::digitosTelefono(m.telefono);
    const auto cuenta = await(m.repo.getClienteCreditoPorTelefono(
        m.w.negocio, u"+52 (%1) %2-%3"_s.arg(digitos.left(2), digitos.mid(2, 4), digitos.right(4))));
    ASSERT_TRUE(cuenta.has_value());
    EXPECT_EQ(cuenta->clave, u"cli_"_s + m.cliente);
    // The 100 under the customer's id and the 40 under the phone make two debts and 140. The
    // settled 30 adds neither a debt nor an amount.
    EXPECT_EQ(cuenta->numeroDeudas, 2);
    EXPECT_DOUBLE_EQ(cuenta->totalDeudaConsolidada(), 140);
    // The account carries bare digits although the customer row was stored with spaces.
    EXPECT_EQ(cuenta->clienteTelefono, digitos);
    // A fragment of the number finds nobody; a text without digits asks nothing.
    EXPECT_FALSE(await(m.repo.getClienteCreditoPorTelefono(m.w.negocio, digitos.right(4))).has_value());
    EXPECT_FALSE(await(m.repo.getClienteCreditoPorTelefono(m.w.negocio, u"sin número"_s)).has_value());
}

TEST(CreditosDatos, ValeLimiteYAbonoPorElRepositorio) {
    Mundo m;
    m.credito(100, 10, m.cliente);
    CreditosRepository::NuevoVale nuevo;
    nuevo.idNegocio = m.w.negocio;
    nuevo.monto = 80;
    nuevo.concepto = u"Préstamo"_s;
    nuevo.nombreCliente = u"Carla"_s;
    nuevo.telefonoCliente = m.telefono;
    nuevo.idCliente = m.cliente;
    nuevo.idCorte = m.caja;
    nuevo.autorizadoPor = u"Marco"_s;
    const ValeCliente vale = await(m.repo.crearValeCliente(nuevo));
    EXPECT_EQ(vale.folio, u"EF-001"_s);
    EXPECT_EQ(vale.autorizadoPor, u"Marco"_s);
    // The voucher posts its 80 to the group. The sale of 100 was inserted by SQL and moved no
    // balance, hence 80 and not 180.
    EXPECT_DOUBLE_EQ(m.balanceCxc(), 80);

    await(m.repo.actualizarLimiteCreditoCliente(m.cliente, m.w.negocio, 1000));
    const auto cuenta = await(m.repo.getClienteCreditoPorTelefono(m.w.negocio, m.telefono));
    ASSERT_TRUE(cuenta.has_value());
    EXPECT_EQ(cuenta->limiteCredito, 1000);
    EXPECT_DOUBLE_EQ(cuenta->totalDeudaConsolidada(), 180);

    CreditosRepository::Abono abono;
    abono.idNegocio = m.w.negocio;
    abono.monto = 150;
    // This id marks the confirmation. It is kept for the second call below, which is what makes
    // that call a retry and not a new payment.
    abono.idOperacion = BackendFixture::newUuid();
    const ResultadoAbonoCredito r = await(m.repo.registrarAbonoGeneralCliente(*cuenta, abono));
    // The 150 settles the older sale of 100 (Liq) and puts the other 50 on the voucher of 80
    // (Abono), leaving 30. Start and end are checked apart because the sale's own folio stands
    // between them.
    EXPECT_TRUE(r.texto.startsWith(u"Abono parcial crédito: Carla (#"_s)) << r.texto.toStdString();
    EXPECT_TRUE(r.texto.endsWith(u"(Liq), #EF-001 Vale (Abono))"_s)) << r.texto.toStdString();
    EXPECT_DOUBLE_EQ(r.saldoAnterior, 180);
    EXPECT_DOUBLE_EQ(r.saldoRestante, 30);
    EXPECT_EQ(r.idCorte, m.caja);  // the open session of the business
    // The retry of the same confirmation answers the same and posts nothing more.
    const ResultadoAbonoCredito otra = await(m.repo.registrarAbonoGeneralCliente(*cuenta, abono));
    EXPECT_EQ(otra.texto, r.texto);
    // 80 - 150 = -70. Had the retry posted again, this would be -220.
    EXPECT_DOUBLE_EQ(m.balanceCxc(), -70);

    // A refusal reaches the caller with the back end's text.
    abono.idOperacion.clear();
    // One peso above the 30 still owed. The id was cleared first so that this request is not taken
    // for another retry of the payment of 150.
    abono.monto = 31;
    // Read again because cuenta still describes the debt of 180 from before the payment.
    const auto despues = await(m.repo.getClienteCreditoPorTelefono(m.w.negocio, m.telefono));
    try {
        await(m.repo.registrarAbonoGeneralCliente(*despues, abono));
        // ADD_FAILURE records the failure without throwing, so the catch below cannot swallow it.
        ADD_FAILURE() << "an amount above the balance was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"El monto no puede superar el saldo pendiente."_s), -1) << e.what();
    }
}

TEST(CreditosDatos, CarteraDeEmpleados) {
    Mundo m;
    CreditosRepository::MovimientoEmpleado mov;
    mov.idNegocio = m.w.negocio;
    mov.idEmpleado = m.w.cajero;
    mov.tipo = u"cargo"_s;
    mov.subtipo = u"prestamo"_s;
    mov.monto = 300;
    mov.concepto = u"Adelanto"_s;
    const CreditoEmpleado prestamo = await(m.repo.registrarMovimientoEmpleado(mov));
    EXPECT_FALSE(prestamo.idCredito.isEmpty());
    // The same request is reused for the payment; business, employee and concept carry over from
    // the loan.
    mov.tipo = u"abono"_s;
    mov.subtipo = u"abono_ventanilla"_s;
    mov.monto = 100;
    await(m.repo.registrarMovimientoEmpleado(mov));

    const QList<EmpleadoCartera> cartera = await(m.repo.getCarteraEmpleados(m.w.negocio));
    ASSERT_EQ(cartera.size(), 1);  // the owner has no employee row in this world
    EXPECT_EQ(cartera[0].nombre, u"Ana"_s);
    EXPECT_DOUBLE_EQ(cartera[0].saldo(), 200);
    // 300 lent less 100 paid gives the balance of 200, while the loan total counts the charge and
    // is not lowered by the payment.
    EXPECT_DOUBLE_EQ(cartera[0].totalPrestamos(), 300);
    EXPECT_EQ(cartera[0].movimientos.size(), 2);

    await(m.repo.eliminarMovimientoEmpleado(prestamo.idCredito, m.w.negocio));
    const QList<EmpleadoCartera> despues = await(m.repo.getCarteraEmpleados(m.w.negocio));
    // With the loan gone the payment of 100 stands alone: 0 - 100 = -100. The employee stays
    // listed, in credit and so without debt.
    EXPECT_DOUBLE_EQ(despues[0].saldo(), -100);
    EXPECT_FALSE(despues[0].tieneDeuda());
}

// An employee without a POS name shows the profile's name and phone.
TEST(CreditosDatos, CarteraDeEmpleadosTomaNombreYTelefonoDelPerfil) {
    Mundo m;
    const QString id = u"emp-"_s + BackendFixture::newUuid();
    be().exec(u"insert into profiles (id, display_name, rol, telefono) values ($1, 'Beto Ruiz', 'mesero', '5598765432')"_s, {id});
    // The POS name is two blanks, not null: it must be trimmed before it is judged missing, or the
    // list would show an empty name.
    be().exec(u"insert into empleados_negocio (id, id_negocio, rol, nombre_pos) values ($1, $2::uuid, 'mesero', '  ')"_s,
              {id, m.w.negocio});
    const QList<EmpleadoCartera> cartera = await(m.repo.getCarteraEmpleados(m.w.negocio));
    // The world's cashier is in the list too, so the row is found by id and not by position.
    const auto it = std::find_if(cartera.begin(), cartera.end(), [&](const EmpleadoCartera& e) { return e.id == id; });
    ASSERT_NE(it, cartera.end());
    EXPECT_EQ(it->nombre, u"Beto Ruiz"_s);
    EXPECT_EQ(it->telefono, std::optional<QString>(u"5598765432"_s));
    EXPECT_EQ(it->rol, std::optional<QString>(u"mesero"_s));
}

// A voucher paid from a customer's account: the activity entry names the account
// (its name and phone), not the name and phone typed on the voucher.
TEST(CreditosDatos, ElAbonoAUnValeNombraLaCuentaEnLaActividad) {
    Mundo m;
    CreditosRepository::NuevoVale nuevo;
    nuevo.idNegocio = m.w.negocio;
    nuevo.monto = 60;
    nuevo.concepto = u"Préstamo"_s;
    // Name and phone differ from the account's, and no customer id is set, so the entry shows
    // which of the two sources was used.
    nuevo.nombreCliente = u"C. Mostrador"_s;
    nuevo.telefonoCliente = u"5500001111"_s;
    nuevo.idCorte = m.caja;
    const ValeCliente vale = await(m.repo.crearValeCliente(nuevo));

    CreditosRepository::Abono abono;
    abono.idNegocio = m.w.negocio;
    abono.monto = 25;
    abono.metodoPago = u"transferencia"_s;
    abono.idOperacion = BackendFixture::newUuid();
    abono.cuentaNombre = u"Carla"_s;
    abono.cuentaTelefono = CreditosRemoteDataSource::digitosTelefono(m.telefono);
    const ResultadoAbonoCredito r =
        await(m.repo.registrarAbonoValeCliente(u"Abono a Vale #"_s + *vale.folio + u" (Carla)"_s, vale.idVale, abono));
    EXPECT_DOUBLE_EQ(r.saldoRestante, 35);

    const QJsonArray log = be().query(
        u"select descripcion, folio, detalles_json from registro_actividad where id_negocio = $1::uuid "
        "and tipo_evento = 'abono_credito'"_s,
        {m.w.negocio});
    ASSERT_EQ(log.size(), 1);
    const QJsonObject entrada = log[0].toObject();
    // The dollar sign before the payment method is part of the stored text.
    EXPECT_EQ(entrada.value("descripcion").toString(), u"Abono Vale #"_s + *vale.folio + u" · Carla ($transferencia)"_s);
    EXPECT_EQ(entrada.value("folio").toString(), *abono.cuentaTelefono);
    EXPECT_EQ(entrada.value("detalles_json").toObject().value("cliente_nombre").toString(), u"Carla"_s);
}
