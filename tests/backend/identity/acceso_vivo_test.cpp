// The identity stand-in follows the live rows as the policies do: a person whose
// employee access was switched off, or whose employee row is gone, gets no token for
// the business, no realtime-tree path under it and no upload address, even with an
// unexpired sign-in; the owner, an employee with access and a platform
// administrator keep all three. Against a gateway of this process on the test database.
#include "backend_fixture.h"
#include "case_names.h"
#include "live_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <memory>

using namespace identity_tests;
using namespace identity_tests::arbol;
using testing_support::BackendFixture;

namespace {

using testing_support::be;

enum class Quien { Duena, CajeroConAcceso, CajeroSinAcceso, CajeroSinFila, AdministradorPlataforma, Ajeno };

struct Caso {
    const char* nombre;
    Quien quien;
    bool pertenece;
};

class ConPasarela : public ::testing::Test {
protected:
    void SetUp() override {
        if (send("GET", be().baseUrl() + "/health").status == 0) GTEST_SKIP() << "el back end local no está en marcha";
        pasarela = std::make_unique<Pasarela>();
        ASSERT_TRUE(pasarela->started);
    }
    std::unique_ptr<Pasarela> pasarela;
};

class AccesoVivo : public ConPasarela, public ::testing::WithParamInterface<Caso> {};
using AccesoApagado = ConPasarela;

// The person of the case, made in a business of its own.
QString persona(Quien quien, const Negocio& n) {
    const QString uid = QStringLiteral("acceso-") + BackendFixture::newUuid();
    switch (quien) {
    case Quien::Duena: return n.owner;
    case Quien::CajeroConAcceso:
    case Quien::CajeroSinAcceso:
        be().exec("insert into public.profiles (id, display_name, rol, id_negocio) values ($1, 'Caja', 'cajero', $2)",
                  {uid, n.id});
        be().exec("insert into public.empleados_negocio (id, id_negocio, rol, estado_acceso) values ($1, $2, 'cajero', $3)",
                  {uid, n.id, quien == Quien::CajeroConAcceso});
        return uid;
    case Quien::CajeroSinFila:
        // Let go: the profile still names the business, the employee row is deleted.
        be().exec("insert into public.profiles (id, display_name, rol, id_negocio) values ($1, 'Caja', 'cajero', $2)",
                  {uid, n.id});
        return uid;
    case Quien::AdministradorPlataforma:
        be().exec("insert into public.profiles (id, display_name, rol) values ($1, 'Soporte', 'super_admin')", {uid});
        return uid;
    case Quien::Ajeno:
        be().exec("insert into public.profiles (id, display_name, rol) values ($1, 'Nadie', 'cajero')", {uid});
        return uid;
    }
    return uid;
}

}  // namespace

TEST_P(AccesoVivo, ElTokenElArbolYLasSubidasSiguenLaFilaViva) {
    const Caso& c = GetParam();
    const Negocio n = createNegocio();
    const QString uid = persona(c.quien, n);
    const Session s = signIn(customToken(uid), pasarela->base);
    ASSERT_FALSE(s.idToken.isEmpty());

    const Reply mint = postJson(pasarela->base + "/token-mint",
                                QJsonObject{{"data", QJsonObject{{"idNegocioSolicitado", n.id}}}}, s.idToken);
    if (c.pertenece) {
        ASSERT_EQ(mint.status, 200) << mint.body.constData();
        EXPECT_EQ(mint.json()["result"]["idNegocio"].toString(), n.id);
    } else {
        EXPECT_EQ(mint.status, 403) << mint.body.constData();
        EXPECT_TRUE(mint.body.contains("No tienes acceso a este negocio.")) << mint.body.constData();
    }

    // Without a business asked for, the token names the person's business only while she belongs.
    const Reply propio = postJson(pasarela->base + "/token-mint", QJsonObject{{"data", QJsonObject{}}}, s.idToken);
    ASSERT_EQ(propio.status, 200) << propio.body.constData();
    if (c.quien != Quien::AdministradorPlataforma)
        EXPECT_EQ(propio.json()["result"]["idNegocio"].toString(), c.pertenece ? n.id : QString()) << propio.body.constData();

    const Reply arbol = send("GET", rtdb("negocios/" + n.id + "/turno", s.idToken, pasarela->base));
    EXPECT_EQ(arbol.status, c.pertenece ? 200 : 401) << arbol.body.constData();

    // A token still naming the business (minted before the change) gets no upload address.
    const QString jwt = be().mintToken(uid, QStringLiteral("authenticated"), n.id);
    const Reply subida = send("POST", pasarela->base + "/functions/v1/storage-presign",
                              QJsonDocument(QJsonObject{{"carpeta", "vehiculos_clientes"}, {"extension", "jpg"}})
                                  .toJson(QJsonDocument::Compact),
                              {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + jwt.toLatin1()}});
    EXPECT_EQ(subida.status, c.pertenece ? 200 : 403) << subida.body.constData();
}

// Switching access off takes effect on the next request; switching it on again restores it.
TEST_F(AccesoApagado, CuentaDesdeLaSiguientePeticion) {
    const Negocio n = createNegocio();
    const QString uid = persona(Quien::CajeroConAcceso, n);
    const Session s = signIn(customToken(uid), pasarela->base);
    ASSERT_FALSE(s.idToken.isEmpty());
    auto mint = [&] {
        return postJson(pasarela->base + "/token-mint",
                        QJsonObject{{"data", QJsonObject{{"idNegocioSolicitado", n.id}}}}, s.idToken)
            .status;
    };
    EXPECT_EQ(mint(), 200);
    be().exec("update public.empleados_negocio set estado_acceso = false where id = $1 and id_negocio = $2", {uid, n.id});
    EXPECT_EQ(mint(), 403);
    be().exec("update public.empleados_negocio set estado_acceso = true where id = $1 and id_negocio = $2", {uid, n.id});
    EXPECT_EQ(mint(), 200);
}

INSTANTIATE_TEST_SUITE_P(Personas, AccesoVivo,
                         ::testing::Values(Caso{"Duena", Quien::Duena, true},
                                           Caso{"CajeroConAcceso", Quien::CajeroConAcceso, true},
                                           Caso{"CajeroConElAccesoApagado", Quien::CajeroSinAcceso, false},
                                           Caso{"CajeroSinFilaDeEmpleado", Quien::CajeroSinFila, false},
                                           Caso{"AdministradorDeLaPlataforma", Quien::AdministradorPlataforma, true},
                                           Caso{"Ajeno", Quien::Ajeno, false}),
                         testing_support::nombresDeCasos([](const Caso& c) { return c.nombre; }));
