// The sign-up request function, called as the signed-in person.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "backendkit/backend_request_error.h"
#include "session_test_support.h"

using namespace session_tests;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

using testing_support::be;

// Arguments for fn_solicitar_negocio, valid apart from what a test changes: address, business type
// and coordinates are fixed, and the request is not for a branch unless asked.
QJsonObject solicitud(const QString& nombre, const QString& telefono, bool sucursal = false) {
    return QJsonObject{{"p_nombre", nombre},
                       {"p_direccion", "Av. Juárez 10, Centro"},
                       {"p_telefono", telefono},
                       {"p_id_tipo_negocio", "d0000000-0000-4000-8000-0000000000a1"},
                       {"p_latitud", 19.43},
                       {"p_longitud", -99.13},
                       {"p_es_sucursal", sucursal}};
}

// Ten digits: "55" and the last eight digits of the millisecond clock, padded with zeros. A clock
// of 1700000012345 leaves 12345 and gives "5500012345". Tests keep the result in a variable
// because a later call gives another number.
QString telefonoNuevo() { return QStringLiteral("55%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000000, 8, 10, QChar(u'0')); }

// The uid is new and has no profile row, so the profile checked below, with its admin role,
// telephone and business, comes from the request itself.
TEST(SignUpRequest, CreatesABlockedBusinessWithTheCallerAsAdministratorAndReusesAPendingRequest) {
    Device device;
    const QString uid = newUid("nueva");
    device.signIn(uid);
    const QString tel = telefonoNuevo();
    const QJsonObject r = await(device.client->rpc(QStringLiteral("fn_solicitar_negocio"), solicitud(QStringLiteral("  Tacos Lupe "), tel)).execute())
                              .toObject();
    const QString id = r.value("id_negocio").toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_FALSE(r.value("reutilizado").toBool());
    const QJsonObject negocio = be().queryOne(QStringLiteral("select * from negocios where id = $1::uuid"), {id});
    EXPECT_TRUE(negocio.value("bloqueado").toBool());
    EXPECT_EQ(negocio.value("id_profile").toString(), uid);
    // The name was sent with blanks at both ends and is stored without them; the profile's display
    // name is built from the trimmed form too.
    EXPECT_EQ(negocio.value("nombre").toString(), QStringLiteral("Tacos Lupe"));
    const QJsonObject perfil = be().queryOne(QStringLiteral("select * from profiles where id = $1"), {uid});
    EXPECT_EQ(perfil.value("rol").toString(), QStringLiteral("admin"));
    EXPECT_EQ(perfil.value("id_negocio").toString(), id);
    EXPECT_EQ(perfil.value("display_name").toString(), QStringLiteral("Admin Tacos Lupe"));
    EXPECT_EQ(perfil.value("telefono").toString(), tel);

    // A second request while the first is pending: no new row, same business.
    device.bridge->clearJwt();
    // The telephone now belongs to the caller's own profile and must not count as taken. The
    // different name must not lead to a second business either, which the row count confirms.
    const QJsonObject again = await(device.client->rpc(QStringLiteral("fn_solicitar_negocio"), solicitud(QStringLiteral("Otro nombre"), tel)).execute())
                                  .toObject();
    EXPECT_EQ(again.value("id_negocio").toString(), id);
    EXPECT_TRUE(again.value("reutilizado").toBool());
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int n from negocios where id_profile = $1"), {uid}).value("n").toInt(), 1);
}

TEST(SignUpRequest, APhoneHeldByAnotherProfileIsRefusedBeforeAnythingIsWritten) {
    const QString tel = telefonoNuevo();
    const QString otro = newUid("otro");
    // The other profile holds the number with the +52 prefix while the request sends it without,
    // so the refusal depends on both forms being recognised as the same telephone.
    be().exec(QStringLiteral("insert into profiles (id, display_name, telefono) values ($1, 'Otro', $2)"),
              {otro, QStringLiteral("+52") + tel});
    Device device;
    const QString uid = newUid("nueva");
    device.signIn(uid);
    // Typed with blanks and dashes: reduced before the check.
    const QString tecleado = tel.left(2) + QStringLiteral(" ") + tel.mid(2, 4) + QStringLiteral("-") + tel.mid(6);
    // For a tel of "5512345678" the typed form is "55 1234-5678". If the call succeeds, FAIL
    // leaves the test at once and the row counts below are not reached.
    try {
        await(device.client->rpc(QStringLiteral("fn_solicitar_negocio"), solicitud(QStringLiteral("Mío"), tecleado)).execute());
        FAIL();
    } catch (const backendkit::BackendRequestError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("El número de teléfono ya está registrado en otra cuenta."));
    }
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int n from negocios where id_profile = $1"), {uid}).value("n").toInt(), 0);
    // The caller had no profile before the request, so a count of zero shows that the refusal did
    // not leave one behind.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int n from profiles where id = $1"), {uid}).value("n").toInt(), 0);
}

// The owner already has an unblocked business. The branch must get an id of its own instead of
// reusing that one, and the owner's profile must go on pointing at the first business.
TEST(SignUpRequest, ABranchRequestAddsABlockedBusinessAndLeavesTheProfile) {
    Device device;
    const TestBusiness b = createBusiness();
    device.signIn(b.owner);
    const QJsonObject r = await(device.client->rpc(QStringLiteral("fn_solicitar_negocio"),
                                                   solicitud(QStringLiteral("Sucursal Norte"), QString(), true)).execute()).toObject();
    const QString id = r.value("id_negocio").toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_NE(id, b.id);
    EXPECT_TRUE(be().queryOne(QStringLiteral("select bloqueado from negocios where id = $1::uuid"), {id}).value("bloqueado").toBool());
    EXPECT_EQ(be().queryOne(QStringLiteral("select id_negocio from profiles where id = $1"), {b.owner}).value("id_negocio").toString(), b.id);
}

// A stranger's request stores only texts of a sensible size, and one account has
// only a few requests waiting at once; a refusal writes nothing.
TEST(SignUpRequest, OversizedTextsAndTooManyPendingBranchesAreRefused) {
    Device device;
    const TestBusiness b = createBusiness();
    device.signIn(b.owner);
    // Returns an empty string when the request is accepted and the back end's message when it is
    // refused, so comparing with QString() below means "accepted".
    auto pedir = [&](const QJsonObject& args) -> QString {
        device.bridge->clearJwt();
        try {
            await(device.client->rpc(QStringLiteral("fn_solicitar_negocio"), args).execute());
            return QString();
        } catch (const backendkit::BackendRequestError& e) {
            return e.message();
        }
    };
    // Inserting under an existing key replaces its value, so just the named field differs from a
    // valid branch request.
    auto conCampo = [&](const char* campo, const QString& valor) {
        QJsonObject args = solicitud(QStringLiteral("Sucursal"), QString(), true);
        args.insert(QLatin1String(campo), valor);
        return args;
    };
    // Each length is one character over its limit: 121 against 120 for the name, 301 against 300
    // for the address.
    const struct {
        const char* campo;
        int largo;
        const char* mensaje;
    } largos[] = {
        {"p_nombre", 121, "El nombre del negocio no puede pasar de 120 caracteres."},
        {"p_direccion", 301, "La dirección no puede pasar de 300 caracteres."},
    };
    for (const auto& c : largos) {
        SCOPED_TRACE(c.campo);
        EXPECT_EQ(pedir(conCampo(c.campo, QString(c.largo, u'x'))), QString::fromUtf8(c.mensaje));
    }
    // Exactly 120 characters is still accepted. This request also creates the first pending
    // branch, so the counting below depends on it.
    EXPECT_EQ(pedir(conCampo("p_nombre", QString(120, u'x'))), QString()) << "at the limit";
    // One pending branch so far; two more are taken, the fourth is refused.
    EXPECT_EQ(pedir(solicitud(QStringLiteral("Sucursal 2"), QString(), true)), QString());
    EXPECT_EQ(pedir(solicitud(QStringLiteral("Sucursal 3"), QString(), true)), QString());
    // Pending are the 120-character name, Sucursal 2 and Sucursal 3. The owner's original business
    // is not blocked and so takes none of the three places.
    EXPECT_EQ(pedir(solicitud(QStringLiteral("Sucursal 4"), QString(), true)),
              QStringLiteral("Ya tienes 3 solicitudes pendientes de aprobación; espera a que se revisen."));
    // Exactly three blocked rows also shows that the two oversized requests and the fourth branch
    // wrote nothing.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int n from negocios where id_profile = $1 and bloqueado"), {b.owner})
                  .value("n").toInt(),
              3);
    // Once one is approved, another may be asked for.
    be().exec(QStringLiteral("update negocios set bloqueado = false where id = (select id from negocios "
                             "where id_profile = $1 and bloqueado limit 1)"),
              {b.owner});
    // Unblocking one row leaves two pending, so this request brings the number back to three and
    // is accepted.
    EXPECT_EQ(pedir(solicitud(QStringLiteral("Sucursal 5"), QString(), true)), QString());
}

// Direct creation is called with the sign-up arguments less p_es_sucursal.
QJsonObject altaDirecta(const QString& nombre, const QString& telefono) {
    QJsonObject a = solicitud(nombre, telefono);
    a.remove("p_es_sucursal");
    return a;
}

// Matches the exact name, so a test that counts this way needs a name no other run has used;
// newUid in the name provides that.
int negociosLlamados(const QString& nombre) {
    return be().queryOne(QStringLiteral("select count(*)::int n from negocios where nombre = $1"), {nombre}).value("n").toInt();
}

// Unlike a sign-up request, direct creation gives a business that is not blocked, and the caller
// does not become its administrator: the profile keeps its super_admin role and has no business.
TEST(DirectCreation, ASuperAdministratorCreatesAnActiveBusinessAndKeepsHisProfile) {
    Device device;
    const QString uid = newUid("super");
    be().exec(QStringLiteral("insert into profiles (id, display_name, rol) values ($1, 'Soporte', 'super_admin')"), {uid});
    device.signIn(uid);
    const QString nombre = QStringLiteral("Cliente Directo ") + newUid("n");
    const QJsonObject r = await(device.client->rpc(QStringLiteral("fn_superadmin_crear_negocio_directo"),
                                                   altaDirecta(QStringLiteral("  ") + nombre, QStringLiteral("833 123-4567")))
                                    .execute())
                              .toObject();
    const QString id = r.value("id_negocio").toString();
    ASSERT_FALSE(id.isEmpty());
    const QJsonObject negocio = be().queryOne(QStringLiteral("select * from negocios where id = $1::uuid"), {id});
    EXPECT_FALSE(negocio.value("bloqueado").toBool());
    EXPECT_FALSE(negocio.value("onboarding_completado").toBool());
    EXPECT_EQ(negocio.value("nombre").toString(), nombre);
    // "833 123-4567" was sent; blank and dash are dropped and the +52 prefix is added before the
    // number is stored.
    EXPECT_EQ(negocio.value("telefono").toString(), QStringLiteral("+528331234567"));
    const QJsonObject perfil = be().queryOne(QStringLiteral("select * from profiles where id = $1"), {uid});
    EXPECT_EQ(perfil.value("rol").toString(), QStringLiteral("super_admin"));
    EXPECT_TRUE(perfil.value("id_negocio").isNull());
}

// Refusals, each in Spanish and with nothing written.
TEST(DirectCreation, RefusalsWriteNothing) {
    struct Caso {
        const char* rol;
        const char* telefono;
        double latitud;
        const char* mensaje;
    };
    // Each row breaks a single rule, so the message shows which check refused it: the role in the
    // first two, a five-digit telephone in the third, and a latitude of 95, beyond the 90 degrees
    // of the pole, in the last.
    const Caso casos[] = {
        {"admin", "8331234567", 19.4, "Solo un Super Admin puede crear negocios directamente."},
        {"cliente", "8331234567", 19.4, "Solo un Super Admin puede crear negocios directamente."},
        {"super_admin", "83312", 19.4, "Por favor ingresa un número de teléfono válido (10 dígitos)."},
        {"super_admin", "8331234567", 95.0, "Ubicación no válida."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.rol) + " " + c.telefono);
        // A new device and uid for each case, so no session or profile carries over from the one
        // before.
        Device device;
        const QString uid = newUid("alta");
        be().exec(QStringLiteral("insert into profiles (id, display_name, rol) values ($1, 'Alguien', $2)"),
                  {uid, QString::fromLatin1(c.rol)});
        device.signIn(uid);
        const QString nombre = QStringLiteral("Rechazado ") + newUid("n");
        QJsonObject args = altaDirecta(nombre, QString::fromLatin1(c.telefono));
        // Replaces the fixed latitude that solicitud put in.
        args.insert("p_latitud", c.latitud);
        try {
            await(device.client->rpc(QStringLiteral("fn_superadmin_crear_negocio_directo"), args).execute());
            // ADD_FAILURE records the failure and carries on, unlike FAIL, so the row count and
            // the remaining cases still run.
            ADD_FAILURE() << "se creó el negocio";
        } catch (const backendkit::BackendRequestError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensaje));
        }
        EXPECT_EQ(negociosLlamados(nombre), 0);
    }
}

}  // namespace
