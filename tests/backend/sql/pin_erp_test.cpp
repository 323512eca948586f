// Finance-console PIN: only administrators hold one, the current PIN guards a change,
// and wrong guesses lock the check per business, target and caller.
#include "sql_test_support.h"

#include <gtest/gtest.h>

using namespace sqltest;

namespace {

// Checks the SQL functions that report, verify and set the finance PIN. The helpers call them with
// a token and unwrap the answer from the column r. A wrong PIN comes back as an ordinary answer,
// while a broken rule or a lock raises a BackendError, so tests expect the first as a value and
// catch the second with errorDe. Failed checks and failed changes count towards the same limit of
// five, which is why each test creates its own business and most stay well below it.
bool tienePin(const ComoToken& t, const QString& idNegocio, const QString& idEmpleado) {
    return t.queryOne(QStringLiteral("select fn_estado_pin_erp($1, $2) as r"), {idNegocio, idEmpleado})
        .value("r").toObject().value("tiene_pin").toBool();
}

// False means the PIN was not accepted. A locked check does not return at all but throws, so a
// test of the lock has to wrap this call in errorDe.
bool verificar(const ComoToken& t, const QString& idNegocio, const QString& idEmpleado, const QString& pin) {
    return t.queryOne(QStringLiteral("select fn_verificar_pin_erp($1, $2, $3) as r"), {idNegocio, idEmpleado, pin})
        .value("r").toBool();
}

// actual is a QVariant so that an empty one can be sent as SQL null, meaning that no current PIN
// was given. The returned object holds "guardado" and, when the current PIN is wrong, "error".
QJsonObject establecer(const ComoToken& t, const QString& idNegocio, const QString& idEmpleado, const QVariant& actual,
                       const QString& nuevo) {
    return t.queryOne(QStringLiteral("select fn_establecer_pin_erp($1, $2, $3, $4) as r"),
                      {idNegocio, idEmpleado, actual, nuevo})
        .value("r").toObject();
}

// Decoded as UTF-8 so that messages with accents compare correctly.
QString texto(const BackendError& e) { return QString::fromUtf8(e.what()); }

}  // namespace

TEST(PinErp, UnAdministradorLoConfiguraYLoVerifica) {
    const auto n = crearNegocio();
    const ComoToken t = n.token();
    EXPECT_FALSE(tienePin(t, n.id, n.uidDueno));
    // No current PIN is needed here because none is stored yet.
    EXPECT_TRUE(establecer(t, n.id, n.uidDueno, QVariant(), QStringLiteral("482913")).value("guardado").toBool());
    EXPECT_TRUE(tienePin(t, n.id, n.uidDueno));
    EXPECT_TRUE(verificar(t, n.id, n.uidDueno, QStringLiteral("482913")));
    // Differs from the right PIN in the last digit only.
    EXPECT_FALSE(verificar(t, n.id, n.uidDueno, QStringLiteral("482914")));

    // Stored as a hash only, with the console access switched on; the answers carry no PIN.
    const QJsonObject fila = BackendFixture::instance().queryOne(
        QStringLiteral("select e.pin_erp as claro, e.acceso_erp, h.pin_erp as hash from empleados_negocio e "
                       "join interno.pines_empleado h using (id, id_negocio) where e.id = $1 and e.id_negocio = $2"),
        {n.uidDueno, n.id});
    // isNull() is true for a JSON null but not for a missing key, so the column has to be in the
    // row and empty.
    EXPECT_TRUE(fila.value("claro").isNull());
    EXPECT_TRUE(fila.value("acceso_erp").toBool());
    // "$2a$" is the prefix of a bcrypt hash.
    EXPECT_TRUE(fila.value("hash").toString().startsWith("$2a$"));

    // The PIN entry of the point of sale opens the console with it.
    const QJsonObject entrada = t.queryOne(QStringLiteral("select fn_verificar_pin_empleado($1, '482913') as r"), {n.id})
                                    .value("r").toObject();
    EXPECT_TRUE(entrada.value("es_pin_erp").toBool());
}

TEST(PinErp, CambiarloPideElPinActual) {
    const auto n = crearNegocio();
    const ComoToken t = n.token();
    establecer(t, n.id, n.uidDueno, QVariant(), QStringLiteral("111999"));

    // A missing current PIN and one that is off by a digit must get the same answer. Two refusals
    // stay below the limit of five, so the checks that follow are not locked out.
    for (const QVariant& actual : {QVariant(), QVariant(QStringLiteral("111998"))}) {
        const QJsonObject r = establecer(t, n.id, n.uidDueno, actual, QStringLiteral("222999"));
        EXPECT_FALSE(r.value("guardado").toBool());
        EXPECT_EQ(r.value("error").toString(), QStringLiteral("PIN actual incorrecto."));
    }
    // The old PIN still works, so neither refused change was stored.
    EXPECT_TRUE(verificar(t, n.id, n.uidDueno, QStringLiteral("111999")));

    EXPECT_TRUE(establecer(t, n.id, n.uidDueno, QStringLiteral("111999"), QStringLiteral("222999")).value("guardado").toBool());
    EXPECT_FALSE(verificar(t, n.id, n.uidDueno, QStringLiteral("111999")));
    EXPECT_TRUE(verificar(t, n.id, n.uidDueno, QStringLiteral("222999")));
}

TEST(PinErp, RechazosAlGuardar) {
    const auto n = crearNegocio();
    const auto otro = crearNegocio();
    // This access PIN is what the last case below tries to reuse as a finance PIN for the
    // administrator.
    const QString cajero = crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("303030"));
    const QString admin = crearEmpleado(n, QStringLiteral("admin"), QStringLiteral("404040"));
    const ComoToken comoCajero(cajero, n.id);

    // The token is held as a pointer, so it must point to a named object that outlives the list;
    // the address of a temporary from n.token() would not do.
    struct Caso {
        const ComoToken* token;
        QString idNegocio;
        QString idEmpleado;
        QString pin;
        const char* codigo;
        const char* mensaje;
    };
    const ComoToken t = n.token();
    const ComoToken tOtro = otro.token();
    // 42501 is PostgreSQL's code for insufficient privilege. The first three cases show that both
    // sides count: a cashier may not set a PIN for anyone, and an administrator may not set one
    // for a cashier.
    const QList<Caso> casos{
        {&comoCajero, n.id, cajero, QStringLiteral("123789"), "42501", "Solo los administradores"},
        {&comoCajero, n.id, admin, QStringLiteral("123789"), "42501", "Solo los administradores"},
        {&t, n.id, cajero, QStringLiteral("123789"), "42501", "Solo los administradores"},
        {&t, n.id, QStringLiteral("nadie"), QStringLiteral("123789"), "P0001",
         "No se encontró al empleado para guardar el PIN."},
        // A row of another business is not this business's, even for its own administrator.
        {&tOtro, otro.id, admin, QStringLiteral("123789"), "P0001", "No se encontró al empleado"},
        {&tOtro, n.id, admin, QStringLiteral("123789"), "42501", "No autorizado"},
        {&t, n.id, admin, QStringLiteral("12345"), "P0001", "exactamente de 6 dígitos"},
        {&t, n.id, admin, QStringLiteral("12345a"), "P0001", "exactamente de 6 dígitos"},
        // Another employee's access PIN.
        {&t, n.id, admin, QStringLiteral("303030"), "P0001", "ya está en uso"},
    };
    for (const Caso& c : casos) {
        // An empty current PIN is right in every case, since none of these employees has a finance
        // PIN yet.
        const BackendError e = errorDe([&] { establecer(*c.token, c.idNegocio, c.idEmpleado, QVariant(), c.pin); });
        EXPECT_EQ(e.code, c.codigo) << c.mensaje;
        EXPECT_TRUE(texto(e).contains(QString::fromUtf8(c.mensaje))) << texto(e).toStdString();
    }
    // None of the refusals above left a PIN behind.
    EXPECT_FALSE(tienePin(t, n.id, admin));

    // A cashier's row never opens the console, even with a finance PIN written by the server.
    BackendFixture::instance().exec(QStringLiteral("select interno.pines_aplicar($1, $2, null, '707070')"), {cajero, n.id});
    // The PIN is exactly the one just written, so the refusal cannot come from a wrong guess.
    EXPECT_FALSE(verificar(comoCajero, n.id, cajero, QStringLiteral("707070")));
}

TEST(PinErp, CincoFallosBloqueanSoloEsaClave) {
    const auto n = crearNegocio();
    const auto sucursal = crearNegocio();
    // Both businesses get the same PIN, so the last check of this test differs from the locked one
    // only in business and owner.
    establecer(n.token(), n.id, n.uidDueno, QVariant(), QStringLiteral("515151"));
    establecer(sucursal.token(), sucursal.id, sucursal.uidDueno, QVariant(), QStringLiteral("515151"));
    // The fifth wrong guess is still answered with false; the error starts with the sixth call.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(verificar(n.token(), n.id, n.uidDueno, QStringLiteral("000000")));

    // Every later request (a new transaction, as after restarting the program) is held off,
    // the right PIN and a change too.
    BackendError e = errorDe([&] { verificar(n.token(), n.id, n.uidDueno, QStringLiteral("515151")); });
    EXPECT_EQ(e.code, "P0001");
    EXPECT_TRUE(texto(e).contains("Demasiados intentos fallidos. Intenta de nuevo en 5 min.")) << texto(e).toStdString();
    // The current PIN given is the right one. The lock is therefore tested before the PIN, and it
    // throws instead of answering with "guardado" false.
    e = errorDe([&] { establecer(n.token(), n.id, n.uidDueno, QStringLiteral("515151"), QStringLiteral("626262")); });
    EXPECT_TRUE(texto(e).contains("Demasiados intentos")) << texto(e).toStdString();

    // Another business is untouched.
    EXPECT_TRUE(verificar(sucursal.token(), sucursal.id, sucursal.uidDueno, QStringLiteral("515151")));
}

TEST(PinErp, LosFallosAlCambiarloTambienCuentan) {
    const auto n = crearNegocio();
    establecer(n.token(), n.id, n.uidDueno, QVariant(), QStringLiteral("838383"));
    // The failures come from changes only, with no call to verificar() among them.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(establecer(n.token(), n.id, n.uidDueno, QStringLiteral("000000"), QStringLiteral("949494"))
                         .value("guardado").toBool());
    // The right PIN is refused at the first check, so failed changes and failed checks share one
    // counter.
    const BackendError e = errorDe([&] { verificar(n.token(), n.id, n.uidDueno, QStringLiteral("838383")); });
    EXPECT_TRUE(texto(e).contains("Demasiados intentos")) << texto(e).toStdString();
}
