// The demo business loaded by the start script.
#include "sql_test_support.h"

#include <gtest/gtest.h>

using namespace sqltest;

namespace {
// Other suites write to this business too, so exact counts below either filter on the demo- ids or
// state a rule that holds for added staff as well.
const QString kDemo = QStringLiteral("d0000000-0000-4000-8000-000000000001");

// Binds the demo id as $1, so each statement must take that single parameter and name its count
// column c; a missing or non-numeric c would read as 0.
int contar(const QString& sql) {
    return BackendFixture::instance().queryOne(sql, {kDemo}).value("c").toInt();
}
}  // namespace

// Other suites add employees of their own to the demo business while this runs; the
// demo's own staff are the "demo-" ids.
TEST(Demo, NegocioCompletoParaProbarLaCaja) {
    // Both hashes must sit in the same row: a null column fails its like and drops the row from
    // the count. The prefixes are bcrypt with cost 6 and 12, so the offline hash takes 2^12 rounds
    // against 2^6.
    EXPECT_EQ(contar(QStringLiteral("select count(*)::int as c from interno.pines_empleado where id_negocio = $1 "
                                    "and id like 'demo-%' and pin_acceso like '$2a$06$%' and pin_acceso_offline like '$2a$12$%'")), 5);
    // There is no demo- filter here, so an employee added by another suite with a PIN in this
    // table would fail it too.
    EXPECT_EQ(contar(QStringLiteral("select count(*)::int as c from empleados_negocio where id_negocio = $1 "
                                    "and (pin_acceso is not null or pin_erp is not null)")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(distinct rol)::int as c from empleados_negocio where id_negocio = $1 "
                                    "and id like 'demo-%'")), 4);
    EXPECT_EQ(contar(QStringLiteral("select count(*)::int as c from profiles p join negocios n on n.id_profile = p.id "
                                    "where n.id = $1")), 1);
    // From here on the counts are lower bounds, so the demo can gain rows without breaking the
    // test.
    EXPECT_GE(contar(QStringLiteral("select count(*)::int as c from categorias where id_negocio = $1")), 2);
    EXPECT_GE(contar(QStringLiteral("select count(*)::int as c from producto_variantes v join productos p on p.id = v.id_producto "
                                    "where p.id_negocio = $1")), 2);
    EXPECT_GE(contar(QStringLiteral("select count(*)::int as c from productos where id_negocio = $1 and unidad_medida = 'kg'")), 1);
    EXPECT_GE(contar(QStringLiteral("select count(*)::int as c from opciones_modificadores o join grupos_modificadores g "
                                    "on g.id = o.id_grupo where g.id_negocio = $1")), 2);
    EXPECT_GE(contar(QStringLiteral("select count(*)::int as c from producto_grupos_modificadores l join productos p "
                                    "on p.id = l.id_producto where p.id_negocio = $1 and l.id_variante_condicion is not null")), 1);
    EXPECT_GE(contar(QStringLiteral("select count(*)::int as c from areas_mesas where id_negocio = $1")), 1);
    EXPECT_GE(contar(QStringLiteral("select count(*)::int as c from mesas where id_negocio = $1")), 2);
    // A missing row would read as false as well, but the profile join above has already required
    // the business to exist.
    EXPECT_FALSE(BackendFixture::instance()
                     .queryOne(QStringLiteral("select bloqueado from negocios where id = $1"), {kDemo})
                     .value("bloqueado").toBool());
}
