// Saving an employee: profile and row in one transaction, adoption by phone,
// the owner's and the platform's roles, PINs, and who may save.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include <functional>

using namespace sqltest;
using namespace Qt::StringLiterals;

namespace {

// The call goes through the token, so the function sees that caller's identity and not the
// fixture's. A refused save comes out as the error that errorDe returns in the failing cases.
QJsonObject guardar(const ComoToken& t, const QString& idNegocio, const QJsonObject& empleado) {
    return t.queryOne(QStringLiteral("select fn_guardar_empleado($1, $2) as r"), {idNegocio, empleado})
        .value("r").toObject();
}

// With the defaults this is a person with no business and the role cliente, the kind of profile a
// save may adopt by phone. The row is written on the fixture's connection, so it skips the rules
// under test.
QString perfilSuelto(const QString& telefono, const QVariant& idNegocio = {}, const QString& rol = QStringLiteral("cliente")) {
    const QString id = QStringLiteral("p-") + BackendFixture::newUuid();
    BackendFixture::instance().exec(
        QStringLiteral("insert into profiles (id, display_name, telefono, rol, id_negocio) values ($1, 'Ana', $2, $3, $4)"),
        {id, telefono, rol, idNegocio});
    return id;
}

QJsonObject fila(const QString& sql, const QVariantList& params) {
    return BackendFixture::instance().queryOne(sql, params);
}

int filasDe(const QString& idNegocio) {
    return fila(QStringLiteral("select count(*)::int as n from empleados_negocio where id_negocio = $1"), {idNegocio})
        .value("n").toInt();
}

// Ten digits no other test uses (profiles are shared by every test of the run).
QString telefonoUnico() {
    // The number is 55, then the digits found in a fresh uuid, then zeros, cut to ten. A uuid
    // starting 3f9a12b4c567 gives 5539124567; the zeros fill up a uuid that has fewer than eight
    // digits.
    QString d;
    for (const QChar ch : BackendFixture::newUuid())
        if (ch.isDigit()) d += ch;
    return (QStringLiteral("55") + d + QStringLiteral("00000000")).left(10);
}

// An aggregate: the test gives the first three members and both phones keep their own
// initialisers. preparar may change the scene, and what it changes is what the save and the checks
// then see.
struct Escena {
    NegocioPrueba n;
    QString existente;   // an employee of the business, phone tel
    QString otroPerfil;  // the profile the case's phone belongs to, if any
    QString tel = telefonoUnico();
    QString telOtro = telefonoUnico();
    // telOtro as a person may write it.
    QString telOtroConFormato() const {
        // 5512345678 becomes "+52 (55) 1234-5678": same ten digits, different text, so a plain
        // string comparison would not match the two.
        return u"+52 (%1) %2-%3"_s.arg(telOtro.left(2), telOtro.mid(2, 4), telOtro.mid(6));
    }
};

// A row expects either a failure or a success. With error set, revisar is not called and may be
// null; with error null, revisar is called unchecked and must be set.
struct Caso {
    const char* nombre;
    // Prepares the case and answers the employee to save.
    std::function<QJsonObject(Escena&)> preparar;
    // Searched for anywhere in the message, so text around it does not matter.
    const char* error;  // expected message start, or null for success
    // When null, only the message is checked and not the SQL state.
    const char* codigo;
    // Checks after a success: the saved id and the scene.
    std::function<void(const QString&, const Escena&)> revisar;
};

class GuardarEmpleado : public ::testing::TestWithParam<Caso> {};

// Runs one row of kCasos in a business of its own. A success must answer an id and pass the row's
// checks; a failure must carry the expected message and leave employees and profiles as they were.
TEST_P(GuardarEmpleado, UnaTransaccion) {
    const Caso& c = GetParam();
    Escena e{crearNegocio(), {}, {}};
    // The cases lean on these values: PIN 111111 is the one that clashes in PinDeOtroEmpleado and
    // the one that must survive in EdicionConservaSuId.
    e.existente = crearEmpleado(e.n, QStringLiteral("mesero"), QStringLiteral("111111"), QStringLiteral("Marco"));
    // The phone goes into both the profile and the employee row, so the two agree before an edit
    // starts.
    BackendFixture::instance().exec(QStringLiteral("update profiles set telefono = $2 where id = $1"), {e.existente, e.tel});
    BackendFixture::instance().exec(QStringLiteral("update empleados_negocio set telefono = $2 where id = $1"),
                                    {e.existente, e.tel});
    // Must run before the counts below: a case may add employees itself, such as a second
    // administrator, and those must not look like the work of the save.
    const QJsonObject empleado = c.preparar(e);
    const int antes = filasDe(e.n.id);
    // Whole rows are kept as JSON in id order, so a change to any column shows up. The second
    // condition brings in the case's other profile, which may sit outside this business.
    const QJsonObject perfilesAntes = fila(
        QStringLiteral("select coalesce(json_agg(p order by p.id), '[]'::json) as t from profiles p "
                       "where p.id_negocio = $1 or p.id = $2"), {e.n.id, e.otroPerfil});
    if (c.error) {
        // Built outside the lambda, so the error that errorDe catches can only come from the save.
        const ComoToken token = e.n.token();
        const BackendError err = errorDe([&] { guardar(token, e.n.id, empleado); });
        EXPECT_TRUE(QString::fromStdString(err.what()).contains(QString::fromUtf8(c.error))) << err.what();
        if (c.codigo) EXPECT_EQ(err.code, QString::fromLatin1(c.codigo));
        // A refusal must undo everything: no employee added, and no profile half adopted or
        // renamed.
        EXPECT_EQ(filasDe(e.n.id), antes);
        EXPECT_EQ(fila(QStringLiteral("select coalesce(json_agg(p order by p.id), '[]'::json) as t from profiles p "
                                      "where p.id_negocio = $1 or p.id = $2"), {e.n.id, e.otroPerfil}),
                  perfilesAntes);
        return;
    }
    const QString id = guardar(e.n.token(), e.n.id, empleado).value("id").toString();
    ASSERT_FALSE(id.isEmpty());
    c.revisar(id, e);
}

// An empty id asks for a new employee; edit cases overwrite it afterwards. A phone or PIN left at
// its default goes out as JSON null.
QJsonObject nuevo(const QString& nombre, const QString& rol, const QVariant& telefono = {}, const QVariant& pin = {}) {
    return QJsonObject{{"id", ""}, {"nombre_pos", nombre}, {"rol", rol},
                       {"telefono", QJsonValue::fromVariant(telefono)}, {"pin_acceso", QJsonValue::fromVariant(pin)},
                       {"estado_acceso", true}, {"impresora", QJsonObject{{"enviar_comanda", true}}}};
}

// A column name cannot be a bound parameter, so it is pasted into the text and must be a literal
// from this file. The cast to text lets one helper read different columns, and a null reads as an
// empty string.
QString perfilCampo(const QString& id, const char* campo) {
    return fila(QStringLiteral("select %1::text as v from profiles where id = $1").arg(QLatin1String(campo)), {id})
        .value("v").toString();
}

const Caso kCasos[] = {
    {"NuevoSinTelefonoConocido",
     [](Escena& e) { return nuevo("Pedro", "cajero", e.telOtro, "666666"); }, nullptr, nullptr,
     [](const QString& id, const Escena& e) {
         EXPECT_EQ(perfilCampo(id, "rol"), "cajero");
         EXPECT_EQ(perfilCampo(id, "id_negocio"), e.n.id);
         EXPECT_EQ(perfilCampo(id, "display_name"), "Pedro");
         // The PIN is proved by using it: the check must answer this same employee, whatever form
         // the PIN is stored in.
         const QJsonObject r = e.n.token().queryOne(QStringLiteral("select fn_verificar_pin_autorizacion($1, '666666') as r"),
                                                    {e.n.id}).value("r").toObject();
         EXPECT_EQ(r.value("id").toString(), id);
         EXPECT_EQ(r.value("nombre").toString(), "Pedro");
     }},
    {"AdoptaPerfilSinNegocioPorSusDiezDigitos",
     [](Escena& e) {
         // The stored phone has the country code and punctuation while the save sends ten plain
         // digits, so the match has to compare digits.
         e.otroPerfil = perfilSuelto(e.telOtroConFormato());
         return nuevo("Ana", "mesero", e.telOtro);
     },
     nullptr, nullptr,
     [](const QString& id, const Escena& e) {
         EXPECT_EQ(id, e.otroPerfil);
         EXPECT_EQ(perfilCampo(id, "rol"), "mesero");
         EXPECT_EQ(perfilCampo(id, "id_negocio"), e.n.id);
         EXPECT_EQ(perfilCampo(id, "display_name"), "Ana");  // the person's name is kept
     }},
    {"AdoptaPerfilDeUnaSucursalDelDueno",
     [](Escena& e) {
         const QString sucursal = BackendFixture::newUuid();
         BackendFixture::instance().exec(
             QStringLiteral("insert into negocios (id, nombre, id_profile, bloqueado) values ($1, 'Sucursal', $2, false)"),
             {sucursal, e.n.uidDueno});
         // This profile already has a business, but one with the same owner, so it is adopted. In
         // PerfilDeOtroNegocio the business is a separate one and the save is refused.
         e.otroPerfil = perfilSuelto(e.telOtro, sucursal, "cajero");
         return nuevo("Ana", "cajero", e.telOtro);
     },
     nullptr, nullptr, [](const QString& id, const Escena& e) { EXPECT_EQ(id, e.otroPerfil); }},
    {"AdministradorNoCambiaRolNiNegocioDelPerfil",
     [](Escena& e) {
         e.otroPerfil = perfilSuelto(e.telOtro);
         return nuevo("Ana", "admin", e.telOtro);
     },
     nullptr, nullptr,
     [](const QString& id, const Escena& e) {
         // Being admin is recorded only in the employee row of this business; the person's own
         // profile stays cliente and without a business.
         EXPECT_EQ(perfilCampo(id, "rol"), "cliente");
         EXPECT_TRUE(perfilCampo(id, "id_negocio").isEmpty());
         EXPECT_EQ(fila(QStringLiteral("select rol from empleados_negocio where id = $1 and id_negocio = $2"), {id, e.n.id})
                       .value("rol").toString(), "admin");
     }},
    {"EdicionConservaSuId",
     [](Escena& e) {
         QJsonObject o = nuevo("Marco Antonio", "cajero", e.tel);
         o["id"] = e.existente;
         return o;
     },
     nullptr, nullptr,
     [](const QString& id, const Escena& e) {
         EXPECT_EQ(id, e.existente);
         // Marco's row and the one already beside it. A third would mean that the edit inserted
         // instead of updating.
         EXPECT_EQ(filasDe(e.n.id), 2);
         EXPECT_EQ(fila(QStringLiteral("select nombre_pos from empleados_negocio where id = $1"), {id})
                       .value("nombre_pos").toString(), "Marco Antonio");
         // A PIN left empty keeps the stored one.
         EXPECT_EQ(e.n.token().queryOne(QStringLiteral("select fn_verificar_pin_autorizacion($1, '111111') as r"), {e.n.id})
                       .value("r").toObject().value("id").toString(), id);
     }},
    {"PerfilDeOtroNegocio",
     [](Escena& e) {
         e.otroPerfil = perfilSuelto(e.telOtro, crearNegocio().id, "cajero");
         return nuevo("Ana", "cajero", e.telOtro);
     },
     "Esta persona pertenece a otro negocio", "42501", nullptr},
    {"EdicionConTelefonoDeOtraPersona",
     [](Escena& e) {
         e.otroPerfil = perfilSuelto(e.telOtro);
         // The formats are swapped here: the stored phone is plain and the sent one is formatted.
         // An edit names its employee by id, so another person's phone is an error and not an
         // adoption.
         QJsonObject o = nuevo("Marco", "mesero", e.telOtroConFormato());
         o["id"] = e.existente;
         return o;
     },
     "Ese teléfono ya pertenece a otra cuenta.", nullptr, nullptr},
    {"PinDeOtroEmpleado", [](Escena&) { return nuevo("Pedro", "cajero", {}, "111111"); },
     "El PIN de acceso ya está asignado a otro empleado. Por favor asigna un PIN único.", "23505", nullptr},
    {"RolDelDuenoPorOtroAdministrador",
     [](Escena& e) {
         // The scene's token becomes another administrator's.
         const QString dueno = e.n.uidDueno;
         // The owner's id is copied first because the token follows uidDueno. After this line the
         // caller is the new administrator, and the employee being edited is the real owner.
         e.n.uidDueno = crearEmpleado(e.n, QStringLiteral("admin"), {}, QStringLiteral("Otra admin"));
         QJsonObject o = nuevo("Dueño", "cajero");
         o["id"] = dueno;
         return o;
     },
     "Solo el dueño puede cambiar su rol o su acceso.", "42501", nullptr},
    {"SuperAdministradorLoNombraLaPlataforma", [](Escena&) { return nuevo("Intruso", "super_admin"); },
     "No autorizado para asignar el rol de super administrador.", "42501", nullptr},
    {"TokenDeCajero",
     [](Escena& e) {
         // Same change of caller: the save is now signed by a cashier.
         e.n.uidDueno = crearEmpleado(e.n, QStringLiteral("cajero"), {}, QStringLiteral("Caja"));
         return nuevo("Pedro", "cajero");
     },
     "Solo un administrador del negocio puede guardar empleados.", "42501", nullptr},
};

// nombre becomes the test's suffix, so each must be unique and made of letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Casos, GuardarEmpleado, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

}  // namespace
