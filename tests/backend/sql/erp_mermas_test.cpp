// Waste records: registration lowers stock in the product's unit in the same transaction,
// a repeated id answers the stored record, deletion gives back what the stored record
// took at most once, and only administrators use them. Reminders and settings keep
// to the token's business.
#include "sql_test_support.h"

#include <gtest/gtest.h>


using namespace sqltest;

namespace {

using testing_support::be;

// Compared as a substring, so it has to match the database's wording letter for letter. Both the
// waste functions and the cashier's settings update are expected to answer with it.
const char* kSoloAdmin = "Solo los administradores del negocio pueden usar la Consola ERP.";

// Hands back the complete error text, with whatever the server puts around the message. That is
// why the tests search it with indexOf and compare against -1 instead of asking for equality.
QString mensaje(const std::function<void()>& f) { return QString::fromStdString(errorDe(f).what()); }

// Every instance creates its own business, so a test that needs a stranger just builds a second
// one. Preparation and checks go through be(), while the two functions under test are called with
// a token. A check therefore reads the stored state and does not depend on what the token may see.
struct Mermas {
    NegocioPrueba n = crearNegocio();

    // Stock is given in the unit passed here: 12.5 with "kg" means 12.5 kilos. The unit is written
    // by a second statement, after crearProducto has made the row.
    QString producto(const QString& unidad, double stock) const {
        const QString id = crearProducto(n, 10, true, stock);
        be().exec(QStringLiteral("update productos set unidad_medida = $2 where id = $1"), {id, unidad});
        return id;
    }
    // A null QVariant stores a null stock, which stands for a variant whose stock is not tracked.
    // That differs from 0, which is a tracked stock that ran out.
    QString variante(const QString& producto, const QVariant& stock) const {
        const QString id = BackendFixture::newUuid();
        be().exec(QStringLiteral("insert into producto_variantes (id_variante, id_producto, nombre_variante, stock) "
                                 "values ($1, $2, 'Grande', $3)"),
                  {id, producto, stock});
        return id;
    }
    double enStock(const QString& producto) const {
        return be().queryOne(QStringLiteral("select en_stock from productos where id = $1"), {producto})
            .value("en_stock").toDouble();
    }
    // Returns the raw JSON value instead of a number, because toInt() would turn a null stock into
    // 0 and hide the difference between untracked and empty.
    QJsonValue stockVariante(const QString& variante) const {
        return be().queryOne(QStringLiteral("select stock from producto_variantes where id_variante = $1"), {variante})
            .value("stock");
    }
    // Calls the registration with a fixed date and blank notes of one space, which the first test
    // uses to check that blanks end up as null. A null id leaves the choice of id to the database;
    // passing one makes the call repeatable. The owner's uid is sent even when another token makes
    // the call, so a refusal has to come from the token and not from that argument.
    QJsonObject registrar(const QString& producto, double cantidad, double costo, bool descontar,
                          const QVariant& variante = QVariant(), const QVariant& id = QVariant(),
                          const QString& motivo = QStringLiteral("descomposicion"),
                          const ComoToken* como = nullptr) const {
        // Without an explicit token the call is made as the owner of this business, so tests of
        // ordinary behaviour can leave the last argument out.
        const ComoToken t = como ? *como : n.token();
        return t.queryOne(QStringLiteral("select registrar_merma_transaccional($1, null, $2, $3, $4, $5, $6, ' ', $7, $8, "
                                         "'2026-03-07', $9) as r"),
                          {n.id, producto, variante, cantidad, costo, motivo, descontar, n.uidDueno, id})
            .value("r").toObject();
    }
    // The second argument is just the caller's wish to have the stock back. Whether anything is
    // returned also depends on what the stored record took.
    QJsonObject eliminar(const QString& id, bool devolver, const ComoToken* como = nullptr) const {
        const ComoToken t = como ? *como : n.token();
        return t.queryOne(QStringLiteral("select fn_eliminar_merma($1, $2) as r"), {id, devolver}).value("r").toObject();
    }
    // Counts by business because the table is shared with other tests' rows; a bare count would
    // depend on what they left there.
    int filas() const {
        return be().queryOne(QStringLiteral("select count(*)::int as c from erp_mermas where id_negocio = $1"), {n.id})
            .value("c").toInt();
    }
};

TEST(ErpMermas, RegistrarBajaElStockEnLaUnidadDelProducto) {
    struct Caso {
        const char* nombre;
        const char* unidad;
        double stock, cantidad, costo;
        bool descontar;
        double stockEsperado, total;
        bool desconto;
    } casos[] = {
        {"kilos al milésimo", "kg", 12.5, 0.7504, 180, true, 11.75, 135.0, true},
        {"gramos como tales", "gr", 2000, 750, 0.12, true, 1250, 90.0, true},
        {"litros", "lts", 3, 1.25, 20, true, 1.75, 25.0, true},
        {"sin descontar", "kg", 12.5, 2, 33.333, false, 12.5, 66.66, false},
        {"costo al centavo", "pza", 10, 3, 0.333, true, 7, 0.99, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A fresh business per case keeps one case's stock and records out of the next.
        Mermas m;
        const QString p = m.producto(QString::fromUtf8(c.unidad), c.stock);
        const QJsonObject r = m.registrar(p, c.cantidad, c.costo, c.descontar);
        // The tolerance absorbs floating point noise but is far below 0.0004, so a quantity that
        // was not rounded to thousandths would still fail here.
        EXPECT_NEAR(m.enStock(p), c.stockEsperado, 1e-9);
        EXPECT_DOUBLE_EQ(r.value("total_perdida").toDouble(), c.total);
        EXPECT_EQ(r.value("desconto_stock").toBool(), c.desconto);
        const QJsonObject fila = be().queryOne(QStringLiteral("select * from erp_mermas where id_merma = $1"),
                                               {r.value("id_merma").toString()});
        // The flag is checked in the row as well as in the reply, because the later deletion goes
        // by the stored value when it decides whether to give stock back.
        EXPECT_EQ(fila.value("desconto_stock").toBool(), c.desconto);
        // The call passes no product name, so the one in the record was filled in by the database.
        EXPECT_EQ(fila.value("nombre_producto").toString(), QStringLiteral("Producto"));
        EXPECT_TRUE(fila.value("notas").isNull()) << "blank notes are stored as null";
        // Just the first ten characters are compared, so the check holds whether the column comes
        // back as a plain date or with a time after it.
        EXPECT_EQ(fila.value("fecha").toString().left(10), QStringLiteral("2026-03-07"));
    }
}

// Waste is entered in kilos and a weighed sale in grams, yet both must lower the same stock column
// equally. The test runs one, restores 12.5, runs the other and compares the two results, so it
// fails if either path changes its conversion alone.
TEST(ErpMermas, UnaVentaDe750GramosYUnaMermaDe0750KilosMuevenIgual) {
    Mermas m;
    const QString p = m.producto(QStringLiteral("kg"), 12.5);
    m.registrar(p, 0.750, 1, true);
    const double trasMerma = m.enStock(p);
    // The sale path: a weighed line of 750 g lowers the same amount.
    be().exec(QStringLiteral("update productos set en_stock = 12.5 where id = $1"), {p});
    const QString venta = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, total) values ($1, $2, 0)"), {venta, m.n.id});
    // The line has cantidad 1 and a weight of 750. Lowering by the count would leave 11.5;
    // lowering by the weight leaves 11.75, which is what the waste left.
    be().exec(QStringLiteral("insert into detalles_venta (id_venta, id_producto, cantidad, peso_gramos) "
                             "values ($1, $2, 1, 750)"),
              {venta, p});
    // The sign picks the direction: -1 takes the sale's lines out of stock.
    be().exec(QStringLiteral("select interno.ajustar_stock_venta($1, -1)"), {venta});
    EXPECT_NEAR(m.enStock(p), trasMerma, 1e-9);
}

// Covers a variant with tracked stock, one with null stock, and a fraction of a variant. The
// product starts at 40 and the tracked variant at 20, so a movement applied to the wrong row shows
// up at once.
TEST(ErpMermas, VariantesEnUnidadesEnteras) {
    Mermas m;
    const QString p = m.producto(QStringLiteral("pza"), 40);
    const QString llevada = m.variante(p, 20);
    const QString libre = m.variante(p, QVariant());

    const QJsonObject r = m.registrar(p, 2, 15, true, llevada);
    EXPECT_TRUE(r.value("desconto_stock").toBool());
    EXPECT_EQ(m.stockVariante(llevada).toInt(), 18);
    EXPECT_DOUBLE_EQ(m.enStock(p), 40) << "a variant's waste leaves the product's stock";

    // The call asks for the discount, but there is no number to lower. The waste is still
    // recorded, and the reply has to say false so that a later deletion does not add stock that
    // was not taken.
    const QJsonObject sinControl = m.registrar(p, 2, 15, true, libre);
    EXPECT_FALSE(sinControl.value("desconto_stock").toBool()) << "untracked variant stock is not touched";
    EXPECT_TRUE(m.stockVariante(libre).isNull());

    // A product may lose 1.25 litres, but a variant is counted in whole units. The refusal must
    // come before the update, hence the second look at 18 below.
    EXPECT_NE(mensaje([&] { m.registrar(p, 2.5, 15, true, llevada); })
                  .indexOf(QStringLiteral("La cantidad de una variante debe ser un número entero.")), -1);
    EXPECT_EQ(m.stockVariante(llevada).toInt(), 18);
}

// Each case breaks one rule and expects its own message. The final checks cover both businesses,
// since a call that mixes ids could do its damage on the other side.
TEST(ErpMermas, Rechazos) {
    Mermas m;
    const QString p = m.producto(QStringLiteral("pza"), 10);
    const Mermas otro;
    const QString ajeno = otro.producto(QStringLiteral("pza"), 10);
    const QString varianteAjena = otro.variante(ajeno, 5);
    struct Caso {
        const char* nombre;
        std::function<void()> llamada;
        QString texto;
    } casos[] = {
        {"cantidad cero", [&] { m.registrar(p, 0, 1, true); }, QStringLiteral("La cantidad debe ser mayor a 0.")},
        {"cantidad negativa", [&] { m.registrar(p, -1, 1, true); }, QStringLiteral("La cantidad debe ser mayor a 0.")},
        {"kilos que redondean a cero", [&] {
             // 0.0004 kg is above zero as sent but is 0.000 once rounded to thousandths. The check
             // for a positive quantity therefore has to look at the rounded value, or a record of
             // zero would be stored.
             const QString kg = m.producto(QStringLiteral("kg"), 1);
             m.registrar(kg, 0.0004, 1, true);
         }, QStringLiteral("La cantidad debe ser mayor a 0.")},
        {"costo negativo", [&] { m.registrar(p, 1, -0.01, true); }, QStringLiteral("El costo no puede ser negativo.")},
        {"motivo", [&] { m.registrar(p, 1, 1, true, QVariant(), QVariant(), QStringLiteral("robo")); },
         QStringLiteral("Motivo de merma desconocido.")},
        {"producto de otro negocio", [&] { m.registrar(ajeno, 1, 1, true); },
         QStringLiteral("Producto %1 no existe").arg(ajeno)},
        {"variante de otro producto", [&] { m.registrar(p, 1, 1, true, varianteAjena); },
         QStringLiteral("La variante no pertenece al producto.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_NE(mensaje(c.llamada).indexOf(c.texto), -1);
    }
    // Balances on both sides are as they were created and no record exists, so a refused call
    // leaves nothing half done.
    EXPECT_DOUBLE_EQ(m.enStock(p), 10);
    EXPECT_DOUBLE_EQ(otro.enStock(ajeno), 10);
    EXPECT_EQ(otro.stockVariante(varianteAjena).toInt(), 5);
    EXPECT_EQ(m.filas(), 0);
}

// A client that lost the answer sends the same id again. The whole reply must be equal, so the
// client can't tell the retry from the first call. Stock shows that it was applied once: 12.5 -
// 0.75 = 11.75, where a second discount would leave 11.
TEST(ErpMermas, UnIdRepetidoContestaLoGuardadoSinBajarOtraVez) {
    Mermas m;
    const QString p = m.producto(QStringLiteral("kg"), 12.5);
    const QString id = BackendFixture::newUuid();
    const QJsonObject primera = m.registrar(p, 0.75, 180, true, QVariant(), id);
    const QJsonObject segunda = m.registrar(p, 0.75, 180, true, QVariant(), id);
    EXPECT_EQ(primera.value("id_merma").toString(), id);
    EXPECT_EQ(segunda, primera);
    EXPECT_DOUBLE_EQ(m.enStock(p), 11.75);
    EXPECT_EQ(m.filas(), 1);
}

TEST(ErpMermas, SoloLosAdministradores) {
    Mermas m;
    const QString p = m.producto(QStringLiteral("pza"), 10);
    // This record, made by the owner, is the target of the forbidden attempts below; the closing
    // checks expect it to be the sole one left.
    const QString id = m.registrar(p, 1, 1, true).value("id_merma").toString();
    const ComoToken cajero(crearEmpleado(m.n, QStringLiteral("cajero"), QStringLiteral("4321")), m.n.id);
    const BackendError e = errorDe([&] { m.registrar(p, 1, 1, true, QVariant(), QVariant(), "otro", &cajero); });
    // 42501 is PostgreSQL's insufficient_privilege, so callers can recognise the refusal by code
    // without reading the text.
    EXPECT_EQ(e.code, "42501");
    EXPECT_NE(QString::fromStdString(e.what()).indexOf(kSoloAdmin), -1) << e.what();
    EXPECT_NE(mensaje([&] { m.eliminar(id, true, &cajero); }).indexOf(kSoloAdmin), -1);
    // Reading differs from writing: the select raises no error but returns no rows, although the
    // owner's record exists.
    EXPECT_TRUE(cajero.query(QStringLiteral("select * from erp_mermas")).isEmpty());
    // The owner of another business cannot act on this one with his own token: not a member of it.
    const Mermas otro;
    EXPECT_NE(mensaje([&] {
                  otro.n.token().query(QStringLiteral("select registrar_merma_transaccional($1, null, $2, null, 1, 1, "
                                                      "'otro', null, true, null, '2026-01-01')"),
                                       {m.n.id, p});
              }).indexOf(QStringLiteral("No autorizado para operar en este negocio.")), -1);
    // Deleting another business's record is answered with eliminada false and no error, the same
    // shape of reply as for a record that is not there.
    EXPECT_FALSE(otro.eliminar(id, true).value("eliminada").toBool());
    // Rows come only through the functions.
    EXPECT_FALSE(mensaje([&] {
                     // Even the owner's token is refused a direct insert, since such a row would
                     // skip the stock movement. The wording of the error is left open; the test
                     // just requires that there is one.
                     m.n.token().exec(QStringLiteral("insert into erp_mermas (id_negocio, id_producto, cantidad) "
                                                     "values ($1, $2, 1)"),
                                      {m.n.id, p});
                 }).isEmpty());
    // 10 - 1 = 9: the single discount is the owner's first registration, and neither the refused
    // calls nor the attempted deletion moved it.
    EXPECT_DOUBLE_EQ(m.enStock(p), 9);
    EXPECT_EQ(m.filas(), 1);
}

// Stock comes back when the record took it and the caller asks for it. In the third case the
// record took nothing, so obeying the request would raise 12.5 to 13.25, stock that did not exist.
// In each case the record itself goes away.
TEST(ErpMermas, EliminarDevuelvePorLoGuardado) {
    struct Caso {
        const char* nombre;
        bool descontar, devolver;
        double stockFinal;
    } casos[] = {
        {"tomó y se devuelve", true, true, 12.5},
        {"tomó y no se pide", true, false, 11.75},
        {"no tomó aunque se pida", false, true, 12.5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Mermas m;
        const QString p = m.producto(QStringLiteral("kg"), 12.5);
        const QString id = m.registrar(p, 0.75, 180, c.descontar).value("id_merma").toString();
        const QJsonObject r = m.eliminar(id, c.devolver);
        EXPECT_TRUE(r.value("eliminada").toBool());
        EXPECT_DOUBLE_EQ(m.enStock(p), c.stockFinal);
        EXPECT_EQ(m.filas(), 0);
    }
}

// The return goes to the row that was lowered: the variant goes 20, 18, 20 while the product stays
// at 40. The second half deletes the product first: its waste record outlives it and can still be
// removed, but there is nowhere to return the 3 pieces, so the reply says eliminada true and
// stock_devuelto false.
TEST(ErpMermas, EliminarConVarianteOProductoBorrado) {
    Mermas m;
    const QString p = m.producto(QStringLiteral("pza"), 40);
    const QString v = m.variante(p, 20);
    const QString deVariante = m.registrar(p, 2, 15, true, v).value("id_merma").toString();
    EXPECT_TRUE(m.eliminar(deVariante, true).value("stock_devuelto").toBool());
    EXPECT_EQ(m.stockVariante(v).toInt(), 20);
    EXPECT_DOUBLE_EQ(m.enStock(p), 40);

    const QString deProducto = m.registrar(p, 3, 15, true).value("id_merma").toString();
    be().exec(QStringLiteral("delete from productos where id = $1"), {p});
    const QJsonObject r = m.eliminar(deProducto, true);
    EXPECT_TRUE(r.value("eliminada").toBool());
    EXPECT_FALSE(r.value("stock_devuelto").toBool());
    EXPECT_EQ(m.filas(), 0);
}

// Runs two deletions that really overlap. The first stays uncommitted on be() while the second
// starts on its own connection and has to wait. After the commit the second finds the record gone
// and returns nothing, so stock ends at 12.5 and not at 13.25.
TEST(ErpMermas, DosDispositivosBorrandoDevuelvenUnaVez) {
    Mermas m;
    const QString p = m.producto(QStringLiteral("kg"), 12.5);
    const QString id = m.registrar(p, 0.75, 180, true).value("id_merma").toString();
    const ComoToken t = m.n.token();
    be().exec(QStringLiteral("begin"));
    // The third argument makes the setting local to the transaction, as "set local role" does
    // below, so the commit puts the shared connection back to its usual identity.
    be().exec(QStringLiteral("select set_config('request.jwt.claims', $1, true)"), {t.claims()});
    be().exec(QStringLiteral("set local role authenticated"));
    be().exec(QStringLiteral("select fn_eliminar_merma($1, true)"), {id});
    OtraConexion segunda;
    ASSERT_TRUE(segunda.ok());
    // Values are embedded as quoted literals because PostgreSQL does not accept bound parameters
    // in a string holding several statements.
    segunda.enviar(QStringLiteral("begin; select set_config('request.jwt.claims', %1, true); set local role authenticated; "
                                  "select fn_eliminar_merma(%2, true); commit;")
                       .arg(literal(t.claims()), literal(id)));
    // Without this check the test could pass with the two calls simply running one after the
    // other, which would prove nothing about the lock.
    EXPECT_TRUE(segunda.esperaUnBloqueo()) << "the second deletion waits for the record's lock";
    be().exec(QStringLiteral("commit"));
    // The late device gets no error: deleting something already deleted is an ordinary outcome.
    EXPECT_EQ(segunda.esperar(), QString());
    EXPECT_DOUBLE_EQ(m.enStock(p), 12.5);
    EXPECT_EQ(m.filas(), 0);
}

TEST(ErpMermas, UnFalloTrasDevolverNoCambiaNada) {
    Mermas m;
    const QString p = m.producto(QStringLiteral("kg"), 12.5);
    const QString id = m.registrar(p, 0.75, 180, true).value("id_merma").toString();
    // A fault at the row's deletion, after the stock was given back.
    be().exec(QStringLiteral("create or replace function pg_temp.falla() returns trigger language plpgsql as $$ "
                             "begin raise exception 'falla de prueba'; end $$"));
    // The trigger sits on a table shared with other tests, so its condition limits it to this one
    // record.
    be().exec(QStringLiteral("create trigger falla_prueba before delete on erp_mermas for each row "
                             "when (old.id_merma = %1) execute function pg_temp.falla()").arg(literal(id)));
    // The message is kept in a variable so the trigger can be dropped before anything is checked.
    const QString error = mensaje([&] { m.eliminar(id, true); });
    be().exec(QStringLiteral("drop trigger falla_prueba on erp_mermas"));
    EXPECT_NE(error.indexOf(QStringLiteral("falla de prueba")), -1) << error.toStdString();
    // 11.75 is the stock after the waste. Finding 12.5 here would mean that the return survived
    // although the deletion failed.
    EXPECT_DOUBLE_EQ(m.enStock(p), 11.75);
    EXPECT_EQ(m.filas(), 1);
}

// Unlike waste, these two tables are written directly with the owner's token, so the rules are
// tested on plain inserts, updates and selects.
TEST(ErpRecordatoriosConfiguracion, SoloAdministradoresDelNegocio) {
    Mermas m;
    const ComoToken dueno = m.n.token();
    const QJsonObject r = dueno.queryOne(
        QStringLiteral("insert into erp_recordatorios (id_negocio, titulo, fecha_limite, hora_limite, monto_sugerido) "
                       "values ($1, 'Pago luz CFE', '2026-03-08', '14:30', 850) returning *"),
        {m.n.id});
    EXPECT_EQ(r.value("estado").toString(), QStringLiteral("pendiente"));
    // The upsert works whether or not the business already has its settings row.
    dueno.exec(QStringLiteral("insert into erp_configuracion (id_negocio, moneda_codigo, moneda_simbolo) "
                              "values ($1, 'USD', '$') on conflict (id_negocio) do update set moneda_codigo = 'USD'"),
               {m.n.id});

    const ComoToken cajero(crearEmpleado(m.n, QStringLiteral("cajero"), QStringLiteral("4321")), m.n.id);
    EXPECT_TRUE(cajero.query(QStringLiteral("select * from erp_recordatorios")).isEmpty());
    EXPECT_TRUE(cajero.query(QStringLiteral("select * from erp_configuracion")).isEmpty());
    // The cashier's update has to fail with the message. Changing zero rows in silence would look
    // like success to the screen that sent it.
    EXPECT_NE(mensaje([&] {
                  cajero.exec(QStringLiteral("update erp_configuracion set moneda_codigo = 'EUR' where id_negocio = $1"),
                              {m.n.id});
              }).indexOf(kSoloAdmin), -1);

    // A group of another business cannot be linked.
    const Mermas otro;
    const QString grupoAjeno = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into grupos_negocio (id_grupo, id_negocio, nombre) values ($1, $2, 'Ajeno')"),
              {grupoAjeno, otro.n.id});
    EXPECT_FALSE(mensaje([&] {
                     dueno.exec(QStringLiteral("update erp_configuracion set id_grupo_predeterminado = $2 "
                                               "where id_negocio = $1"),
                                {m.n.id, grupoAjeno});
                 }).isEmpty());
    EXPECT_TRUE(otro.n.token().query(QStringLiteral("select * from erp_recordatorios where id_negocio = $1"), {m.n.id})
                    .isEmpty());
    // A title made of spaces counts as missing and is refused.
    EXPECT_NE(mensaje([&] {
                  dueno.exec(QStringLiteral("insert into erp_recordatorios (id_negocio, titulo) values ($1, '  ')"),
                             {m.n.id});
              }), QString());
}

// A reminder and the recurring payment it links to must share a business. The rule is tried from
// both ends, by changing the link and by changing the reminder's business, and through both the
// owner's token and be(), so it cannot rest on the token's permissions alone.
TEST(ErpRecordatoriosConfiguracion, ElPagoHabitualDelRecordatorioEsDelMismoNegocio) {
    const Mermas m, otro;
    const auto pago = [](const NegocioPrueba& n) {
        const QString id = BackendFixture::newUuid();
        be().exec(QStringLiteral("insert into erp_pagos_habituales (id_pago_habitual, id_negocio, nombre, monto_estimado) "
                                 "values ($1, $2, 'Renta', 5000)"),
                  {id, n.id});
        return id;
    };
    const QString propio = pago(m.n), ajeno = pago(otro.n);
    const ComoToken dueno = m.n.token();
    const QString id = dueno.queryOne(QStringLiteral("insert into erp_recordatorios (id_negocio, titulo, id_pago_habitual) "
                                                     "values ($1, 'Pagar renta', $2) returning id_recordatorio::text as id"),
                                      {m.n.id, propio})
                           .value("id").toString();
    // The id is used by the updates below; with an empty one they would fail for another reason,
    // so the test stops here.
    ASSERT_FALSE(id.isEmpty());

    const QString kAjeno = QStringLiteral("El pago habitual indicado en el recordatorio no pertenece a este negocio.");
    const struct {
        const char* nombre;
        std::function<void()> escribir;
    } casos[] = {
        {"alta del dueño", [&] {
             dueno.exec(QStringLiteral("insert into erp_recordatorios (id_negocio, titulo, id_pago_habitual) "
                                       "values ($1, 'Pagar luz', $2)"), {m.n.id, ajeno});
         }},
        {"cambio del dueño", [&] {
             dueno.exec(QStringLiteral("update erp_recordatorios set id_pago_habitual = $2 where id_recordatorio = $1"),
                        {id, ajeno});
         }},
        {"alta del servidor", [&] {
             be().exec(QStringLiteral("insert into erp_recordatorios (id_negocio, titulo, id_pago_habitual) "
                                      "values ($1, 'Pagar luz', $2)"), {m.n.id, ajeno});
         }},
        {"cambio de negocio del servidor", [&] {
             // Here the link stays as it was and the business moves away from under it, which
             // breaks the pair just as a foreign link does.
             be().exec(QStringLiteral("update erp_recordatorios set id_negocio = $2 where id_recordatorio = $1"),
                       {id, otro.n.id});
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_NE(mensaje(c.escribir).indexOf(kAjeno), -1);
    }
    // One query reads the surviving reminder and counts the links to the foreign payment in the
    // whole table, so an insert that slipped through would be seen too.
    const QJsonObject guardado = be().queryOne(
        QStringLiteral("select id_negocio::text as n, id_pago_habitual::text as p, "
                       "(select count(*)::int from erp_recordatorios where id_pago_habitual = $2) as ajenos "
                       "from erp_recordatorios where id_recordatorio = $1"),
        {id, ajeno});
    EXPECT_EQ(guardado.value("n").toString(), m.n.id);
    EXPECT_EQ(guardado.value("p").toString(), propio);
    EXPECT_EQ(guardado.value("ajenos").toInt(), 0);
    // Other changes of the reminder keep working, and its link may be dropped.
    dueno.exec(QStringLiteral("update erp_recordatorios set titulo = 'Renta de marzo' where id_recordatorio = $1"), {id});
    dueno.exec(QStringLiteral("update erp_recordatorios set id_pago_habitual = null where id_recordatorio = $1"), {id});
    EXPECT_TRUE(be().queryOne(QStringLiteral("select id_pago_habitual from erp_recordatorios where id_recordatorio = $1"), {id})
                    .value("id_pago_habitual").isNull());
}

}  // namespace
