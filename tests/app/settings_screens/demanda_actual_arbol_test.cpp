// The demand level is mirrored under the business's node of the tree after its
// row is saved: a refused row leaves the tree alone, and a tree that cannot be
// reached does not fail the save.

#include "backend_fixture.h"
#include "test_support.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/platform/identity/realtime_database.h"
#include "data/repositories/negocio_repository_impl.h"
#include "presentation/providers/auth/profile_provider.h"
#include "core/di/app_container.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// A business and its owner, created in the database on construction. The ids are member
// initialisers, so they exist before the constructor's body uses them. The two readers look at the
// two stores separately: the row in the table and the leaf in the tree.
struct Negocio_ {
    QString id = BackendFixture::newUuid();
    QString uid = u"duena-demanda-"_s + BackendFixture::newUuid();
    Negocio_() {
        BackendFixture& be = BackendFixture::instance();
        be.exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Taquería Don Beto')"_s, {id});
        be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Beto', 'admin', $2::uuid)"_s,
                {uid, id});
        be.exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, id});
    }
    QString fila() const {
        return BackendFixture::instance()
            .queryOne(u"select demanda_actual from negocios where id = $1::uuid"_s, {id})
            .value("demanda_actual"_L1).toString();
    }
    // The path identifies one leaf of the tree. The operator with an empty path takes the whole
    // JSON value as text, so a stored "alta" comes back without its quotes. A leaf that was not
    // written reads as an empty string.
    QString arbol() const {
        return BackendFixture::instance()
            .queryOne(u"select valor #>> '{}' as v from rtdb.hojas where ruta = $1"_s,
                      {u"negocios/"_s + id + u"/demanda_actual"_s})
            .value("v"_L1).toString();
    }
};

TEST(DemandaArbol, ElNivelLlegaAlArbolSoloDespuesDeSuFila) {
    Negocio_ n;
    ui_test::LiveApp app;
    app.signIn(n.uid);
    auto& perfil = app.container().get<ProfileProvider>();
    // The repository uses the app's client, so the signed-in profile has to be loaded before the
    // first write.
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
    RealtimeDatabase db(&app.messenger());
    NegocioRepositoryImpl repo(*app.client(), app.prefs(), &db);

    await(repo.actualizarDemandaActual(n.id, u"alta"_s));
    EXPECT_EQ(n.fila(), u"alta"_s);
    EXPECT_EQ(n.arbol(), u"alta"_s);

    // The refused save must throw, and both stores must keep "alta". Had the tree been written
    // before the row, it would now read "media".
    BackendFixture::instance().exec(u"update negocios set bloqueado = true where id = $1::uuid"_s, {n.id});
    EXPECT_ANY_THROW(await(repo.actualizarDemandaActual(n.id, u"media"_s)));
    EXPECT_EQ(n.fila(), u"alta"_s);
    EXPECT_EQ(n.arbol(), u"alta"_s);
}

TEST(DemandaArbol, SinArbolElGuardadoSigueEnPie) {
    Negocio_ n;
    ui_test::LiveAppOptions o;
    o.withIdentityPlatform = false;  // nobody answers the tree's channel
    ui_test::LiveApp app(o);
    BackendFixture& be = BackendFixture::instance();
    const QString token = be.mintToken(n.uid, u"authenticated"_s, n.id);
    // Without the identity platform nobody signs in, so this client carries a minted token of its
    // own and the row can still be written.
    backendkit::BackendClient client(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                     [token]() -> QCoro::Task<std::optional<QString>> { co_return token; });
    RealtimeDatabase db(&app.messenger());
    NegocioRepositoryImpl repo(client, app.prefs(), &db);
    // The await must return without throwing although the tree's write gets no answer. The row
    // then reads "media" and the tree has no leaf.
    await(repo.actualizarDemandaActual(n.id, u"media"_s));
    EXPECT_EQ(n.fila(), u"media"_s);
    EXPECT_EQ(n.arbol(), QString());
}

}  // namespace
