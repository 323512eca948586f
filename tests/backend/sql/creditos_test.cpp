// Customer credit functions: payments spread oldest first under lock, vouchers with
// counter folios, limits and employee movements, each posting register and ledger
// in the same transaction.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "test_support.h"

using namespace sqltest;

namespace {

using testing_support::be;

// Builds one business with an open register session and two money groups, then offers writers that
// plant debts directly in the tables and readers that check what the credit functions posted.
// Tests seed sales and vouchers through be(), call the function under test through a user token,
// and read the rows back through be(). Members initialise in declaration order, so n must stay
// first: abrir and grupoNuevo already use n.id. Each instance has its own business, which is why
// counts and balances can be compared with exact numbers.
struct Cartera {
    NegocioPrueba n = crearNegocio();
    QString caja = abrir();
    QString grupo = grupoNuevo(QStringLiteral("Caja Chica"), 1);
    // No helper passes this group to a function, so the balances expected on it show that the
    // functions find the receivables group themselves. Payments push it down and vouchers push it
    // up.
    QString cxc = grupoNuevo(QStringLiteral("Cuentas por Cobrar"), 0);

    QString abrir() const {
        const QString id = BackendFixture::newUuid();
        be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario) values ($1, $2, $3)"),
                  {id, n.id, n.uidDueno});
        return id;
    }
    QString grupoNuevo(const QString& nombre, int orden) const {
        const QString id = BackendFixture::newUuid();
        be().exec(QStringLiteral("insert into grupos_negocio (id_grupo, id_negocio, nombre, orden) values ($1, $2, $3, $4)"),
                  {id, n.id, nombre, orden});
        return id;
    }
    // A credit sale dated days ago.
    QString venta(double total, double pagado = 0, int diasAtras = 5, const QString& nombre = QStringLiteral("Carla"),
                  const QVariant& idCliente = QVariant()) const {
        const QString id = BackendFixture::newUuid();
        // The sale goes straight into the table, so it posts nothing to the groups and the
        // receivables balance still starts at 0. $3 fills both total and subtotal, and creado_en
        // is moved back by diasAtras because the age of a debt decides which is paid first.
        be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, total, subtotal, monto_pagado, metodo_pago, "
                                 "estado_venta, nombre_cliente_mostrador, id_cliente, creado_en) values ($1, $2, $3, $3, $4, "
                                 "'credito', 'Pendiente', $5, $6, now() - make_interval(days => $7::int))"),
                  {id, n.id, total, pagado, nombre, idCliente, diasAtras});
        return id;
    }
    QString vale(double monto, int diasAtras = 3, const QString& folio = QStringLiteral("EF-001")) const {
        const QString id = BackendFixture::newUuid();
        // Also a bare row with no posting. With the defaults a voucher is 3 days old and a sale 5,
        // so the sale is paid first unless a test says otherwise.
        be().exec(QStringLiteral("insert into vales_clientes (id_vale, id_negocio, nombre_cliente, folio, concepto, monto, "
                                 "fecha) values ($1, $2, 'Carla', $3, 'Efectivo', $4, now() - make_interval(days => $5::int))"),
                  {id, n.id, folio, monto, diasAtras});
        return id;
    }
    // Pays as the business owner unless como names another user. No register session is passed, so
    // the function has to pick the open one itself. A null operacion means the call carries no
    // operation id to recognise a repeat by.
    QJsonObject abonar(double monto, const QStringList& ventas, const QStringList& vales,
                       const QVariant& operacion = QVariant(), const ComoToken* como = nullptr) const {
        const ComoToken t = como ? *como : n.token();
        return t.queryOne(QStringLiteral("select fn_registrar_abono_general_cliente(p_id_negocio := $1, p_monto := $2, "
                                         "p_ids_ventas := $3::uuid[], p_ids_vales := $4::uuid[], p_nombre_cliente := 'Carla', "
                                         "p_clave_cuenta := 'nom_carla', p_id_grupo := $5, p_id_operacion := $6) as r"),
                          {n.id, monto, arreglo(ventas), arreglo(vales), grupo, operacion})
            .value("r").toObject();
    }
    // Writes a PostgreSQL array literal such as {a,b}, which the ::uuid[] cast in the query
    // parses. An empty list gives {}, an empty array rather than null. Elements are not quoted,
    // which is enough for uuids but not for free text.
    static QString arreglo(const QStringList& ids) { return u'{' + ids.join(u',') + u'}'; }
    double balance(const QString& id) const {
        return be().queryOne(QStringLiteral("select balance::float8 as b from grupos_negocio where id_grupo = $1"), {id})
            .value("b").toDouble();
    }
    int movimientosCaja() const {
        return be().queryOne(QStringLiteral("select count(*)::int as c from movimientos_caja where id_negocio = $1"), {n.id})
            .value("c").toInt();
    }
};

QJsonObject fila(const QString& sql, const QString& id) { return be().queryOne(sql, {id}); }
// Reads the row afresh on each call, so an assertion sees the state at that moment. This free
// function reads a sale by id, while Cartera::venta inserts one; the two vale functions are split
// the same way.
QJsonObject venta(const QString& id) {
    return fila(QStringLiteral("select estado_venta, metodo_pago, monto_pagado::float8 as pagado, folio::text as folio, "
                               "monto_recibido::float8 as recibido from ventas where id_venta = $1"), id);
}
QJsonObject vale(const QString& id) {
    return fila(QStringLiteral("select estado, monto_pagado::float8 as pagado from vales_clientes where id_vale = $1"), id);
}

}  // namespace

// Debts are 100 (10 days old) and 80 (2 days old), 180 in all. A payment of 150 settles the sale
// with 100 and leaves 50 for the voucher, so 180 - 150 = 30 stays owed.
TEST(Creditos, UnAbonoGeneralLiquidaLoMasViejoYAsientaCajaGrupoYCartera) {
    Cartera c;
    const QString ticket = c.venta(100, 0, 10);
    const QString ef = c.vale(80, 2);
    const QJsonObject r = c.abonar(150, {ticket}, {ef});
    EXPECT_EQ(venta(ticket).value("estado_venta").toString(), "Pagada");
    // Settling changes the state but not the method: the sale must still be recognisable as a
    // credit sale.
    EXPECT_EQ(venta(ticket).value("metodo_pago").toString(), "credito");
    EXPECT_DOUBLE_EQ(venta(ticket).value("pagado").toDouble(), 100);
    // The amount received on the ticket is its own share, 100, not the whole payment of 150.
    EXPECT_DOUBLE_EQ(venta(ticket).value("recibido").toDouble(), 100);
    EXPECT_EQ(vale(ef).value("estado").toString(), "pendiente");
    EXPECT_DOUBLE_EQ(vale(ef).value("pagado").toDouble(), 50);
    // The sale's folio is read back because the insert never sets it. Each debt is tagged by
    // outcome: (Liq) when settled, (Abono) when partly paid. The same text must be returned and
    // stored as the register concept.
    const QString texto = QStringLiteral("Abono parcial crédito: Carla (#%1 (Liq), #EF-001 Vale (Abono))")
                              .arg(venta(ticket).value("folio").toString());
    EXPECT_EQ(r.value("texto").toString(), texto);
    EXPECT_DOUBLE_EQ(r.value("saldo_anterior").toDouble(), 180);
    EXPECT_DOUBLE_EQ(r.value("saldo_restante").toDouble(), 30);
    EXPECT_EQ(r.value("id_corte").toString(), c.caja);
    const QJsonArray caja = be().query(QStringLiteral("select concepto, tipo, monto::float8 as monto, metodo_pago "
                                                      "from movimientos_caja where id_negocio = $1"), {c.n.id});
    // ASSERT rather than EXPECT, since the lines below index caja[0]. One payment over two debts
    // makes a single register entry for the full 150.
    ASSERT_EQ(caja.size(), 1);
    EXPECT_EQ(caja[0]["concepto"].toString(), texto);
    EXPECT_EQ(caja[0]["tipo"].toString(), "entrada");
    EXPECT_DOUBLE_EQ(caja[0]["monto"].toDouble(), 150);
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), 150);
    // Receivables fall by exactly what the cash group gains. The figure is negative because the
    // seeded debts never raised this balance.
    EXPECT_DOUBLE_EQ(c.balance(c.cxc), -150);
    const QJsonObject asiento = be().queryOne(
        QStringLiteral("select t.tipo, t.monto::float8 as monto, t.etiquetas, c.nombre from erp_transacciones t "
                       "join erp_categorias c using (id_categoria_erp) where t.id_grupo = $1"), {c.grupo});
    EXPECT_EQ(asiento.value("tipo").toString(), "ingreso");
    EXPECT_EQ(asiento.value("nombre").toString(), "Abono Crédito");
    EXPECT_EQ(asiento.value("etiquetas").toArray(), (QJsonArray{"abono_cartera", "cliente_nom_carla"}));
}

TEST(Creditos, LiquidacionesAlCentavo) {
    {
        Cartera c;  // 179.995 of 180 settles both debts
        // The older sale takes 100 and leaves 79.995 for the voucher. That is half a cent short of
        // 80, yet the voucher must end as pagado with the full 80 stored, not 79.995.
        const QString ticket = c.venta(100), ef = c.vale(80);
        const QJsonObject r = c.abonar(179.995, {ticket}, {ef});
        EXPECT_TRUE(r.value("texto").toString().startsWith("Liquidación total crédito: Carla ("));
        EXPECT_EQ(vale(ef).value("estado").toString(), "pagado");
        EXPECT_DOUBLE_EQ(vale(ef).value("pagado").toDouble(), 80);
    }
    {
        Cartera c;  // 49.995 on 50 paid of 100 writes the total
        const QString ticket = c.venta(100, 50);
        // 50 + 49.995 = 99.995, within a cent of the total, so the stored figure must be exactly
        // 100.
        c.abonar(49.995, {ticket}, {});
        EXPECT_DOUBLE_EQ(venta(ticket).value("pagado").toDouble(), 100);
    }
}

TEST(Creditos, RechazosNoEscribenNada) {
    Cartera c;
    const QString ticket = c.venta(100);
    const Cartera otro;
    const QString ajena = otro.venta(100);
    const QString contado = c.venta(100);
    // The helper writes credit sales only, so this one is turned into a cash sale afterwards.
    be().exec(QStringLiteral("update ventas set metodo_pago = 'efectivo' where id_venta = $1"), {contado});
    // Each case must fail with its own message. The limit case asks for 100.02 against 100 owed,
    // clear of the sub-cent rounding that settlements allow. The foreign sale is listed after a
    // valid one, so a function that applied payments while still validating would leave a trace on
    // ticket.
    const struct Caso {
        const char* nombre;
        double monto;
        QStringList ventas;
        QString mensaje;
    } casos[] = {
        {"cero", 0, {ticket}, QStringLiteral("El abono debe ser mayor a cero")},
        {"negativo", -5, {ticket}, QStringLiteral("El abono debe ser mayor a cero")},
        {"más que el saldo", 100.02, {ticket}, QStringLiteral("El monto no puede superar el saldo pendiente.")},
        {"venta de otro negocio", 10, {ticket, ajena}, QStringLiteral("Venta %1 no existe").arg(ajena)},
        {"venta de contado", 10, {contado}, QStringLiteral("Venta %1 no es una venta a crédito").arg(contado)},
    };
    for (const Caso& caso : casos) {
        const BackendError e = errorDe([&] { c.abonar(caso.monto, caso.ventas, {}); });
        EXPECT_NE(QString::fromStdString(e.what()).indexOf(caso.mensaje), -1) << caso.nombre << ": " << e.what();
    }
    // Checked once after the loop: a write left behind by any of the five refusals would show
    // here, because they all ran against the same business.
    EXPECT_DOUBLE_EQ(venta(ticket).value("pagado").toDouble(), 0);
    EXPECT_EQ(c.movimientosCaja(), 0);
    EXPECT_DOUBLE_EQ(c.balance(c.cxc), 0);
    // A closed register named by the device refuses the payment.
    be().exec(QStringLiteral("update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_corte = $1"), {c.caja});
    // Called directly because abonar has no parameter for the session. Naming a closed session is
    // an error, whereas naming none while no session is open is accepted, as the next test shows.
    const BackendError cerrada = errorDe([&] {
        c.n.token().query(QStringLiteral("select fn_registrar_abono_general_cliente($1, 10, $2::uuid[], '{}', p_id_corte := $3)"),
                          {c.n.id, Cartera::arreglo({ticket}), c.caja});
    });
    EXPECT_NE(QString::fromStdString(cerrada.what()).indexOf("La caja ya está cerrada."), -1) << cerrada.what();
}

TEST(Creditos, SinCajaAbiertaElAbonoQuedaSinMovimientoDeCaja) {
    Cartera c;
    be().exec(QStringLiteral("update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_corte = $1"), {c.caja});
    const QString ticket = c.venta(100);
    const QJsonObject r = c.abonar(40, {ticket}, {});
    // isNull is false for a missing key in QJsonObject, so the function must return id_corte
    // explicitly as null.
    EXPECT_TRUE(r.value("id_corte").isNull());
    EXPECT_EQ(c.movimientosCaja(), 0);
    // The debt is still reduced; only the register entry is skipped.
    EXPECT_DOUBLE_EQ(venta(ticket).value("pagado").toDouble(), 40);
}

TEST(Creditos, UnaOperacionRepetidaSeAplicaUnaVez) {
    Cartera c;
    const QString ticket = c.venta(100);
    const QString op = BackendFixture::newUuid();
    const QJsonObject primera = c.abonar(30, {ticket}, {}, op);
    const QJsonObject repetida = c.abonar(30, {ticket}, {}, op);
    // The repeat returns the first answer unchanged, not an error or a newly computed balance. A
    // second application would show as 60 paid, two movements and -60 in receivables.
    EXPECT_EQ(primera, repetida);
    EXPECT_DOUBLE_EQ(venta(ticket).value("pagado").toDouble(), 30);
    EXPECT_EQ(c.movimientosCaja(), 1);
    EXPECT_DOUBLE_EQ(c.balance(c.cxc), -30);
}

// Two devices pay the same rest: the second waits for the first, re-reads the balance
// and is refused.
TEST(Creditos, DosDispositivosSobreElMismoSaldoUnoEsRechazado) {
    Cartera c;
    const QString ticket = c.venta(100);
    // The middle part of a JWT is its base64url payload. Decoding it gives the claims JSON, which
    // lets the be() session act as the owner without going through HTTP.
    const QString claims = QString::fromUtf8(QByteArray::fromBase64(
        be().mintToken(c.n.uidDueno, QStringLiteral("authenticated"), c.n.id).split(u'.').value(1).toLatin1(),
        QByteArray::Base64UrlEncoding));
    be().exec(QStringLiteral("begin"));
    // The third argument, true, limits the setting to the current transaction. It must therefore
    // follow begin, and it is gone after commit.
    be().exec(QStringLiteral("select set_config('request.jwt.claims', $1, true)"), {claims});
    // The payment is done but not committed, so the locks it took are held until the commit below.
    // This needs be() to keep one database session across these calls.
    be().exec(QStringLiteral("select fn_registrar_abono_general_cliente($1, 100, $2::uuid[], '{}')"),
              {c.n.id, Cartera::arreglo({ticket})});
    // The second device goes over HTTP because it needs another database session, and a post
    // returns at once. A blocking call here would never return, as the lock it waits for is
    // released further down in this same thread.
    QNetworkAccessManager red;
    QNetworkRequest peticion(QUrl(be().baseUrl() + QStringLiteral("/rest/v1/rpc/fn_registrar_abono_general_cliente")));
    peticion.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    peticion.setRawHeader("apikey", be().anonKey().toUtf8());
    peticion.setRawHeader("Authorization",
                          "Bearer " + be().mintToken(c.n.uidDueno, QStringLiteral("authenticated"), c.n.id).toUtf8());
    // p_ids_vales is left out, so this call also relies on that parameter having a default.
    const QJsonObject cuerpo{{"p_id_negocio", c.n.id}, {"p_monto", 100}, {"p_ids_ventas", QJsonArray{ticket}}};
    QNetworkReply* respuesta = red.post(peticion, QJsonDocument(cuerpo).toJson(QJsonDocument::Compact));
    // An ungranted entry in pg_locks shows that a session is blocked. Committing before that point
    // would let the two payments run one after the other and prove nothing about waiting.
    const bool espera = testing_support::waitUntil([&] {
        return be().queryOne(QStringLiteral("select count(*)::int as n from pg_locks where not granted")).value("n").toInt() > 0;
    });
    // Commits before asserting: a failed ASSERT leaves the test at once and would keep the
    // transaction and its locks open on the shared session.
    be().exec(QStringLiteral("commit"));
    ASSERT_TRUE(espera) << "the second payment never waited for the first";
    ASSERT_TRUE(testing_support::waitUntil([&] { return respuesta->isFinished(); }));
    EXPECT_EQ(respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100, 4);
    // Once the lock is free the balance is 0, so 100 exceeds it. A function that kept the balance
    // read before waiting would accept the payment and charge the customer twice.
    EXPECT_NE(respuesta->readAll().indexOf("El monto no puede superar el saldo pendiente."), -1);
    EXPECT_DOUBLE_EQ(venta(ticket).value("pagado").toDouble(), 100);
    EXPECT_EQ(c.movimientosCaja(), 1);
    respuesta->deleteLater();
}

TEST(Creditos, UnaFallaDespuesDelMovimientoDeCajaNoDejaNada) {
    Cartera c;
    const QString ticket = c.venta(100);
    be().exec(QStringLiteral(
        "create or replace function pg_temp.falla() returns trigger language plpgsql as "
        "$$ begin raise exception 'falla simulada'; end $$"));
    // The trigger fires after the register row is inserted, so the failure comes midway through
    // the posting. The id is put in as text because CREATE TRIGGER takes no bound parameters, and
    // the when clause keeps other businesses unaffected.
    be().exec(QStringLiteral("create trigger falla_credito after insert on movimientos_caja for each row "
                             "when (new.id_negocio = '%1') execute function pg_temp.falla()").arg(c.n.id));
    const QString op = BackendFixture::newUuid();
    const BackendError e = errorDe([&] { c.abonar(50, {ticket}, {}, op); });
    // Dropped before the checks, since the trigger sits on a permanent table and would otherwise
    // outlive this test.
    be().exec(QStringLiteral("drop trigger falla_credito on movimientos_caja"));
    EXPECT_NE(QString::fromStdString(e.what()).indexOf("falla simulada"), -1) << e.what();
    EXPECT_DOUBLE_EQ(venta(ticket).value("pagado").toDouble(), 0);
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), 0);
    EXPECT_DOUBLE_EQ(c.balance(c.cxc), 0);
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as c from erp_transacciones where id_negocio = $1"), {c.n.id})
                  .value("c").toInt(), 0);
    // The operation id must roll back too. If it stayed, a retry with the same id could be taken
    // for a payment already made.
    EXPECT_TRUE(be().queryOne(QStringLiteral("select id_operacion from operaciones where id_operacion = $1"), {op}).isEmpty());
}

TEST(Creditos, FoliosDeValesSiguenAlMayor) {
    // Numbers are padded to three digits but may grow past them, so EF-999 leads to EF-1000. A
    // folio without the EF number, such as VALE, does not count and numbering starts at EF-001.
    const struct Caso {
        const char* previo;  // nullptr: no voucher yet
        const char* esperado;
    } casos[] = {{nullptr, "EF-001"}, {"EF-009", "EF-010"}, {"EF-999", "EF-1000"}, {"VALE", "EF-001"}};
    for (const Caso& caso : casos) {
        // A new business per case, so that folios from earlier cases cannot affect the next
        // number.
        Cartera c;
        if (caso.previo) c.vale(10, 1, QString::fromLatin1(caso.previo));
        const QJsonObject v = c.n.token().queryOne(
            QStringLiteral("select fn_crear_vale_cliente($1, 80, 'Préstamo', 'Carla', '55 1234 5678') as r"), {c.n.id})
                                  .value("r").toObject();
        EXPECT_EQ(v.value("folio").toString(), caso.esperado) << (caso.previo ? caso.previo : "ninguno");
    }
}

TEST(Creditos, UnValeAsientaSalidaGastoYCartera) {
    Cartera c;
    const QJsonObject v = c.n.token().queryOne(
        QStringLiteral("select fn_crear_vale_cliente($1, 80, 'Préstamo', 'Carla', '55 1234 5678', p_id_corte := $2, "
                       "p_id_grupo := $3, p_autorizado_por := 'Marco') as r"), {c.n.id, c.caja, c.grupo}).value("r").toObject();
    EXPECT_EQ(v.value("estado").toString(), "pendiente");
    // The phone is passed with spaces and kept here as digits only.
    EXPECT_EQ(v.value("telefono_digitos").toString(), "5512345678");
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), -80);
    // The reverse of a payment: cash falls by 80 and receivables rise by 80.
    EXPECT_DOUBLE_EQ(c.balance(c.cxc), 80);
    const QJsonObject mov = be().queryOne(QStringLiteral("select tipo, concepto from movimientos_caja where id_corte = $1"), {c.caja});
    EXPECT_EQ(mov.value("tipo").toString(), "salida");
    EXPECT_EQ(mov.value("concepto").toString(), "Vale en efectivo EF-001 (Carla) - Préstamo");
    // Without a session nothing enters the register.
    c.n.token().query(QStringLiteral("select fn_crear_vale_cliente($1, 10, 'Otro', 'Carla')"), {c.n.id});
    // The count stays at 1 although c.caja is still open. A voucher uses a session only when one
    // is passed, unlike the general payment, which finds the open one by itself.
    EXPECT_EQ(c.movimientosCaja(), 1);
}

TEST(Creditos, CajeroAbonaPeroNoDaValesNiLimites) {
    Cartera c;
    const QString cajero = crearEmpleado(c.n, QStringLiteral("cajero"), QVariant());
    const ComoToken comoCajero(cajero, c.n.id);
    const QString cliente = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into clientes (id, id_negocio, nombre_completo, telefono) values ($1, $2, 'Carla', $3)"),
              {cliente, c.n.id, QStringLiteral("55 ") + cliente.left(8)});
    const QString admin = QStringLiteral("Solo un administrador puede hacer esta operación.");
    // Both statements share the parameter list {c.n.id}, so the customer id is placed in the
    // second one as text.
    for (const QString& sql : {QStringLiteral("select fn_crear_vale_cliente($1, 80, 'Préstamo', 'Carla')"),
                               QStringLiteral("select fn_actualizar_limite_credito($1, '%1', 1000)").arg(cliente)}) {
        const BackendError e = errorDe([&] { comoCajero.query(sql, {c.n.id}); });
        EXPECT_NE(QString::fromStdString(e.what()).indexOf(admin), -1) << e.what();
    }
    // Nor by writing the column itself.
    const BackendError directo = errorDe([&] {
        comoCajero.exec(QStringLiteral("update clientes set limite_credito = 5000 where id = $1"), {cliente});
    });
    // 42501 is PostgreSQL's insufficient_privilege, so the refusal comes from database permissions
    // and not from a function's own check.
    EXPECT_EQ(directo.code, "42501");
    // Nor by inserting a voucher; the customer's own profile still edits the rest of its row.
    const BackendError valeDirecto = errorDe([&] {
        comoCajero.exec(QStringLiteral("insert into vales_clientes (id_negocio, nombre_cliente, monto) values ($1, 'X', 500)"),
                        {c.n.id});
    });
    EXPECT_EQ(valeDirecto.code, "42501");
    const QString perfil = QStringLiteral("consumidor-") + cliente.left(8);
    be().exec(QStringLiteral("update clientes set id_profile = $2 where id = $1"), {cliente, perfil});
    const ComoToken comoCliente(perfil, QString());
    // This update has to succeed. It shows that the refusal below concerns the limite_credito
    // column and not the whole row.
    comoCliente.exec(QStringLiteral("update clientes set nombre_completo = 'Carla P.' where id = $1"), {cliente});
    EXPECT_EQ(errorDe([&] {
                  comoCliente.exec(QStringLiteral("update clientes set limite_credito = 9000 where id = $1"), {cliente});
              }).code,
              "42501");
    const QString ticket = c.venta(100);
    const QJsonObject r = c.abonar(20, {ticket}, {}, QVariant(), &comoCajero);
    EXPECT_FALSE(r.value("texto").toString().isEmpty());
    // The movement carries the cashier who took the payment, not the owner. One row is expected
    // for the session because the refused vouchers left none.
    EXPECT_EQ(be().queryOne(QStringLiteral("select id_usuario from movimientos_caja where id_corte = $1"), {c.caja})
                  .value("id_usuario").toString(), cajero);
    // The administrator sets the limit; a customer of another business is refused.
    c.n.token().query(QStringLiteral("select fn_actualizar_limite_credito($1, $2, 1000)"), {c.n.id, cliente});
    EXPECT_DOUBLE_EQ(be().queryOne(QStringLiteral("select limite_credito::float8 as l from clientes where id = $1"), {cliente})
                         .value("l").toDouble(), 1000);
    const Cartera otro;
    const BackendError ajeno = errorDe([&] {
        // This caller is the owner of the other business, so the administrator check passes and
        // the refusal must come from the customer not belonging there.
        otro.n.token().query(QStringLiteral("select fn_actualizar_limite_credito($1, $2, 1)"), {otro.n.id, cliente});
    });
    EXPECT_NE(QString::fromStdString(ajeno.what()).indexOf("Este cliente no está registrado en este negocio."), -1);
}

TEST(Creditos, AbonoAUnValeYAUnaVentaACredito) {
    Cartera c;
    const QString ef = c.vale(80);
    const QJsonObject r = c.n.token().queryOne(
        QStringLiteral("select fn_registrar_abono_vale_cliente($1, 80, 'Abono a Vale #EF-001 (Carla)', p_id_grupo := $2) as r"),
        {ef, c.grupo}).value("r").toObject();
    EXPECT_TRUE(r.value("liquidacion_total").toBool());
    EXPECT_EQ(vale(ef).value("estado").toString(), "pagado");
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), 80);
    EXPECT_DOUBLE_EQ(c.balance(c.cxc), -80);

    const QString ticket = c.venta(100);
    const QJsonObject v = c.n.token().queryOne(
        QStringLiteral("select fn_registrar_abono_credito_venta($1, 40, 'efectivo', $2) as r"), {ticket, c.caja})
                              .value("r").toObject();
    EXPECT_FALSE(v.value("liquidada").toBool());
    // -80 from the voucher plus -40 from this payment. The sale still owes 60, so liquidada is
    // false.
    EXPECT_DOUBLE_EQ(c.balance(c.cxc), -120);
    // The movement is found by id_venta, so a payment on a single sale must link its register
    // entry to that sale.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as c from movimientos_caja where id_venta = $1"), {ticket})
                  .value("c").toInt(), 1);
}

TEST(Creditos, ElCobroParcialDelCheckoutRechazaUnaVentaACredito) {
    Cartera c;
    const QString ticket = c.venta(100);
    // Credit sales have their own payment function, used in the test above. The checkout one must
    // refuse them even with a valid amount and an open session, and leave the paid amount at 0.
    const BackendError e = errorDe([&] {
        c.n.token().query(QStringLiteral("select fn_registrar_abono_venta($1, 10, 'efectivo', $2)"), {ticket, c.caja});
    });
    EXPECT_NE(QString::fromStdString(e.what()).indexOf("Esta venta es a crédito: cóbrala en Cuentas por Cobrar."), -1)
        << e.what();
    EXPECT_DOUBLE_EQ(venta(ticket).value("pagado").toDouble(), 0);
}

TEST(Creditos, MovimientosDeEmpleado) {
    Cartera c;
    const QString empleado = crearEmpleado(c.n, QStringLiteral("mesero"), QVariant());
    // Session and group are passed for every type, so any difference in what gets posted comes
    // from tipo and subtipo alone.
    auto registrar = [&](const char* tipo, const char* subtipo) {
        return c.n.token().queryOne(
            QStringLiteral("select fn_registrar_movimiento_empleado($1, $2, $3, $4, 200, 'Adelanto', "
                           "p_id_corte := $5, p_id_grupo := $6) as r"),
            {c.n.id, empleado, QString::fromLatin1(tipo), QString::fromLatin1(subtipo), c.caja, c.grupo}).value("r").toObject();
    };
    // Consumption writes only its row, whatever group or session is given.
    registrar("cargo", "consumo");
    EXPECT_EQ(c.movimientosCaja(), 0);
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), 0);
    const QJsonObject prestamo = registrar("cargo", "prestamo");
    EXPECT_FALSE(prestamo.value("id_transaccion").toString().isEmpty());
    // -200 and not -400, because the consumption above posted nothing to the group.
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), -200);
    EXPECT_DOUBLE_EQ(c.balance(c.cxc), 0);  // the employee side never moves receivables
    EXPECT_EQ(be().queryOne(QStringLiteral("select subtipo_salida from movimientos_caja where id_corte = $1"), {c.caja})
                  .value("subtipo_salida").toString(), "prestamo");
    // Each word may be valid alone, but a charge cannot be combined with this subtype.
    const BackendError mal = errorDe([&] { registrar("cargo", "abono_ventanilla"); });
    EXPECT_NE(QString::fromStdString(mal.what()).indexOf("Movimiento de crédito no válido"), -1);
    // Deleting keeps the cash exit and the expense.
    c.n.token().query(QStringLiteral("select fn_eliminar_movimiento_empleado($1, $2)"),
                      {c.n.id, prestamo.value("id_credito").toString()});
    EXPECT_EQ(c.movimientosCaja(), 1);
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), -200);
    // A cashier reads none of it.
    const QString cajero = crearEmpleado(c.n, QStringLiteral("cajero"), QVariant());
    // The cashier gets an empty result rather than an error, so the rows are filtered out instead
    // of the query being refused.
    EXPECT_TRUE(ComoToken(cajero, c.n.id).query(QStringLiteral("select * from creditos_empleados")).isEmpty());
    // Only the consumption row is left: the loan was deleted and the invalid pair was never
    // written.
    EXPECT_EQ(c.n.token().query(QStringLiteral("select * from creditos_empleados")).size(), 1);
}
