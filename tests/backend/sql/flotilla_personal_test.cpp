// A fleet's counter operators and the cash its couriers hand over.
#include "sql_test_support.h"

#include <gtest/gtest.h>

using namespace sqltest;

namespace {

// Pairs a fleet with the profile that administers it. A test can act as one fleet's manager
// against another fleet's courier just by choosing whose token it uses.
struct Flotilla {
    QString gerente;
    QString id;
    ComoToken token() const { return ComoToken(gerente, QString()); }
};

// Both rows go in through the fixture, not a manager's token. Fresh ids let one test hold two
// independent fleets.
Flotilla crearFlotilla() {
    auto& be = BackendFixture::instance();
    Flotilla f{QStringLiteral("u-") + BackendFixture::newUuid(), {}};
    be.exec(QStringLiteral("insert into profiles (id, rol) values ($1, 'fleet_manager')"), {f.gerente});
    f.id = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into flotillas (id, nombre, id_administrador) values ($1, 'Motos', $2)"), {f.id, f.gerente});
    return f;
}

// deuda becomes the courier's opening balance, so each test knows the exact figure a hand-over
// starts from.
QString crearRepartidor(const Flotilla& f, double deuda) {
    auto& be = BackendFixture::instance();
    const QString id = QStringLiteral("r-") + BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into profiles (id, display_name, rol) values ($1, 'Rafa', 'repartidor')"), {id});
    be.exec(QStringLiteral("insert into repartidores (id, id_flotilla, estado_aprobacion, deuda_plataforma) "
                           "values ($1, $2, 'aprobado', $3)"), {id, f.id, deuda});
    return id;
}

// The casts fix the parameter types, and leaving out operacion sends a null id. A refusal surfaces
// as a BackendError, which the tests collect through errorDe.
QJsonObject liquidar(const ComoToken& t, const QString& repartidor, const QVariant& monto, const QVariant& operacion = {}) {
    return t.queryOne(QStringLiteral("select fn_liquidar_deuda_repartidor_flotilla($1, $2::numeric, $3::uuid) as r"),
                      {repartidor, monto, operacion}).value("r").toObject();
}

double deuda(const QString& repartidor) {
    return BackendFixture::instance()
        .queryOne(QStringLiteral("select deuda_plataforma::float8 as d from repartidores where id = $1"), {repartidor})
        .value("d").toDouble();
}

// Counts the hand-overs booked for a courier under any operation id, so a duplicate shows even
// when the balance looks right.
int cortes(const QString& repartidor) {
    return BackendFixture::instance()
        .queryOne(QStringLiteral("select count(*)::int as n from cortes_repartidor where id_repartidor = $1"), {repartidor})
        .value("n").toInt();
}

}  // namespace

TEST(FlotillaPersonal, UnCortePorOperacion) {
    const Flotilla f = crearFlotilla();
    const QString rafa = crearRepartidor(f, 150);
    const QString operacion = BackendFixture::newUuid();
    const QJsonObject r = liquidar(f.token(), rafa, 150, operacion);
    EXPECT_DOUBLE_EQ(r.value("deuda_restante").toDouble(), 0);
    EXPECT_DOUBLE_EQ(deuda(rafa), 0);
    // A double tap or a retry with the same id books nothing more.
    EXPECT_EQ(liquidar(f.token(), rafa, 150, operacion), r);
    // Booking the repeat would have taken another 150 off and left -150.
    EXPECT_DOUBLE_EQ(deuda(rafa), 0);
    EXPECT_EQ(cortes(rafa), 1);
    // The row keeps the debt as it stood before the payment, here 150, along with the amount and
    // the manager who took it.
    const QJsonObject fila = BackendFixture::instance().queryOne(
        QStringLiteral("select monto::float8 as m, deuda_anterior::float8 as a, id_usuario from cortes_repartidor where id_repartidor = $1"),
        {rafa});
    EXPECT_DOUBLE_EQ(fila.value("m").toDouble(), 150);
    EXPECT_DOUBLE_EQ(fila.value("a").toDouble(), 150);
    EXPECT_EQ(fila.value("id_usuario").toString(), f.gerente);
    // The manager reads the history; a new id books a new hand-over.
    EXPECT_EQ(f.token().query(QStringLiteral("select id from cortes_repartidor where id_repartidor = $1"), {rafa}).size(), 1);
    // With no operation id this counts as a new hand-over. The debt was 0, so 20.5 more leaves
    // -20.5: an overpayment stays as a balance in the courier's favour and isn't cut off at zero.
    liquidar(f.token(), rafa, 20.5);
    EXPECT_DOUBLE_EQ(deuda(rafa), -20.5);
}

TEST(FlotillaPersonal, SoloElGerenteYMontosPositivos) {
    const Flotilla f = crearFlotilla();
    const Flotilla otra = crearFlotilla();
    const QString rafa = crearRepartidor(f, 150);
    // The courier exists, yet another fleet's manager gets the same "no existe" wording as for an
    // unknown id.
    const BackendError ajeno = errorDe([&] { liquidar(otra.token(), rafa, 150); });
    EXPECT_TRUE(QString::fromStdString(ajeno.what()).contains(QStringLiteral("Repartidor ") + rafa + QStringLiteral(" no existe")))
        << ajeno.what();
    // Zero is the boundary: it is refused just like a negative amount.
    for (const QVariant& monto : {QVariant(0), QVariant(-5)}) {
        const BackendError e = errorDe([&] { liquidar(f.token(), rafa, monto); });
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("El monto debe ser mayor a 0."))) << e.what();
    }
    // An operation id of another fleet answers nothing of it.
    const QString rafaOtra = crearRepartidor(otra, 80);
    const QString operacion = BackendFixture::newUuid();
    // The id must first be booked by the other fleet, so that the next call meets one already in
    // use.
    liquidar(otra.token(), rafaOtra, 80, operacion);
    EXPECT_EQ(errorDe([&] { liquidar(f.token(), rafa, 150, operacion); }).code, "P0001");
    // Four refused calls have run against this courier by now, and none may have touched the
    // balance or left a row.
    EXPECT_DOUBLE_EQ(deuda(rafa), 150);
    EXPECT_EQ(cortes(rafa), 0);
}

TEST(FlotillaPersonal, OperadorNuevoSinPinLegible) {
    const Flotilla f = crearFlotilla();
    const ComoToken t = f.token();
    // Only id is returned, because Postgres also demands read permission on the columns that
    // RETURNING names.
    const QString op = t.queryOne(QStringLiteral("insert into operadores_flotilla (id_flotilla, nombre, pin_acceso, token_qr, activo) "
                                                 "values ($1, 'Beto', '445566', 'op_x', true) returning id"), {f.id})
                           .value("id").toString();
    // The PIN can still be checked through the function, which answers with the matching
    // operator's id.
    EXPECT_EQ(t.queryOne(QStringLiteral("select fn_verificar_pin_flotilla($1, '445566') as r"), {f.id})
                  .value("r").toObject().value("id").toString(), op);
    // The columns are named one by one; a select * would also ask for the two refused below. 42501
    // is Postgres's insufficient privilege code.
    EXPECT_EQ(t.query(QStringLiteral("select id, nombre, activo from operadores_flotilla where id = $1"), {op}).size(), 1);
    EXPECT_EQ(errorDe([&] { t.query(QStringLiteral("select pin_acceso from operadores_flotilla where id = $1"), {op}); }).code,
              "42501");
    EXPECT_EQ(errorDe([&] { t.query(QStringLiteral("select token_qr from operadores_flotilla where id = $1"), {op}); }).code,
              "42501");
    EXPECT_EQ(errorDe([&] { t.query(QStringLiteral("select pin_acceso from flotillas where id = $1"), {f.id}); }).code, "42501");
    // The fleet was created without a PIN of its own, and the operator's PIN added above must not
    // turn this flag on.
    EXPECT_FALSE(t.queryOne(QStringLiteral("select tiene_pin from flotillas where id = $1"), {f.id}).value("tiene_pin").toBool());
}
