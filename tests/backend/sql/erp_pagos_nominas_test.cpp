// Settling recurring payments and payrolls: one transaction each, balances moved under a
// lock, a repeated key answered once, stale screens refused, administrators only.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace sqltest;

namespace {

using testing_support::be;

// These texts are compared whole, after mensaje has stripped the server's decoration, so any
// change of wording in the database has to be repeated here.
const char* kSoloAdmin = "Solo los administradores pueden liquidar pagos y nóminas.";
// The answer when the due date sent is not the template's current one, whether another device has
// already moved it on or the date was wrong from the start.
const char* kOtroDispositivo = "Este pago ya se registró en otro dispositivo. Actualiza la lista.";
const char* kDeudaCambio = "La deuda del colaborador cambió; vuelve a calcular la nómina.";

QString json(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
// The back end's message, without the "ERROR:" prefix and the detail lines.
QString mensaje(const std::function<void()>& f) {
    // Keeps the first line, then drops the six characters of "ERROR:" and the spaces after it.
    // What is left can be compared for equality, so the expected messages must fit on one line.
    QString m = QString::fromStdString(errorDe(f).what()).section(QLatin1Char('\n'), 0, 0);
    if (m.startsWith(QLatin1String("ERROR:"))) m = m.mid(6).trimmed();
    return m;
}

// A business with one group holding 10,000, plus calls made with the owner's token unless another
// is given. The order of the fields matters: grupo is created with n.id, and members are
// initialised in the order they are declared.
struct Consola {
    NegocioPrueba n = crearNegocio();
    QString grupo = crearGrupo(QStringLiteral("Restaurante"), 10000);

    QString crearGrupo(const QString& nombre, double balance) const {
        const QString id = BackendFixture::newUuid();
        be().exec(QStringLiteral("insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1, $2, $3, $4)"),
                  {id, n.id, nombre, balance});
        return id;
    }
    double balance(const QString& id) const {
        return be().queryOne(QStringLiteral("select balance::float8 as b from grupos_negocio where id_grupo = $1"), {id})
            .value("b").toDouble();
    }
    // A table name cannot be a bound parameter, so it is put into the text; the callers pass fixed
    // names. The business stays bound as $1.
    int cuenta(const QString& tabla) const {
        return be().queryOne(QStringLiteral("select count(*)::int as c from %1 where id_negocio = $1").arg(tabla), {n.id})
            .value("c").toInt();
    }
    // Templates get an estimate of 1200 and the business's own group. The tests pass amount and
    // group again when settling, so what is paid can differ from what is stored here.
    QString plantilla(const QString& frecuencia, int dia, const QString& proxima, const QString& tipo = "gasto") const {
        return n.token()
            .queryOne(QStringLiteral("insert into erp_pagos_habituales (id_negocio, nombre, tipo, monto_estimado, "
                                     "frecuencia, dia_pago, proxima_fecha, id_grupo) values ($1, 'Renta Local', $2, "
                                     "1200, $3, $4, $5::date, $6) returning id_pago_habitual::text as id"),
                      {n.id, tipo, frecuencia, dia, proxima, grupo})
            .value("id").toString();
    }
    // fecha is the due date the caller's screen shows, not the day of payment, which is fixed in
    // the query. The database compares it with the template's next date to detect a stale screen.
    // operacion is the key that makes a retry harmless; left null, the due date is the guard
    // against paying twice.
    QJsonObject liquidar(const QString& id, const QString& fecha, const QVariant& monto, const QVariant& grupoPago,
                         const QVariant& operacion = QVariant(), const QString& nota = QString(),
                         const ComoToken* como = nullptr) const {
        const ComoToken t = como ? *como : n.token();
        return t.queryOne(QStringLiteral("select fn_erp_liquidar_pago_habitual($1, $2::date, $3, "
                                         "'2028-01-31T10:00:00'::timestamp, 'transferencia', $4, null, $5, $6) as r"),
                          {id, fecha, monto, grupoPago, nota.isNull() ? QVariant() : QVariant(nota), operacion})
            .value("r").toObject();
    }
    QString proxima(const QString& id) const {
        return be().queryOne(QStringLiteral("select proxima_fecha::text as f from erp_pagos_habituales "
                                            "where id_pago_habitual = $1"), {id}).value("f").toString();
    }
};

// A recurring-payment write fails inside the settlement when it reaches the given table. Each
// fault has its own trigger name: tests running side by side fault the same tables.
struct Falla {
    QString tabla;
    // The name goes into the SQL without quotes, where a hyphen would end the identifier, so the
    // dashes of the uuid are removed.
    QString nombre = QStringLiteral("falla_") + BackendFixture::newUuid().remove(QLatin1Char('-'));
    Falla(const QString& t, const QString& idNegocio, const QString& evento = QStringLiteral("insert")) : tabla(t) {
        be().exec(QStringLiteral("create or replace function pg_temp.falla() returns trigger language plpgsql as "
                                 "$$ begin raise exception 'falla simulada'; end $$"));
        // The trigger fires after the row is written, so the raised error has real work to undo.
        // Its condition limits it to one business, because the table is shared with other tests.
        be().exec(QStringLiteral("create trigger %4 after %1 on %2 for each row when (new.id_negocio = '%3') "
                                 "execute function pg_temp.falla()").arg(evento, tabla, idNegocio, nombre));
    }
    // Dropping it in the destructor ties the fault to a scope: the trigger goes away even when a
    // check fails, and the next settlement of the same business runs normally.
    ~Falla() { be().exec(QStringLiteral("drop trigger %1 on %2").arg(nombre, tabla)); }
};

// Monthly and bimonthly steps take the day from the template and cut it to the month's length, so
// 31 January gives 29 February and that gives 31 March again instead of sticking at 29. A yearly
// step ignores the day argument, and 29 February becomes 1 March in a common year. Weekly adds 7
// days and quincenal 15: 20 February 2028 plus 15 is 6 March, as that February has 29 days.
TEST(ErpPagosNominas, SiguienteFecha) {
    struct Caso {
        const char *fecha, *frecuencia;
        int dia;
        const char* esperada;
    } casos[] = {
        {"2028-01-31", "mensual", 31, "2028-02-29"},   {"2027-01-31", "mensual", 31, "2027-02-28"},
        {"2028-02-29", "mensual", 31, "2028-03-31"},   {"2028-03-31", "mensual", 31, "2028-04-30"},
        {"2027-05-25", "mensual", 10, "2027-06-10"},   {"2027-12-15", "bimestral", 15, "2028-02-15"},
        {"2027-11-30", "bimestral", 31, "2028-01-31"}, {"2027-12-31", "bimestral", 31, "2028-02-29"},
        {"2028-02-29", "anual", 29, "2029-03-01"},     {"2027-06-15", "anual", 1, "2028-06-15"},
        {"2027-12-28", "semanal", 5, "2028-01-04"},    {"2028-02-20", "quincenal", 1, "2028-03-06"},
        {"2028-02-20", "trimestral", 1, "2028-03-21"},
    };
    for (const Caso& c : casos) {
        const QString r = be().queryOne(QStringLiteral("select interno.erp_siguiente_fecha($1::date, $2, $3)::text as f"),
                                        {c.fecha, c.frecuencia, c.dia}).value("f").toString();
        EXPECT_EQ(r, c.esperada) << c.fecha << " " << c.frecuencia;
    }
}

// Follows one template through two months and an income template through two weeks. The group's
// balance runs 10,000, 8,800, 7,600 and 8,100, and the last payment leaves it alone.
TEST(ErpPagosNominas, LiquidarAsientaMueveSaldoYAvanzaUnPeriodo) {
    Consola c;
    const QString id = c.plantilla("mensual", 31, "2028-01-31");
    const QJsonObject r = c.liquidar(id, "2028-01-31", 1200, c.grupo, QVariant(), "folio 123");
    EXPECT_EQ(r.value("proxima_fecha").toString(), "2028-02-29");
    EXPECT_DOUBLE_EQ(r.value("ultimo_monto_pagado").toDouble(), 1200);
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), 8800);
    // No order or limit is needed, since a single movement exists for this business at this point.
    const QJsonObject m = be().queryOne(
        QStringLiteral("select descripcion, tipo_asignacion, etiquetas, id_grupo::text as g, monto::float8 as monto "
                       "from erp_transacciones where id_negocio = $1"), {c.n.id});
    EXPECT_EQ(m.value("descripcion").toString(), "Pago Habitual: Renta Local (folio 123)");
    EXPECT_EQ(m.value("tipo_asignacion").toString(), "especifico");
    // The tags are a fixed word, the template's frequency and its type, in that order; the array
    // comparison is sensitive to the order.
    EXPECT_EQ(m.value("etiquetas").toArray(), (QJsonArray{"pago_habitual", "mensual", "gasto"}));
    EXPECT_EQ(m.value("g").toString(), c.grupo);

    // The due date is now the shortened 29 February, and the next one goes back to the 31st,
    // because the template keeps the day it was created with.
    c.liquidar(id, "2028-02-29", 1200, c.grupo);
    EXPECT_EQ(c.proxima(id), "2028-03-31");
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), 7600);

    // The screen of another device still shows 29 Feb.
    EXPECT_EQ(mensaje([&] { c.liquidar(id, "2028-02-29", 1200, c.grupo); }), kOtroDispositivo);
    // Two movements for two accepted payments: the refused one left none.
    EXPECT_EQ(c.cuenta("erp_transacciones"), 2);

    // An income template raises the group; without a group nothing moves.
    const QString ingreso = c.plantilla("semanal", 1, "2028-01-05", "ingreso");
    c.liquidar(ingreso, "2028-01-05", 500, c.grupo);
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), 8100);
    // The template still has its group, but the call passes none, and the call decides. The
    // movement is stored as 'matriz' with a null group, the date advances by a week and the
    // balance stays at 8,100.
    const QJsonObject sinGrupo = c.liquidar(ingreso, "2028-01-12", 500, QVariant());
    EXPECT_EQ(sinGrupo.value("proxima_fecha").toString(), "2028-01-19");
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), 8100);
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as c from erp_transacciones where id_negocio = $1 "
                                           "and tipo_asignacion = 'matriz' and id_grupo is null"), {c.n.id})
                  .value("c").toInt(), 1);
}

// Each refusal is matched against its full message, then the movements, the due date and both
// businesses' balances are compared with their starting values. The shared template is safe to
// reuse across cases because a refused call must not advance it.
TEST(ErpPagosNominas, RechazosDelPagoNoEscribenNada) {
    Consola c;
    const QString id = c.plantilla("mensual", 31, "2028-01-31");
    const Consola otra;
    const QString cajero = crearEmpleado(c.n, "cajero", QVariant(), "Caja");
    // The cashier belongs to this business, so the refusal is about the role and not about
    // membership.
    const ComoToken comoCajero(cajero, c.n.id);
    struct Caso {
        const char* nombre;
        std::function<void()> f;
        QString esperado;
    } casos[] = {
        {"monto 0", [&] { c.liquidar(id, "2028-01-31", 0, c.grupo); }, "El monto debe ser mayor a 0."},
        {"monto negativo", [&] { c.liquidar(id, "2028-01-31", -5, c.grupo); }, "El monto debe ser mayor a 0."},
        {"grupo ajeno", [&] { c.liquidar(id, "2028-01-31", 100, otra.grupo); },
         QStringLiteral("El grupo %1 no pertenece a este negocio").arg(otra.grupo)},
        {"fecha vieja", [&] { c.liquidar(id, "2027-12-31", 100, c.grupo); }, kOtroDispositivo},
        {"cajero", [&] { c.liquidar(id, "2028-01-31", 100, c.grupo, QVariant(), QString(), &comoCajero); }, kSoloAdmin},
    };
    for (const Caso& k : casos) EXPECT_EQ(mensaje(k.f), k.esperado) << k.nombre;
    EXPECT_EQ(c.cuenta("erp_transacciones"), 0);
    EXPECT_EQ(c.proxima(id), "2028-01-31");
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), 10000);
    EXPECT_DOUBLE_EQ(otra.balance(otra.grupo), 10000);
}

// Breaks the settlement at each of its two writes and then settles for real, twice. All the
// attempts share one key, which shows that a rolled back attempt does not use the key up.
TEST(ErpPagosNominas, UnaFallaOUnaRepeticionDelPagoDejanUnSoloAsiento) {
    Consola c;
    const QString id = c.plantilla("mensual", 31, "2028-01-31");
    const QString op = BackendFixture::newUuid();
    for (const char* tabla : {"erp_transacciones", "erp_pagos_habituales"}) {
        // The template row already exists and is updated to advance its date, while the movement
        // is a new row, so the fault has to listen for a different event on each table. It is
        // dropped at the end of each pass.
        Falla falla(tabla, c.n.id, tabla == QLatin1String("erp_pagos_habituales") ? "update" : "insert");
        EXPECT_NE(mensaje([&] { c.liquidar(id, "2028-01-31", 1200, c.grupo, op); }).indexOf("falla simulada"), -1)
            << tabla;
        EXPECT_EQ(c.cuenta("erp_transacciones"), 0) << tabla;
        EXPECT_DOUBLE_EQ(c.balance(c.grupo), 10000) << tabla;
        EXPECT_EQ(c.proxima(id), "2028-01-31") << tabla;
    }
    const QJsonObject a = c.liquidar(id, "2028-01-31", 1200, c.grupo, op);
    // By now the due date has moved to 29 February, so this call also carries a stale date. It
    // must still return the first reply, which means the key is looked up before the date is
    // compared. The balance of 8,800 instead of 7,600 confirms a single charge.
    const QJsonObject b = c.liquidar(id, "2028-01-31", 1200, c.grupo, op);
    EXPECT_EQ(a, b);
    EXPECT_EQ(c.cuenta("erp_transacciones"), 1);
    EXPECT_DOUBLE_EQ(c.balance(c.grupo), 8800);
}

// Ana: base 3,000, cap 30 %, tips 450 owed, a 2,000 loan.
struct Nomina {
    // Has to be declared before ana, whose initialiser needs the business in c.n.
    Consola c;
    QString ana = crearEmpleado(c.n, "mesero", QVariant(), "Ana");

    // The debts are created as ordinary rows: a paid sale of 100 with a 450 tip credited to Ana,
    // and a loan charge of 2,000. Payroll has to find both by itself.
    Nomina() {
        be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta, propina, id_usuario) "
                                 "values ($1, $2, 100, 550, 'Pagada', 450, $3)"), {BackendFixture::newUuid(), c.n.id, ana});
        be().exec(QStringLiteral("insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto) "
                                 "values ($1, $2, 'cargo', 'prestamo', 2000)"), {c.n.id, ana});
    }
    // Builds a row whose totals agree for any arguments. By default the gross is 3000 + 450 + 50 =
    // 3500, the deduction 1050 is 30 % of it, and the net is 2450. A test that replaces one key
    // afterwards has to adjust the totals as well, unless the mismatch is the point.
    QJsonObject fila(double propinas = 450, double bono = 50, double deduccion = 1050) const {
        const double bruto = 3000 + propinas + bono;
        return {{"id_empleado", ana}, {"id_grupo", c.grupo}, {"fecha_inicio", "2028-03-01"},
                {"fecha_fin", "2028-03-15"}, {"sueldo_base", 3000}, {"propinas", propinas},
                {"percepciones_extra", bono}, {"total_percepciones", bruto}, {"deduccion_prestamos", deduccion},
                {"deducciones_extra", 0}, {"total_deducciones", deduccion}, {"sueldo_neto", bruto - deduccion},
                {"metodo_pago", "efectivo"}};
    }
    // The third argument repeats the row's own loan deduction, so the two cannot disagree in these
    // tests.
    QJsonObject liquidar(const QJsonObject& f, const QVariant& operacion = QVariant(),
                         const ComoToken* como = nullptr) const {
        const ComoToken t = como ? *como : c.n.token();
        return t.queryOne(QStringLiteral("select fn_erp_liquidar_nomina($1, $2::jsonb, $3, $4) as r"),
                          {c.n.id, json(f), f.value("deduccion_prestamos").toDouble(), operacion})
            .value("r").toObject();
    }
    // Falls back to 0 when the function returns no row, so an employee with nothing owed reads the
    // same whether she is listed with zero or not listed.
    double propinasPendientes() const {
        return c.n.token().queryOne(QStringLiteral("select coalesce(max(deuda_pendiente), 0)::float8 as d "
                                                   "from fn_obtener_deuda_propinas($1, $2)"), {c.n.id, ana})
            .value("d").toDouble();
    }
};

// One payroll touches four places, and the test follows the links between them: the group pays the
// net, a movement records it, a credit row lowers the loan, and the tips stop being owed.
TEST(ErpPagosNominas, NominaAsientaNetoDeduccionYPropinasPagadas) {
    Nomina k;
    EXPECT_DOUBLE_EQ(k.propinasPendientes(), 450);
    const QJsonObject r = k.liquidar(k.fila());
    EXPECT_DOUBLE_EQ(r.value("sueldo_neto").toDouble(), 2450);
    // 2000 - 1050 = 950 of the loan is left, which the second payroll below withholds exactly.
    EXPECT_DOUBLE_EQ(r.value("saldo_restante").toDouble(), 950);
    // The reply nests the employee's and the group's names under their table names, so a caller
    // can show the new payroll without another query.
    EXPECT_EQ(r.value("profiles").toObject().value("display_name").toString(), "Ana");
    EXPECT_EQ(r.value("grupos_negocio").toObject().value("nombre").toString(), "Restaurante");
    // The group falls by the net, 10,000 - 2,450 = 7,550. The 1,050 withheld never leaves it,
    // because it repays the loan.
    EXPECT_DOUBLE_EQ(k.c.balance(k.c.grupo), 7550);
    EXPECT_DOUBLE_EQ(k.propinasPendientes(), 0);

    // The inner join means that a movement without a category would return no row and fail the
    // checks below.
    const QJsonObject gasto = be().queryOne(
        QStringLiteral("select t.id_transaccion::text as id, t.descripcion, t.monto::float8 as monto, c.nombre as cat, "
                       "t.etiquetas from erp_transacciones t join erp_categorias c using (id_categoria_erp) "
                       "where t.id_negocio = $1"), {k.c.n.id});
    EXPECT_EQ(gasto.value("descripcion").toString(), "Pago de Nómina: Ana (1/3 al 15/3)");
    EXPECT_DOUBLE_EQ(gasto.value("monto").toDouble(), 2450);
    EXPECT_EQ(gasto.value("cat").toString(), "Nómina");
    EXPECT_EQ(r.value("id_transaccion").toString(), gasto.value("id").toString());
    const QJsonObject abono = be().queryOne(
        QStringLiteral("select monto::float8 as monto, concepto, id_transaccion::text as mov, id_nomina::text as nom "
                       "from creditos_empleados where id_negocio = $1 and subtipo = 'deduccion_nomina'"), {k.c.n.id});
    EXPECT_DOUBLE_EQ(abono.value("monto").toDouble(), 1050);
    EXPECT_EQ(abono.value("concepto").toString(), "Deducción de nómina (1/3 al 15/3)");
    // The credit row points to both the movement and the payroll, so the deduction can be traced
    // back from either one.
    EXPECT_EQ(abono.value("mov").toString(), gasto.value("id").toString());
    EXPECT_EQ(abono.value("nom").toString(), r.value("id_nomina").toString());

    // The next period's payroll finds the category; tips already paid cannot be paid again.
    auto siguiente = [](QJsonObject f) {
        f.insert("fecha_inicio", "2028-03-16");
        f.insert("fecha_fin", "2028-03-31");
        return f;
    };
    // The totals of this row agree, 3450 with nothing withheld, so the refusal is about the tips:
    // 450 is claimed when 0 is pending.
    EXPECT_NE(mensaje([&] { k.liquidar(siguiente(k.fila(450, 0, 0))); }).indexOf("propinas pendientes"), -1);
    // Gross 3000 less the remaining 950 gives a net of 2050, hence the final balance of 5,500.
    k.liquidar(siguiente(k.fila(0, 0, 950)));
    EXPECT_EQ(k.c.cuenta("erp_categorias"), 1);
    EXPECT_DOUBLE_EQ(k.c.balance(k.c.grupo), 7550 - 2050);
}

// The first four cases fail on the row or the caller. The last one sends a row that was correct
// when it was calculated and is refused because the debt has changed since.
TEST(ErpPagosNominas, NominaRechazaDeudaCambiadaYTotalesQueNoCuadran) {
    Nomina k;
    QJsonObject descuadrada = k.fila();
    // The parts still add up to 2450, so 2500 contradicts them by 50.
    descuadrada.insert("sueldo_neto", 2500);
    QJsonObject ajeno = k.fila();
    // The temporary console creates a second business, and its group's id is all that is used of
    // it.
    ajeno.insert("id_grupo", Consola().grupo);
    // More withheld than the gross: totals square but the deduction is above it.
    QJsonObject sobreBruto = k.fila(0, 0, 2000);
    // Raises the debt to 7,000, well above the 2,000 to be withheld, so the debt check cannot be
    // what refuses the row; the net of -1,000 is.
    be().exec(QStringLiteral("insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto) "
                             "values ($1, $2, 'cargo', 'consumo', 5000)"), {k.c.n.id, k.ana});
    sobreBruto.insert("sueldo_base", 1000);
    sobreBruto.insert("total_percepciones", 1000);
    sobreBruto.insert("sueldo_neto", -1000);
    const QString cajero = crearEmpleado(k.c.n, "cajero", QVariant(), "Caja");
    const ComoToken comoCajero(cajero, k.c.n.id);
    struct Caso {
        const char* nombre;
        std::function<void()> f;
        QString esperado;
    } casos[] = {
        {"totales", [&] { k.liquidar(descuadrada); }, "Los totales de la nómina no cuadran."},
        {"grupo ajeno", [&] { k.liquidar(ajeno); },
         QStringLiteral("El grupo %1 no pertenece a este negocio").arg(ajeno.value("id_grupo").toString())},
        {"neto negativo", [&] { k.liquidar(sobreBruto); }, "Los totales de la nómina no cuadran."},
        {"cajero", [&] { k.liquidar(k.fila(), QVariant(), &comoCajero); }, kSoloAdmin},
    };
    for (const Caso& x : casos) EXPECT_EQ(mensaje(x.f), x.esperado) << x.nombre;
    // Another device paid part of the debt after the proposal was made.
    be().exec(QStringLiteral("delete from creditos_empleados where id_negocio = $1 and subtipo = 'consumo'"), {k.c.n.id});
    // With the consumption charge gone, the debt is 2000 - 1500 = 500. The default row withholds
    // 1050, more than is now owed.
    be().exec(QStringLiteral("insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto) "
                             "values ($1, $2, 'abono', 'abono_ventanilla', 1500)"), {k.c.n.id, k.ana});
    EXPECT_EQ(mensaje([&] { k.liquidar(k.fila()); }), kDeudaCambio);
    EXPECT_EQ(k.c.cuenta("erp_nominas"), 0);
    EXPECT_EQ(k.c.cuenta("erp_transacciones"), 0);
    EXPECT_DOUBLE_EQ(k.c.balance(k.c.grupo), 10000);
}

// The fault is placed at each of the three inserts in turn, including the last table touched by
// the deduction. Whatever was written before it has to disappear, and the same key must then work.
TEST(ErpPagosNominas, UnaFallaOUnaRepeticionDeLaNominaDejanUnaSola) {
    Nomina k;
    const QString op = BackendFixture::newUuid();
    for (const char* tabla : {"erp_transacciones", "erp_nominas", "creditos_empleados"}) {
        Falla falla(tabla, k.c.n.id);
        EXPECT_NE(mensaje([&] { k.liquidar(k.fila(), op); }).indexOf("falla simulada"), -1) << tabla;
        EXPECT_EQ(k.c.cuenta("erp_nominas"), 0) << tabla;
        EXPECT_EQ(k.c.cuenta("erp_transacciones"), 0) << tabla;
        // The payroll category is created during the settlement, so it has to be rolled back with
        // the rest.
        EXPECT_EQ(k.c.cuenta("erp_categorias"), 0) << tabla;
        EXPECT_DOUBLE_EQ(k.c.balance(k.c.grupo), 10000) << tabla;
    }
    // The two calls are identical, so the order in which the macro evaluates them does not matter:
    // one settles and the other returns the stored reply.
    EXPECT_EQ(k.liquidar(k.fila(), op), k.liquidar(k.fila(), op));
    EXPECT_EQ(k.c.cuenta("erp_nominas"), 1);
    // Two rows: the loan from the constructor and one deduction. A repeated payroll would have
    // made three.
    EXPECT_EQ(k.c.cuenta("creditos_empleados"), 2);
    EXPECT_DOUBLE_EQ(k.c.balance(k.c.grupo), 7550);
}

// The settled payroll, the template and the salary put at least one row in each table checked
// below. Without them the cashier's count of 0 would prove nothing.
TEST(ErpPagosNominas, SoloAdministradoresVenPagosNominasYSalarios) {
    Nomina k;
    k.liquidar(k.fila());
    k.c.plantilla("mensual", 1, "2028-01-01");
    k.c.n.token().exec(QStringLiteral("insert into empleados_salarios (id_empleado, id_negocio, sueldo_base, "
                                      "periodo_pago, tope_retencion, id_grupo) values ($1, $2, 3000, 'quincenal', 30, $3)"),
                       {k.ana, k.c.n.id, k.c.grupo});
    const QString cajero = crearEmpleado(k.c.n, "cajero", QVariant(), "Caja");
    const ComoToken comoCajero(cajero, k.c.n.id);
    for (const char* tabla : {"erp_pagos_habituales", "erp_nominas", "empleados_salarios", "creditos_empleados"}) {
        // The query has no business filter on purpose, so what each token counts is decided by the
        // table's row policies alone.
        const QString sql = QStringLiteral("select count(*)::int as c from %1").arg(tabla);
        EXPECT_GT(k.c.n.token().queryOne(sql).value("c").toInt(), 0) << tabla;
        EXPECT_EQ(comoCajero.queryOne(sql).value("c").toInt(), 0) << tabla;
    }
    // The cashier tries to insert a salary for himself, in his own business. It is PostgreSQL's
    // own row policy error that answers, not a message of the application.
    EXPECT_NE(mensaje([&] {
                  comoCajero.exec(QStringLiteral("insert into empleados_salarios (id_empleado, id_negocio) values ($1, $2)"),
                                  {cajero, k.c.n.id});
              }).indexOf("row-level security"), -1);
    // The employee row itself carries no pay any more.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as c from information_schema.columns where "
                                           "table_name = 'empleados_negocio' and column_name = 'sueldo_base'"))
                  .value("c").toInt(), 0);
}

}  // namespace
