// PINs: stored as bcrypt hashes out of clients' reach, unique per business, verified
// with an attempt limit; devices get only a slow hash for offline PIN entry.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <crypt.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>

#include <cstring>

using namespace sqltest;

namespace {

// The server's verification hash (never handed to a client).
QString pinGuardado(const QString& idEmpleado, const char* columna = "pin_acceso") {
    // A column name cannot be a bound parameter, so it is put into the text, while the id stays
    // bound. Pass only fixed column names here. A null column comes back as an empty string.
    return BackendFixture::instance()
        .queryOne(QStringLiteral("select %1 as p from interno.pines_empleado where id = $1").arg(QString::fromLatin1(columna)),
                  {idEmpleado})
        .value("p").toString();
}

// What a device of the business receives for offline PIN entry.
QString hashOffline(const NegocioPrueba& n, const QString& idEmpleado) {
    // The function takes the business and can return several employees, so the row is picked by
    // id. An employee without a PIN gives an empty string, which the test of the cleared PIN
    // relies on.
    return n.token()
        .queryOne(QStringLiteral("select pin_hash_offline from fn_obtener_hashes_pin_offline($1) where id = $2"),
                  {n.id, idEmpleado})
        .value("pin_hash_offline").toString();
}

// What the device does offline with a cached hash.
bool verificaEnDispositivo(const QString& pin, const QString& hash) {
    struct crypt_data datos;
    // crypt_r needs its work area zeroed before the first use. As it is local, calls share no
    // state.
    std::memset(&datos, 0, sizeof datos);
    // Kept in a variable because crypt_r reads from it and the comparison needs it afterwards.
    const QByteArray h = hash.toLatin1();
    // The stored hash serves as the setting: bcrypt takes cost and salt from its beginning, so the
    // same PIN gives the same string again. r points into datos and is valid only as long as that
    // is.
    const char* r = crypt_r(pin.toLatin1().constData(), h.constData(), &datos);
    // crypt_r can return null on failure, so r is tested before it is compared.
    return r && h == r;
}

// A PIN that matches nobody gives an empty object and not an error; a locked check or a foreign
// token throws. Without a token the call is made with the business's own.
QJsonObject verificar(const NegocioPrueba& n, const QString& pin, const ComoToken* token = nullptr) {
    const ComoToken t = token ? *token : n.token();
    return t.queryOne(QStringLiteral("select fn_verificar_pin_empleado($1, $2) as r"), {n.id, pin}).value("r").toObject();
}

}  // namespace

TEST(Pin, LaFilaNoLlevaHashYElDispositivoRecibeUnoLento) {
    const auto n = crearNegocio();
    const QString cajero = crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("123456"));
    // Read with the business's token, so this is the row as a client sees it.
    const QJsonObject fila = n.token().queryOne(
        QStringLiteral("select pin_acceso, pin_erp from empleados_negocio where id = $1"), {cajero});
    EXPECT_TRUE(fila.value("pin_acceso").isNull());
    EXPECT_TRUE(fila.value("pin_erp").isNull());
    EXPECT_TRUE(pinGuardado(cajero).startsWith("$2a$06$"));

    const QString lento = hashOffline(n, cajero);
    // The number after the prefix is the cost as a power of two: 2^6 = 64 rounds for the server's
    // hash, 2^12 = 4096 for the device's. Each guess against the device's copy takes 64 times the
    // work.
    EXPECT_TRUE(lento.startsWith("$2a$12$")) << lento.toStdString();
    EXPECT_NE(lento, pinGuardado(cajero));
    EXPECT_TRUE(verificaEnDispositivo(QStringLiteral("123456"), lento));
    EXPECT_FALSE(verificaEnDispositivo(QStringLiteral("123457"), lento));

    // Rows read (empty PIN) and written back keep the PIN, by update or upsert; a blank PIN clears it.
    n.token().exec(QStringLiteral("update empleados_negocio set nombre_pos = 'Caja 1', pin_acceso = null where id = $1"),
                   {cajero});
    // Equality of the strings says more than a successful check: bcrypt salts each hash at random,
    // so hashing the same PIN again would give another string. The hash was not touched.
    EXPECT_EQ(hashOffline(n, cajero), lento);
    n.token().exec(QStringLiteral("insert into empleados_negocio (id, id_negocio, rol, pin_acceso) values ($1, $2, 'cajero', null) "
                                  "on conflict (id, id_negocio) do update set pin_acceso = excluded.pin_acceso"),
                   {cajero, n.id});
    EXPECT_EQ(hashOffline(n, cajero), lento);
    // An upsert with a new PIN changes it.
    n.token().exec(QStringLiteral("insert into empleados_negocio (id, id_negocio, rol, pin_acceso) values ($1, $2, 'cajero', '654321') "
                                  "on conflict (id, id_negocio) do update set pin_acceso = excluded.pin_acceso"),
                   {cajero, n.id});
    // The offline hash follows the new PIN without a separate step by the caller.
    EXPECT_TRUE(verificaEnDispositivo(QStringLiteral("654321"), hashOffline(n, cajero)));
    EXPECT_TRUE(n.token().queryOne(QStringLiteral("select pin_acceso from empleados_negocio where id = $1"), {cajero})
                    .value("pin_acceso").isNull());
    n.token().exec(QStringLiteral("update empleados_negocio set pin_acceso = '' where id = $1"), {cajero});
    // Null in the updates above meant "unchanged", while the blank text removes the PIN and its
    // offline hash with it.
    EXPECT_TRUE(hashOffline(n, cajero).isEmpty());
    // The last valid PIN no longer finds the employee.
    EXPECT_TRUE(verificar(n, QStringLiteral("654321")).isEmpty());
}

TEST(Pin, UnHashAjenoSeRechaza) {
    const auto n = crearNegocio();
    const auto otro = crearNegocio();
    const QString ajeno = crearEmpleado(otro, QStringLiteral("cajero"), QStringLiteral("654321"));
    const QString cajero = crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("111222"));
    const BackendError e = errorDe([&] {
        // The value written is a finished hash from another business's employee. Stored as given,
        // it would let this cashier in with 654321, a PIN never set for them; the update has to
        // fail instead.
        n.token().exec(QStringLiteral("update empleados_negocio set pin_acceso = $2 where id = $1"), {cajero, pinGuardado(ajeno)});
    });
    EXPECT_EQ(e.code, "P0001");
}

TEST(Pin, UnicoDentroDelNegocio) {
    const auto n = crearNegocio();
    const auto otro = crearNegocio();
    const QString a = crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("246810"));
    // The role differs from that of the first employee, so the PIN has to be unique across roles.
    BackendError e = errorDe([&] { crearEmpleado(n, QStringLiteral("mesero"), QStringLiteral("246810")); });
    EXPECT_EQ(e.code, "P0001");
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("ya está en uso"), -1) << e.what();
    // Another business may use the same PIN.
    crearEmpleado(otro, QStringLiteral("mesero"), QStringLiteral("246810"));
    // A finance PIN may not equal another employee's access PIN.
    const QString b = crearEmpleado(n, QStringLiteral("admin"), QStringLiteral("135790"));
    // fn_verificar_pin_empleado finds an employee by either kind of PIN and is given nothing else
    // to tell people apart. Access and finance PINs of a business therefore have to be unique
    // together.
    e = errorDe([&] {
        n.token().exec(QStringLiteral("update empleados_negocio set pin_erp = '246810' where id = $1"), {b});
    });
    EXPECT_EQ(e.code, "P0001");
    // Re-saving one's own PIN is not a clash.
    n.token().exec(QStringLiteral("update empleados_negocio set pin_acceso = '246810' where id = $1"), {a});
    // The server's own hash can be checked with the same helper, because the cost is read from the
    // hash itself.
    EXPECT_TRUE(verificaEnDispositivo(QStringLiteral("246810"), pinGuardado(a)));
}

TEST(Pin, VerificarDevuelveElEmpleadoSinPin) {
    const auto n = crearNegocio();
    const QString cajero = crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("101010"), QStringLiteral("Ana"));
    const QJsonObject r = verificar(n, QStringLiteral("101010"));
    EXPECT_EQ(r.value("id").toString(), cajero);
    EXPECT_EQ(r.value("rol").toString(), "cajero");
    EXPECT_EQ(r.value("nombre_pos").toString(), "Ana");
    // contains() demands that the key is absent, which is stricter than a null value.
    EXPECT_FALSE(r.contains("pin_acceso"));
    EXPECT_TRUE(verificar(n, QStringLiteral("999999")).isEmpty());

    // Finance PIN of an administrator.
    const QString admin = crearEmpleado(n, QStringLiteral("admin"), QStringLiteral("202020"));
    // The administrator now has two PINs, 202020 for access and 303030 for finance. Both lead to
    // the same id, and es_pin_erp marks an entry made with the second.
    n.token().exec(QStringLiteral("update empleados_negocio set pin_erp = '303030' where id = $1"), {admin});
    const QJsonObject erp = verificar(n, QStringLiteral("303030"));
    EXPECT_EQ(erp.value("id").toString(), admin);
    EXPECT_TRUE(erp.value("es_pin_erp").toBool());

    // This function returns the name as "nombre", where the one above uses "nombre_pos".
    const QJsonObject aut = n.token()
        .queryOne(QStringLiteral("select fn_verificar_pin_autorizacion($1, $2) as r"), {n.id, QStringLiteral("101010")})
        .value("r").toObject();
    EXPECT_EQ(aut.value("nombre").toString(), "Ana");
    EXPECT_EQ(aut.value("rol").toString(), "cajero");

    // Another business's token cannot ask.
    const auto otro = crearNegocio();
    // The PIN is a valid one of that business, so the refusal can only come from the caller's
    // token.
    EXPECT_EQ(errorDe([&] {
        otro.token().query(QStringLiteral("select fn_verificar_pin_empleado($1, '101010')"), {n.id});
    }).code, "42501");
}

// The answer carries the working record a device needs when it cannot read the
// staff list: the kitchen filter and the printer of whoever entered the PIN.
TEST(Pin, VerificarDevuelveElFiltroDeCocinaYLaImpresora) {
    const auto n = crearNegocio();
    const QString cocinero = crearEmpleado(n, QStringLiteral("cocinero"), QStringLiteral("404040"), QStringLiteral("Rosa"));
    // Both columns take JSON text, and the function has to return them as nested objects; had they
    // come back as strings, toObject() would be empty and the checks below would fail.
    n.token().exec(QStringLiteral("update empleados_negocio set filtro_kds = '{\"categorias\": [\"tacos\"], \"productos\": []}', "
                                  "impresora = '{\"id\": \"cocina-1\", \"rol\": \"cocina\"}' where id = $1"),
                   {cocinero});
    const QJsonObject r = verificar(n, QStringLiteral("404040"));
    EXPECT_EQ(r.value("id").toString(), cocinero);
    // Compares the whole array, so an additional category would fail too.
    EXPECT_EQ(r.value("filtro_kds").toObject().value("categorias").toArray(), QJsonArray{QStringLiteral("tacos")});
    EXPECT_EQ(r.value("impresora").toObject().value("id").toString(), "cocina-1");
    EXPECT_FALSE(r.contains("pin_acceso"));
    EXPECT_FALSE(r.contains("pin_erp"));
}

TEST(Pin, CincoFallosBloqueanAlUsuario) {
    const auto n = crearNegocio();
    crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("777777"));
    // One token is used for all attempts, so that they count for the same caller.
    const ComoToken dispositivo(n.uidDueno, n.id);
    // Each of the five wrong attempts still gets the normal empty answer; the lock shows from the
    // next call on, even with the right PIN.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(verificar(n, QStringLiteral("000001"), &dispositivo).isEmpty());
    const BackendError e = errorDe([&] { verificar(n, QStringLiteral("777777"), &dispositivo); });
    EXPECT_EQ(e.code, "P0001");
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("Demasiados intentos fallidos"), -1) << e.what();

    // When the lock has passed, the right PIN works and clears the counter.
    BackendFixture::instance().exec(
        QStringLiteral("update interno.intentos_pin set bloqueado_hasta = now() - interval '1 second' where clave like $1"),
        {QStringLiteral("negocio:") + n.id + QStringLiteral(":%")});
    EXPECT_FALSE(verificar(n, QStringLiteral("777777"), &dispositivo).isEmpty());
    // The count is of rows, so a successful check has to delete the counter and not just set it to
    // zero. The pattern covers the keys of every caller of this business, as the part after its id
    // is left open.
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(QStringLiteral("select count(*)::int as c from interno.intentos_pin where clave like $1"),
                            {QStringLiteral("negocio:") + n.id + QStringLiteral(":%")})
                  .value("c").toInt(), 0);
}

TEST(Pin, FlotillaYOperadores) {
    auto& be = BackendFixture::instance();
    const QString gerente = QStringLiteral("u-") + BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into profiles (id, rol) values ($1, 'fleet_manager')"), {gerente});
    const ComoToken t(gerente, QString());
    // Inserted with the manager's own token and not through the fixture, so the rights of that
    // role are tested along with the PIN.
    const QString flotilla = t.queryOne(QStringLiteral("insert into flotillas (nombre, id_administrador, pin_acceso) "
                                                       "values ('Motos', $1, '112233') returning id"), {gerente})
                                 .value("id").toString();
    const QString op = t.queryOne(QStringLiteral("insert into operadores_flotilla (id_flotilla, nombre, pin_acceso) "
                                                 "values ($1, 'Beto', '445566') returning id"), {flotilla})
                           .value("id").toString();
    // For fleets the hash is in the row itself. A plain 112233 in that column would not pass this
    // check, so it also shows that the PIN was hashed on insert.
    EXPECT_TRUE(verificaEnDispositivo(QStringLiteral("112233"),
        be.queryOne(QStringLiteral("select pin_acceso from flotillas where id = $1"), {flotilla}).value("pin_acceso").toString()));
    // 112233 is already the fleet's own PIN. Operators and administrator share one set of PINs,
    // because the check below decides from the PIN alone which of the two has entered.
    EXPECT_EQ(errorDe([&] {
        t.exec(QStringLiteral("insert into operadores_flotilla (id_flotilla, nombre, pin_acceso) values ($1, 'Otro', '112233')"),
               {flotilla});
    }).code, "P0001");
    const QJsonObject r = t.queryOne(QStringLiteral("select fn_verificar_pin_flotilla($1, '445566') as r"), {flotilla})
                              .value("r").toObject();
    EXPECT_EQ(r.value("tipo").toString(), "operador");
    EXPECT_EQ(r.value("id").toString(), op);
    // The same function and fleet as above, with only the PIN changed, give the other kind of
    // user.
    EXPECT_EQ(t.queryOne(QStringLiteral("select fn_verificar_pin_flotilla($1, '112233') as r"), {flotilla})
                  .value("r").toObject().value("tipo").toString(), "administrador");
    // Someone who does not manage the fleet cannot test PINs on it.
    const ComoToken ajeno(QStringLiteral("u-") + BackendFixture::newUuid(), QString());
    // The PIN is the operator's right one, so only the caller is at fault. The code is P0001 here,
    // not the 42501 of the check for a business.
    EXPECT_EQ(errorDe([&] { ajeno.query(QStringLiteral("select fn_verificar_pin_flotilla($1, '445566')"), {flotilla}); }).code,
              "P0001");
}

TEST(Pin, DemoTienePersonalConPinesVerificables) {
    // The demo business and its staff must already be in the database; this test adds nothing but
    // the caller's profile.
    const QString demo = QStringLiteral("d0000000-0000-4000-8000-000000000001");
    // A platform administrator of its own, so that no demo person's grants end.
    const QString uid = QStringLiteral("u-") + BackendFixture::newUuid();
    BackendFixture::instance().exec(QStringLiteral("insert into profiles (id, display_name, rol) values ($1, 'Plataforma', 'super_admin')"), {uid});
    const ComoToken t(uid, demo);
    // Every PIN listed is expected to match, so the loop should add no failed attempts to the demo
    // business's counters.
    const struct { const char* pin; const char* rol; } casos[] = {
        {"111111", "admin"}, {"222222", "admin"}, {"333333", "cajero"}, {"444444", "mesero"}, {"555555", "cocinero"}};
    for (const auto& c : casos) {
        const QJsonObject r = t.queryOne(QStringLiteral("select fn_verificar_pin_empleado($1, $2) as r"),
                                         {demo, QString::fromLatin1(c.pin)}).value("r").toObject();
        EXPECT_EQ(r.value("rol").toString(), QString::fromLatin1(c.rol)) << c.pin;
    }
}

TEST(Pin, VerificacionesEnElDispositivo) {
    const auto n = crearNegocio();
    // Uses the hash a device really gets, so the measured time belongs to cost 12 and not to the
    // server's cheaper hash.
    const QString hash = hashOffline(n, crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("314159")));
    QElapsedTimer reloj;
    reloj.start();
    int coincidencias = 0;
    // Each true adds 1, so the loop checks the results as well as timing them.
    for (int i = 0; i < 5; ++i) coincidencias += verificaEnDispositivo(QStringLiteral("314159"), hash);
    // Taken before the assertion, so that only the five checks are measured. The division below is
    // in whole numbers: 1234 ms in total is reported as 246 each.
    const qint64 ms = reloj.elapsed();
    EXPECT_EQ(coincidencias, 5);
    // The figure is reported, not asserted: timing under a parallel test run says little.
    std::printf("[pin] verificación bcrypt (costo 12) en el dispositivo: %lld ms cada una\n",
                static_cast<long long>(ms / 5));
}
