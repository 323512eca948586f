// The owner's ledger: movements and transfers move group balances by locked deltas in
// one transaction, edits take back the stored effect first, a closed cash session posts
// its sales once, and only administrators write.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace sqltest;

namespace {

using testing_support::be;

const char* kSoloAdmin = "Solo los administradores del negocio pueden usar la Consola ERP.";
const char* kDistribucion = "La distribución no suma el monto del movimiento.";

// The SQL functions receive the movement as text that the query casts to jsonb.
QString json(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// A fresh business with two active groups, Bar at 500 and Restaurante at 0, from which the
// expected balances are worked out. n must stay declared before g and h, because their
// initialisers call grupo, which reads n.id.
struct Libro {
    NegocioPrueba n = crearNegocio();
    QString g = grupo(QStringLiteral("Bar"), 1, 500);
    QString h = grupo(QStringLiteral("Restaurante"), 2, 0);

    // Inserts on the fixture's connection, since a signed-in user may not set a balance (see
    // ElSaldoDeUnGrupoNoSeEscribeDirecto). orden decides which group claims a product first, and a
    // null filtro claims nothing when a session is posted.
    QString grupo(const QString& nombre, int orden, double balance = 0, const QVariant& filtro = QVariant(),
                  bool activo = true) const {
        const QString id = BackendFixture::newUuid();
        be().exec(QStringLiteral("insert into grupos_negocio (id_grupo, id_negocio, nombre, orden, balance, "
                                 "filtro_catalogo, activo) values ($1, $2, $3, $4, $5, $6::jsonb, $7)"),
                  {id, n.id, nombre, orden, balance, filtro, activo});
        return id;
    }
    // Read from the table on the fixture's connection, so it shows what was stored and not what a
    // function answered.
    double balance(const QString& id) const {
        return be().queryOne(QStringLiteral("select balance::float8 as b from grupos_negocio where id_grupo = $1"), {id})
            .value("b").toDouble();
    }
    // m is taken by value, so adding the business leaves the caller's object untouched and the
    // same movement can be sent again. A null operacion gives no protection against repeats; como
    // replaces the owner as the caller.
    QJsonObject registrar(QJsonObject m, const QVariant& operacion = QVariant(), const ComoToken* como = nullptr) const {
        m.insert("id_negocio", n.id);
        const ComoToken t = como ? *como : n.token();
        return t.queryOne(QStringLiteral("select fn_erp_registrar_transaccion($1::jsonb, $2) as r"), {json(m), operacion})
            .value("r").toObject();
    }
    // The parameter order differs from the SQL one: there the user and the concept come before the
    // amount. The answer holds both sides, "salida" and "entrada".
    QJsonObject transferir(const QString& origen, const QString& destino, double monto,
                           const QString& concepto = QString(), const QVariant& operacion = QVariant()) const {
        return n.token()
            .queryOne(QStringLiteral("select fn_erp_transferir_fondos($1, $2, $3, $4, $5, $6, null, $7) as r"),
                      {n.id, origen, destino, n.uidDueno, concepto, monto, operacion})
            .value("r").toObject();
    }
    // Counts rows of this business only, because the table is shared with other tests. A transfer
    // counts as two.
    int movimientos() const {
        return be().queryOne(QStringLiteral("select count(*)::int as c from erp_transacciones where id_negocio = $1"),
                             {n.id}).value("c").toInt();
    }
    // One share of a prorated movement. Percentage and amount are given separately because the
    // function checks both sums, yet moves the balances by the amounts.
    static QJsonObject parte(const QString& grupo, double pct, double monto) {
        return {{"id_grupo", grupo}, {"nombre_grupo", "x"}, {"porcentaje", pct}, {"monto", monto}};
    }
};

// For checks that need only the text; use errorDe directly when the SQL state matters too.
QString mensaje(const std::function<void()>& f) { return QString::fromStdString(errorDe(f).what()); }

TEST(ErpLibro, TablaDeSaldos) {
    // The expected balances start from 500 and 0. In the prorated row both percentages are 50 but
    // the amounts are 60 and 40, so 500 - 60 = 440 and 0 - 40 = -40: the amounts decide. A matriz
    // movement leaves the groups alone even when it names one.
    struct Caso {
        const char* nombre;
        QJsonObject movimiento;  // with "id_grupo": "g" / "h" standing for the groups
        double g, h;
    } casos[] = {
        {"gasto del grupo", {{"tipo", "gasto"}, {"monto", 100}, {"id_grupo", "g"}}, 400, 0},
        {"ingreso del grupo", {{"tipo", "ingreso"}, {"monto", 100}, {"id_grupo", "g"}}, 600, 0},
        {"ingreso matriz", {{"tipo", "ingreso"}, {"tipo_asignacion", "matriz"}, {"monto", 5}}, 500, 0},
        {"gasto matriz", {{"tipo", "gasto"}, {"tipo_asignacion", "matriz"}, {"monto", 100}, {"id_grupo", "g"}}, 500, 0},
        {"gasto sin grupo", {{"tipo", "gasto"}, {"monto", 100}}, 500, 0},
        {"ingreso sin grupo", {{"tipo", "ingreso"}, {"monto", 100}}, 500, 0},
        {"gasto prorrateado por montos", {{"tipo", "gasto"}, {"tipo_asignacion", "prorrateo"}, {"monto", 100},
                                           {"distribucion_prorrateo", QJsonArray{Libro::parte("g", 50, 60),
                                                                                 Libro::parte("h", 50, 40)}}},
         440, -40},
    };
    for (const Caso& c : casos) {
        // A new business for each row, so every row starts from 500 and 0 and no effect carries
        // over.
        Libro l;
        QJsonObject m = c.movimiento;
        if (m.value("id_grupo") == "g") m.insert("id_grupo", l.g);
        QJsonArray partes = m.value("distribucion_prorrateo").toArray();
        // Iterating a QJsonArray yields references to its values, so assigning to p writes the
        // changed share back into partes. The real group ids exist only now, after Libro has
        // created the groups.
        for (auto&& p : partes) {
            QJsonObject o = p.toObject();
            o.insert("id_grupo", o.value("id_grupo") == "g" ? l.g : l.h);
            p = o;
        }
        // partes is a copy of the array, so it has to be put back into the movement.
        if (!partes.isEmpty()) m.insert("distribucion_prorrateo", partes);
        const QJsonObject r = l.registrar(m);
        EXPECT_FALSE(r.value("id_transaccion").toString().isEmpty()) << c.nombre;
        EXPECT_DOUBLE_EQ(l.balance(l.g), c.g) << c.nombre;
        EXPECT_DOUBLE_EQ(l.balance(l.h), c.h) << c.nombre;
    }
}

// Saves one movement four times under the same id and follows the balances. Each edit must first
// undo the stored effect and then apply the new one, even when the type or the way of sharing
// changes.
TEST(ErpLibro, EditarDevuelveElEfectoAnteriorYAplicaElNuevo) {
    Libro l;
    const QString k = l.grupo(QStringLiteral("Car Wash"), 3, 0);
    // Three shares that do not divide evenly: 33.33 + 33.33 + 33.34 = 100, for the percentages and
    // for the amounts.
    const QJsonObject gasto{{"tipo", "gasto"}, {"tipo_asignacion", "prorrateo"}, {"monto", 100},
                            {"distribucion_prorrateo", QJsonArray{Libro::parte(l.g, 33.33, 33.33),
                                                                  Libro::parte(l.h, 33.33, 33.33),
                                                                  Libro::parte(k, 33.34, 33.34)}}};
    const QJsonObject r = l.registrar(gasto);
    // 500 - 33.33 = 466.67.
    EXPECT_DOUBLE_EQ(l.balance(l.g), 466.67);
    EXPECT_DOUBLE_EQ(l.balance(k), -33.34);

    QJsonObject editado = gasto;
    // Carrying the stored id is what turns the next call into an edit instead of a new movement.
    editado.insert("id_transaccion", r.value("id_transaccion"));
    editado.insert("monto", 90);
    editado.insert("distribucion_prorrateo", QJsonArray{Libro::parte(l.g, 33.33, 30), Libro::parte(l.h, 33.33, 30),
                                                        Libro::parte(k, 33.34, 30)});
    l.registrar(editado);
    // 466.67 + 33.33 = 500, then 500 - 30 = 470. Without taking back the first effect it would be
    // 436.67.
    EXPECT_DOUBLE_EQ(l.balance(l.g), 470);
    EXPECT_DOUBLE_EQ(l.balance(l.h), -30);
    EXPECT_DOUBLE_EQ(l.balance(k), -30);

    // Moved to one group, then turned into income.
    QJsonObject especifico{{"id_transaccion", r.value("id_transaccion")}, {"tipo", "gasto"}, {"monto", 90},
                           {"id_grupo", l.h}};
    l.registrar(especifico);
    // The whole 90 now falls on h. g gets its 30 back (470 + 30 = 500), k returns to 0, and h goes
    // from -30 to 0 and then to -90.
    EXPECT_DOUBLE_EQ(l.balance(l.g), 500);
    EXPECT_DOUBLE_EQ(l.balance(l.h), -90);
    EXPECT_DOUBLE_EQ(l.balance(k), 0);
    especifico.insert("tipo", "ingreso");
    l.registrar(especifico);
    // From -90, the expense is given back (0) and the income is added (90). Adding the income
    // alone would leave 0.
    EXPECT_DOUBLE_EQ(l.balance(l.h), 90);
    EXPECT_EQ(l.movimientos(), 1);
}

TEST(ErpLibro, DistribucionesMalas) {
    Libro l;
    const QString inactivo = l.grupo(QStringLiteral("Viejo"), 9, 0, QVariant(), false);
    // A second business, whose group exists and is active but is not the caller's to use.
    const Libro otro;
    // In the first row the amounts add up to 99.99 and in the second the percentages to 99.95;
    // both are refused. The accepted call after the loop has 99.96, so the allowed gap in
    // percentages lies between 0.04 and 0.05.
    struct Caso {
        const char* nombre;
        QJsonArray partes;
        const char* mensaje;
    } casos[] = {
        {"montos que no suman", {Libro::parte(l.g, 50, 60), Libro::parte(l.h, 50, 39.99)}, kDistribucion},
        {"porcentajes fuera por 0.05", {Libro::parte(l.g, 50, 60), Libro::parte(l.h, 49.95, 40)}, kDistribucion},
        {"vacía", {}, kDistribucion},
        {"grupo inactivo", {Libro::parte(l.g, 50, 60), Libro::parte(inactivo, 50, 40)}, "no está activo"},
        {"grupo de otro negocio", {Libro::parte(l.g, 50, 60), Libro::parte(otro.g, 50, 40)}, "no está activo"},
    };
    for (const Caso& c : casos) {
        const QString e = mensaje([&] {
            l.registrar({{"tipo", "gasto"}, {"tipo_asignacion", "prorrateo"}, {"monto", 100},
                         {"distribucion_prorrateo", c.partes}});
        });
        // Both sides are decoded from UTF-8 text before comparing, since the messages have
        // accents.
        EXPECT_NE(e.indexOf(QString::fromUtf8(c.mensaje)), -1) << c.nombre << ": " << e.toStdString();
    }
    // 0.04 off 100 still passes.
    l.registrar({{"tipo", "gasto"}, {"tipo_asignacion", "prorrateo"}, {"monto", 100},
                 {"distribucion_prorrateo", QJsonArray{Libro::parte(l.g, 50, 60), Libro::parte(l.h, 49.96, 40)}}});
    // Only the accepted movement is there, so the five refused ones left no row behind.
    EXPECT_EQ(l.movimientos(), 1);
    // The refused share of the other business must not have touched its group.
    EXPECT_DOUBLE_EQ(otro.balance(otro.g), 500);
}

TEST(ErpLibro, TraspasoRevisaEnOrdenYDejaDosMovimientosEtiquetados) {
    Libro l;
    const QString inactivo = l.grupo(QStringLiteral("Viejo"), 9, 0, QVariant(), false);
    // This call breaks two rules, same group and zero amount. Getting the first message fixes the
    // order in which they are checked.
    EXPECT_NE(mensaje([&] { l.transferir(l.g, l.g, 0); }).indexOf("El grupo de origen y destino no pueden ser el mismo."), -1);
    EXPECT_NE(mensaje([&] { l.transferir(l.g, l.h, 0); }).indexOf("El monto a transferir debe ser mayor a 0."), -1);
    EXPECT_NE(mensaje([&] { l.transferir(l.g, l.h, -5); }).indexOf("El monto a transferir debe ser mayor a 0."), -1);
    // An inactive group counts as not found.
    EXPECT_NE(mensaje([&] { l.transferir(l.g, inactivo, 5); }).indexOf("Uno de los grupos de la transferencia no fue encontrado."),
              -1);
    EXPECT_EQ(l.movimientos(), 0);

    // Set directly by the fixture so that both ends start with money: 300 - 50 = 250 and 20 + 50 =
    // 70.
    be().exec(QStringLiteral("update grupos_negocio set balance = 300 where id_grupo = $1"), {l.g});
    be().exec(QStringLiteral("update grupos_negocio set balance = 20 where id_grupo = $1"), {l.h});
    const QJsonObject r = l.transferir(l.g, l.h, 50, QStringLiteral("Fondo de caja"));
    EXPECT_DOUBLE_EQ(l.balance(l.g), 250);
    EXPECT_DOUBLE_EQ(l.balance(l.h), 70);
    const QJsonObject salida = r.value("salida").toObject(), entrada = r.value("entrada").toObject();
    EXPECT_EQ(salida.value("descripcion").toString(), "Traspaso enviado a Restaurante: Fondo de caja");
    EXPECT_EQ(entrada.value("descripcion").toString(), "Traspaso recibido de Bar: Fondo de caja");
    const QJsonArray ts = salida.value("etiquetas").toArray(), te = entrada.value("etiquetas").toArray();
    // The tags are read by position below, so the test stops here if their number is wrong.
    ASSERT_EQ(ts.size(), 4);
    EXPECT_EQ(ts[0], "transferencia");
    EXPECT_EQ(ts[1], "traspaso_salida");
    EXPECT_TRUE(ts[2].toString().startsWith("transfer_"));
    // The shared transfer_ tag is what ties the two rows together; the fourth tag of each names
    // the group at the other end.
    EXPECT_EQ(ts[2], te[2]);
    EXPECT_EQ(ts[3].toString(), "hacia_" + l.h);
    EXPECT_EQ(te[3].toString(), "desde_" + l.g);
    // Without a concept the description ends at the group's name, with no colon. This call also
    // moves 20 back, leaving g at 270 and h at 50.
    EXPECT_EQ(l.transferir(l.h, l.g, 20).value("salida").toObject().value("descripcion").toString(),
              "Traspaso enviado a Bar");

    // A transfer side is no ordinary movement.
    const QString lados = QStringLiteral("Los traspasos solo se registran entre cuentas.");
    EXPECT_NE(mensaje([&] { l.registrar({{"tipo", "transferencia"}, {"monto", 10}, {"id_grupo", l.g}}); }).indexOf(lados), -1);
    // Edits the outgoing side saved above. With amount 51 it would no longer match its other side,
    // so it is refused.
    QJsonObject lado{{"id_transaccion", salida.value("id_transaccion")}, {"tipo", "transferencia"},
                     {"monto", 51}, {"id_grupo", l.g}};
    EXPECT_NE(mensaje([&] { l.registrar(lado); }).indexOf(lados), -1);
    // The amount is right again and the type is wrong, so this refusal is due to the type alone.
    lado.insert("monto", 50);
    lado.insert("tipo", "gasto");
    EXPECT_NE(mensaje([&] { l.registrar(lado); }).indexOf(lados), -1);
    // With type, amount and group as stored, a new description is accepted.
    lado.insert("tipo", "transferencia");
    lado.insert("descripcion", "Fondo de caja del lunes");
    l.registrar(lado);
    // 250 + 20 from the return transfer. The edit of the text moved no money.
    EXPECT_DOUBLE_EQ(l.balance(l.g), 270);
}

// Makes the insert of the receiving side fail inside the transfer, then checks that balances,
// movements and the operation id all went back.
TEST(ErpLibro, UnaFallaAMitadDelTraspasoNoDejaNada) {
    Libro l;
    // In pg_temp the function belongs to this session and disappears with it.
    be().exec(QStringLiteral(
        "create or replace function pg_temp.falla() returns trigger language plpgsql as "
        "$$ begin raise exception 'falla simulada'; end $$"));
    // The condition keeps the failure to this business and to the receiving side. CREATE TRIGGER
    // takes no bound parameters, so the id is pasted in; arg leaves the double % as it is, and
    // LIKE reads it like a single one.
    be().exec(QStringLiteral("create trigger falla_traspaso after insert on erp_transacciones for each row "
                             "when (new.id_negocio = '%1' and new.descripcion like 'Traspaso recibido%%') "
                             "execute function pg_temp.falla()").arg(l.n.id));
    const QString op = BackendFixture::newUuid();
    const QString e = mensaje([&] { l.transferir(l.g, l.h, 50, QString(), op); });
    // Dropped before the checks, so that the trigger is gone for the retry and for later tests
    // even when a check fails.
    be().exec(QStringLiteral("drop trigger falla_traspaso on erp_transacciones"));
    EXPECT_NE(e.indexOf("falla simulada"), -1) << e.toStdString();
    EXPECT_DOUBLE_EQ(l.balance(l.g), 500);
    EXPECT_DOUBLE_EQ(l.balance(l.h), 0);
    EXPECT_EQ(l.movimientos(), 0);
    // The retry with the same id runs now.
    l.transferir(l.g, l.h, 50, QString(), op);
    // 50 shows that the retry really ran. Had the failed attempt kept its operation id, the retry
    // would have been taken for a repeat and h would still be 0.
    EXPECT_DOUBLE_EQ(l.balance(l.h), 50);
}

TEST(ErpLibro, UnaOperacionRepetidaRecibeLaPrimeraRespuesta) {
    Libro l;
    const QString op = BackendFixture::newUuid();
    const QJsonObject gasto{{"tipo", "gasto"}, {"monto", 100}, {"id_grupo", l.g}};
    // Declarators are initialised from left to right, so a is the first answer and b the repeated
    // one.
    const QJsonObject a = l.registrar(gasto, op), b = l.registrar(gasto, op);
    EXPECT_EQ(a, b);
    // 500 - 100 = 400; a second run would give 300.
    EXPECT_DOUBLE_EQ(l.balance(l.g), 400);
    EXPECT_EQ(l.movimientos(), 1);
    const QString t = BackendFixture::newUuid();
    // Either call may run first, since the order of arguments is not fixed. It makes no
    // difference: whichever is second must get the first one's answer.
    EXPECT_EQ(l.transferir(l.g, l.h, 10, QString(), t), l.transferir(l.g, l.h, 10, QString(), t));
    EXPECT_DOUBLE_EQ(l.balance(l.h), 10);
    // The expense plus the two sides of one transfer.
    EXPECT_EQ(l.movimientos(), 3);
}

// Holds an expense uncommitted on one connection while another transfers out of the same group.
// The transfer must wait and then work from the new balance.
TEST(ErpLibro, DosConexionesSumanSusMovimientos) {
    Libro l;
    const ComoToken t = l.n.token();
    const QString gasto = json({{"id_negocio", l.n.id}, {"tipo", "gasto"}, {"monto", 100}, {"id_grupo", l.g}});
    // The open transaction is what keeps the group's lock held until the commit below.
    be().exec(QStringLiteral("begin"));
    // The true makes the setting local to the transaction, as is the role set next. Both end at
    // the commit, and the fixture's connection then reads balances as itself again.
    be().exec(QStringLiteral("select set_config('request.jwt.claims', $1, true)"), {t.claims()});
    be().exec(QStringLiteral("set local role authenticated"));
    be().query(QStringLiteral("select fn_erp_registrar_transaccion($1::jsonb)"), {gasto});

    // The fixture's own connection is inside the open transaction, so the rival needs another one.
    OtraConexion segunda;
    ASSERT_TRUE(segunda.ok());
    // Several statements go as one text, so the values are quoted into it with literal() instead
    // of being bound. The call must not wait for the result, or the test could never reach its own
    // commit.
    segunda.enviar(QStringLiteral("begin; select set_config('request.jwt.claims', %1, true); "
                                  "set local role authenticated; "
                                  "select fn_erp_transferir_fondos(%2, %3, %4, 'x', '', 30); commit;")
                       .arg(literal(t.claims()), literal(l.n.id), literal(l.g), literal(l.h)));
    // Must be seen before the commit: afterwards there is no lock left to wait for.
    EXPECT_TRUE(segunda.esperaUnBloqueo()) << "the transfer must wait for the group's lock";
    be().exec(QStringLiteral("commit"));
    EXPECT_EQ(segunda.esperar(), QString());
    // 500 - 100 - 30 = 370. A transfer that had used the balance from before the expense would
    // leave 470.
    EXPECT_DOUBLE_EQ(l.balance(l.g), 370);
    EXPECT_DOUBLE_EQ(l.balance(l.h), 30);
}

TEST(ErpLibro, UnCajeroSoloContabilizaSuPropioCorteYNoEscribeElLibro) {
    Libro l;
    const QString cajero = crearEmpleado(l.n, QStringLiteral("cajero"), QStringLiteral("4321"));
    // Identity of the cashier within the owner's business: she belongs to it, so the refusals come
    // from her role.
    const ComoToken t(cajero, l.n.id);
    const BackendError e = errorDe([&] { l.registrar({{"tipo", "gasto"}, {"monto", 5}}, QVariant(), &t); });
    EXPECT_EQ(e.code, "42501");
    EXPECT_NE(QString::fromStdString(e.what()).indexOf(kSoloAdmin), -1) << e.what();
    const QString traspaso = mensaje([&] {
        t.query(QStringLiteral("select fn_erp_transferir_fondos($1, $2, $3, 'x', '', 5)"), {l.n.id, l.g, l.h});
    });
    EXPECT_NE(traspaso.indexOf(kSoloAdmin), -1) << traspaso.toStdString();
    const QString ingreso = mensaje([&] {
        t.query(QStringLiteral("select fn_erp_garantizar_categoria_ingreso($1)"), {l.n.id});
    });
    EXPECT_NE(ingreso.indexOf(kSoloAdmin), -1) << ingreso.toStdString();
    // Writing to the table directly gives the same message as the functions, so the rule does not
    // depend on going through them.
    const BackendError g = errorDe([&] {
        t.exec(QStringLiteral("insert into grupos_negocio (id_negocio, nombre) values ($1, 'Propio')"), {l.n.id});
    });
    EXPECT_NE(QString::fromStdString(g.what()).indexOf(kSoloAdmin), -1) << g.what();
    // Here only the refusal counts; the wording of the error is left open.
    EXPECT_NE(mensaje([&] {
                  t.exec(QStringLiteral("insert into erp_transacciones (id_negocio, tipo, monto) values ($1, 'gasto', 5)"),
                         {l.n.id});
              }).size(), 0);

    // Closed and in the cashier's own name, the two things that let her post it.
    const QString caja = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario, estado, fecha_cierre) "
                             "values ($1, $2, $3, 'cerrada', now())"), {caja, l.n.id, cajero});
    const QString v = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, id_corte, total, subtotal, estado_venta, metodo_pago) "
                             "values ($1, $2, $3, 30, 30, 'Pagada', 'efectivo')"), {v, l.n.id, caja});
    // The posting adds up the detail lines, not the total of the sale, so the sale needs this one.
    be().exec(QStringLiteral("insert into detalles_venta (id_venta, subtotal, cantidad) values ($1, 30, 1)"), {v});
    // The cashier posts her own closed session, signed by her whatever the call names;
    // the owner's later posting adds nothing. Another's session stays the administrators'.
    const QJsonArray r = t.queryOne(QStringLiteral("select fn_erp_procesar_corte_caja($1, $2, $3) as r"),
                                    {caja, l.n.id, l.n.uidDueno}).value("r").toArray();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].toObject().value("id_usuario").toString(), cajero) << "the poster signs it, not the caller's p_id_usuario";
    // A repeated posting is no error; it answers an empty list.
    EXPECT_EQ(l.n.token().queryOne(QStringLiteral("select fn_erp_procesar_corte_caja($1, $2, $3) as r"),
                                   {caja, l.n.id, l.n.uidDueno}).value("r").toArray().size(), 0);
    // Also closed and in the same business, so the only difference from caja is whose session it
    // is.
    const QString ajena = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario, estado, fecha_cierre) "
                             "values ($1, $2, $3, 'cerrada', now())"), {ajena, l.n.id, l.n.uidDueno});
    const QString posteo = mensaje([&] {
        t.query(QStringLiteral("select fn_erp_procesar_corte_caja($1, $2) as r"), {ajena, l.n.id});
    });
    EXPECT_NE(posteo.indexOf(kSoloAdmin), -1) << posteo.toStdString();
    // The refusal must not leave the session marked as posted, or the owner could no longer post
    // it.
    EXPECT_TRUE(be().query(QStringLiteral("select 1 from erp_cortes_contabilizados where id_corte = $1"), {ajena}).isEmpty());
    // Reading raises no error; the rows are simply not visible to her, although her own posting
    // has just created one.
    EXPECT_EQ(t.query(QStringLiteral("select id_transaccion from erp_transacciones")).size(), 0)
        << "a cashier reads no movements";
}

// Posting a closed cash session --------------------------------------------------------

struct Turno {
    // l must stay the first member: the products below and the constructor use its business.
    Libro l;
    QString caja = BackendFixture::newUuid();
    QString p1 = crearProducto(l.n, 100), p2 = crearProducto(l.n, 50);

    // The session is the owner's, the same user that contabilizar signs with. Pass "abierta" for
    // one that may not be posted yet.
    explicit Turno(const QString& estado = QStringLiteral("cerrada")) {
        be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario, estado) values ($1, $2, $3, $4)"),
                  {caja, l.n.id, l.n.uidDueno, estado});
    }
    // The sale is stored with total 0 on purpose, so posted amounts can come only from the lines.
    // segundos shifts its creation time, which gives several sales of one session a definite
    // order.
    void venta(const QString& metodo, const QList<std::pair<QString, double>>& lineas, int segundos = 0,
               const QString& estado = QStringLiteral("Pagada")) const {
        const QString v = BackendFixture::newUuid();
        be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, id_corte, total, subtotal, estado_venta, "
                                 "metodo_pago, creado_en) values ($1, $2, $3, 0, 0, $4, $5, now() + make_interval(secs => $6))"),
                  {v, l.n.id, caja, estado, metodo, segundos});
        for (const auto& [producto, subtotal] : lineas)
            be().exec(QStringLiteral("insert into detalles_venta (id_venta, id_producto, subtotal, cantidad) "
                                     "values ($1, $2, $3, 1)"), {v, producto, subtotal});
    }
    // Answers one movement per receiving group, and an empty list when there is nothing to post or
    // it was posted before.
    QJsonArray contabilizar() const {
        return l.n.token()
            .queryOne(QStringLiteral("select fn_erp_procesar_corte_caja($1, $2, $3) as r"), {caja, l.n.id, l.n.uidDueno})
            .value("r").toArray();
    }
};

// Two groups with filters share the lines of a session: each product goes to the first group in
// orden that claims it, and the movements come in the order in which groups received their first
// line.
TEST(ErpLibro, ElCorteRepartePorFiltrosYContabilizaUnaVez) {
    Turno t;
    // G1 claims only p1 and comes first. G2 claims the whole catalogue but comes last, after Bar
    // and Restaurante, which have no filter and therefore let p2 pass.
    const QString g1 = t.l.grupo(QStringLiteral("G1"), 0, 0, QString(R"({"todo_el_catalogo":false,"productos":["%1"]})").arg(t.p1));
    const QString g2 = t.l.grupo(QStringLiteral("G2"), 5, 0, QStringLiteral(R"({"todo_el_catalogo":true})"));
    // The p2 line comes first, so G2 is the first group to receive something, despite its later
    // orden.
    t.venta(QStringLiteral("efectivo"), {{t.p2, 50}, {t.p1, 100}, {t.p1, 0}}, 0);
    t.venta(QStringLiteral("tarjeta"), {{t.p1, 20}}, 5);
    // A cancelled sale: its 999 must not appear in any amount.
    t.venta(QStringLiteral("tarjeta"), {{t.p2, 999}}, 9, QStringLiteral("cancelada"));
    const QJsonArray r = t.contabilizar();
    ASSERT_EQ(r.size(), 2);
    // G2 received the first line.
    EXPECT_EQ(r[0]["id_grupo"].toString(), g2);
    EXPECT_DOUBLE_EQ(r[0]["monto"].toDouble(), 50);
    EXPECT_EQ(r[1]["id_grupo"].toString(), g1);
    // G1 adds up lines from both paid sales: 100 + 0 + 20.
    EXPECT_DOUBLE_EQ(r[1]["monto"].toDouble(), 120);
    EXPECT_EQ(r[1]["metodo_pago"].toString(), "tarjeta");
    // G2's only line was paid in cash and its movement still says tarjeta, so the method is not
    // taken from the group's own lines.
    EXPECT_EQ(r[0]["metodo_pago"].toString(), "tarjeta");
    EXPECT_EQ(r[1]["descripcion"].toString(), "Ventas Turno #" + t.caja.left(6) + " - G1");
    EXPECT_EQ(r[1]["etiquetas"].toArray(),
              (QJsonArray{"corte_caja", "corte_" + t.caja, "grupo_" + g1, "pos_auto"}));
    EXPECT_DOUBLE_EQ(t.l.balance(g1), 120);
    EXPECT_DOUBLE_EQ(t.l.balance(g2), 50);
    const QJsonObject cat = be().queryOne(QStringLiteral("select c.nombre from erp_categorias c where c.id_categoria_erp = $1"),
                                          {r[0]["id_categoria_erp"].toString()});
    EXPECT_EQ(cat.value("nombre").toString(), "Ventas de Caja (POS)");

    // The second posting answers nothing and the balance stays at 120 instead of going to 240.
    EXPECT_EQ(t.contabilizar().size(), 0);
    EXPECT_DOUBLE_EQ(t.l.balance(g1), 120);
}

TEST(ErpLibro, SinFiltrosTodoVaACajaGeneral) {
    Turno t;
    const QString cat = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into categorias (id_categoria, id_negocio, nombre) values ($1, $2, 'Bebidas')"),
              {cat, t.l.n.id});
    // Having a category changes nothing by itself; no group here has a filter that names it.
    be().exec(QStringLiteral("update productos set id_categoria = $1 where id = $2"), {cat, t.p2});
    t.venta(QStringLiteral("efectivo"), {{t.p1, 100}, {t.p2, 50}});
    QJsonArray r = t.contabilizar();
    // Both products end in a single movement without a group, so no group's balance moves and Bar
    // stays at 500.
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].toObject().value("id_grupo").isNull());
    EXPECT_EQ(r[0].toObject().value("descripcion").toString(), "Ventas Turno #" + t.caja.left(6) + " - Caja General");
    EXPECT_EQ(r[0].toObject().value("etiquetas").toArray()[2], "grupo_general");
    EXPECT_DOUBLE_EQ(t.l.balance(t.l.g), 500);

    // A category filter claims; an earlier group claiming by product wins over it.
    Turno u;
    const QString bebidas = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into categorias (id_categoria, id_negocio, nombre) values ($1, $2, 'Bebidas')"),
              {bebidas, u.l.n.id});
    // Both products are in the category, so B could claim either; only the order of the groups
    // keeps p1 out of it.
    be().exec(QStringLiteral("update productos set id_categoria = $1 where id in ($2, $3)"), {bebidas, u.p1, u.p2});
    const QString porProducto = u.l.grupo(QStringLiteral("A"), 0, 0, QString(R"({"productos":["%1"]})").arg(u.p1));
    const QString porCategoria = u.l.grupo(QStringLiteral("B"), 1, 0, QString(R"({"categorias":["%1"]})").arg(bebidas));
    u.venta(QStringLiteral("efectivo"), {{u.p1, 10}, {u.p2, 7}});
    r = u.contabilizar();
    ASSERT_EQ(r.size(), 2);
    // p1 goes to A (10), which is asked first, and p2 is left for B (7).
    EXPECT_DOUBLE_EQ(u.l.balance(porProducto), 10);
    EXPECT_DOUBLE_EQ(u.l.balance(porCategoria), 7);
}

TEST(ErpLibro, CorteAbiertoOAjenoNoSeContabiliza) {
    Turno abierto(QStringLiteral("abierta"));
    EXPECT_NE(mensaje([&] { abierto.contabilizar(); }).indexOf("El corte de caja sigue abierto."), -1);
    Turno vacio;
    // Closed but without sales: accepted, with nothing to post.
    EXPECT_EQ(vacio.contabilizar().size(), 0);
    // The income category is created all the same, exactly once, even though no movement uses it.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as c from erp_categorias where id_negocio = $1 and "
                                           "nombre = 'Ventas de Caja (POS)'"), {vacio.l.n.id}).value("c").toInt(), 1);
    // A fresh uuid that matches no session; the error must name it.
    const QString nadie = BackendFixture::newUuid();
    EXPECT_NE(mensaje([&] {
                  vacio.l.n.token().query(QStringLiteral("select fn_erp_procesar_corte_caja($1, $2)"), {nadie, vacio.l.n.id});
              }).indexOf("Corte de caja " + nadie + " no existe"), -1);
}

// Same arrangement as DosConexionesSumanSusMovimientos, with two postings of one session. The
// second must wait and then find the work done.
TEST(ErpLibro, DosCierresALaVezContabilizanUnaVez) {
    Turno t;
    const QString g = t.l.grupo(QStringLiteral("Todo"), 0, 0, QStringLiteral(R"({"todo_el_catalogo":true})"));
    t.venta(QStringLiteral("efectivo"), {{t.p1, 100}});
    const ComoToken tok = t.l.n.token();
    be().exec(QStringLiteral("begin"));
    be().exec(QStringLiteral("select set_config('request.jwt.claims', $1, true)"), {tok.claims()});
    be().exec(QStringLiteral("set local role authenticated"));
    // Posted but not committed: the second connection cannot see the result yet, so only a lock
    // can hold it back.
    be().query(QStringLiteral("select fn_erp_procesar_corte_caja($1, $2)"), {t.caja, t.l.n.id});
    OtraConexion segunda;
    ASSERT_TRUE(segunda.ok());
    segunda.enviar(QStringLiteral("begin; select set_config('request.jwt.claims', %1, true); set local role authenticated; "
                                  "select fn_erp_procesar_corte_caja(%2, %3); commit;")
                       .arg(literal(tok.claims()), literal(t.caja), literal(t.l.n.id)));
    EXPECT_TRUE(segunda.esperaUnBloqueo());
    be().exec(QStringLiteral("commit"));
    // The loser of the race ends without an error, like any repeated posting.
    EXPECT_EQ(segunda.esperar(), QString());
    // 100 and not 200: the lines were added once.
    EXPECT_DOUBLE_EQ(t.l.balance(g), 100);
    EXPECT_EQ(t.l.movimientos(), 1);
}

// Groups and categories -----------------------------------------------------------------

TEST(ErpLibro, ElSaldoDeUnGrupoNoSeEscribeDirecto) {
    Libro l;
    const ComoToken t = l.n.token();
    const QString saldo = QStringLiteral("El saldo de un grupo solo cambia con movimientos y traspasos.");
    // The caller is the owner, so even the highest role in the business cannot set a balance by
    // hand.
    EXPECT_NE(mensaje([&] { t.exec(QStringLiteral("update grupos_negocio set balance = 1 where id_grupo = $1"), {l.g}); })
                  .indexOf(saldo), -1);
    EXPECT_NE(mensaje([&] {
                  t.exec(QStringLiteral("insert into grupos_negocio (id_negocio, nombre, balance) values ($1, 'N', 9)"), {l.n.id});
              }).indexOf(saldo), -1);
    // Sending the balance unchanged (500) along with a new name is allowed, so a form may save the
    // whole row. Only a different value is refused.
    t.exec(QStringLiteral("update grupos_negocio set nombre = 'Barra', balance = 500 where id_grupo = $1"), {l.g});
    // Clashes with the name given just above, so it has to come after the rename.
    EXPECT_NE(mensaje([&] {
                  t.exec(QStringLiteral("insert into grupos_negocio (id_negocio, nombre) values ($1, 'Barra')"), {l.n.id});
              }).size(), 0) << "names are unique in the business";
    EXPECT_DOUBLE_EQ(l.balance(l.g), 500);
}

TEST(ErpLibro, ArbolDeDosNivelesYBorradosRechazados) {
    Libro l;
    const ComoToken t = l.n.token();
    // Asks for es_sistema = true on purpose and reads back what was stored, to show that a user's
    // insert cannot set the flag.
    auto categoria = [&](const QString& nombre, const QString& tipo, const QVariant& padre = QVariant()) {
        return t.queryOne(QStringLiteral("insert into erp_categorias (id_negocio, nombre, tipo, id_categoria_padre, es_sistema) "
                                         "values ($1, $2, $3, $4, true) returning id_categoria_erp::text as id, es_sistema"),
                          {l.n.id, nombre, tipo, padre});
    };
    const QJsonObject luz = categoria(QStringLiteral("Luz"), QStringLiteral("gasto"));
    EXPECT_FALSE(luz.value("es_sistema").toBool()) << "the system flag is the functions' own";
    const QString padre = luz.value("id").toString();
    const QString hija = categoria(QStringLiteral("Recibo"), QStringLiteral("gasto"), padre).value("id").toString();
    const QString arbol = QStringLiteral("La categoría padre debe ser una categoría principal del mismo tipo.");
    // Recibo already has a parent, so a child of it would make a third level.
    EXPECT_NE(mensaje([&] { categoria(QStringLiteral("Nieta"), QStringLiteral("gasto"), hija); }).indexOf(arbol), -1);
    // The parent is a main category here, but of the other type.
    EXPECT_NE(mensaje([&] { categoria(QStringLiteral("Otra"), QStringLiteral("ingreso"), padre); }).indexOf(arbol), -1);
    const QString renta = categoria(QStringLiteral("Renta"), QStringLiteral("gasto")).value("id").toString();
    // Moving Luz under Renta would push its child Recibo down to a third level, so a category with
    // children may not get a parent.
    EXPECT_NE(mensaje([&] {
                  t.exec(QStringLiteral("update erp_categorias set id_categoria_padre = $1 where id_categoria_erp = $2"),
                         {renta, padre});
              }).indexOf(arbol), -1);
    EXPECT_NE(mensaje([&] { categoria(QStringLiteral("Recibo"), QStringLiteral("gasto"), padre); }).size(), 0)
        << "one name per parent";

    const QString usada = QStringLiteral("No se puede eliminar la categoría \"%1\": tiene movimientos o subcategorías.");
    auto borrar = [&](const QString& id) {
        t.exec(QStringLiteral("delete from erp_categorias where id_categoria_erp = $1"), {id});
    };
    // Refused because of its child Recibo; it has no movements.
    EXPECT_NE(mensaje([&] { borrar(padre); }).indexOf(usada.arg("Luz")), -1);
    // Gives Renta a movement, the other reason that blocks a deletion.
    l.registrar({{"tipo", "gasto"}, {"monto", 5}, {"id_categoria_erp", renta}});
    EXPECT_NE(mensaje([&] { borrar(renta); }).indexOf(usada.arg("Renta")), -1);
    const QJsonObject sistema = l.n.token().queryOne(QStringLiteral("select fn_erp_garantizar_categoria_ingreso($1) as r"),
                                                     {l.n.id}).value("r").toObject();
    // Set by the fixture, because a user's own write does not keep the flag. The category has no
    // movements or children, so the flag alone must stop the deletion.
    be().exec(QStringLiteral("update erp_categorias set es_sistema = true where id_categoria_erp = $1"),
              {sistema.value("id_categoria_erp").toString()});
    EXPECT_NE(mensaje([&] { borrar(sistema.value("id_categoria_erp").toString()); })
                  .indexOf("La categoría del sistema no puede eliminarse."), -1);
    // The child goes first; once it is gone its parent can be deleted too.
    borrar(hija);
    borrar(padre);
    // Renta and the system category remain, the two whose deletion was refused.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as c from erp_categorias where id_negocio = $1"),
                            {l.n.id}).value("c").toInt(), 2);
}

TEST(ErpLibro, LaCategoriaDeIngresoEsLaDeMayorOrdenOSeCrea) {
    Libro l;
    auto garantizar = [&] {
        return l.n.token().queryOne(QStringLiteral("select fn_erp_garantizar_categoria_ingreso($1) as r"), {l.n.id})
            .value("r").toObject();
    };
    // An inactive category with the name the function uses, and with the highest orden of all.
    be().exec(QStringLiteral("insert into erp_categorias (id_negocio, nombre, tipo, orden, activo) values "
                             "($1, 'Ventas de Caja (POS)', 'ingreso', 9, false)"), {l.n.id});
    const QJsonObject creada = garantizar();
    EXPECT_EQ(creada.value("nombre").toString(), "Ventas de Caja (POS)");
    // The inactive row has been switched on again, not doubled, as the count of 3 at the end
    // confirms.
    EXPECT_TRUE(creada.value("activo").toBool());
    be().exec(QStringLiteral("insert into erp_categorias (id_negocio, nombre, tipo, orden) values "
                             "($1, 'Cero', 'ingreso', 0), ($1, 'Cinco', 'ingreso', 5)"), {l.n.id});
    // Its orden was 9 and would win again, so it goes below the other two.
    be().exec(QStringLiteral("update erp_categorias set orden = -1 where id_categoria_erp = $1"),
              {creada.value("id_categoria_erp").toString()});
    // The active ones now have -1, 0 and 5, so the highest wins and nothing is created.
    EXPECT_EQ(garantizar().value("nombre").toString(), "Cinco");
    // The reactivated category, Cero and Cinco. A fourth row would mean that a call had inserted
    // one.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as c from erp_categorias where id_negocio = $1"),
                            {l.n.id}).value("c").toInt(), 3);
}

}  // namespace
