// The courier status screen under a fleet manager's token: his couriers with
// their switches, a reason asked before cutting a courier whose order is on its
// way ("en camino" as stored), a free courier cut at once, and a new courier
// shown live.

#include "backend_fixture.h"
#include "test_support.h"
#include "ui_test_support.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/admin/dialogo_desconexion_repartidor.h"
#include "presentation/screens/admin/estatus_repartidores_screen.h"
#include "presentation/widgets/floating_message.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Each test gets its own fleet and manager, and a client with the manager's token for the screen.
// Couriers are added, and results checked, in SQL through `be`, so an expectation on a row doesn't
// depend on what the screen believes.
class EstatusRepartidores : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        be = &BackendFixture::instance();
        flotilla = BackendFixture::newUuid();
        // Built from the fleet's new uuid, so it is as unique as the fleet. The manager's profile
        // goes in before the fleet that names it.
        admin = u"ger-"_s + flotilla;
        be->exec(u"insert into public.profiles(id, display_name, rol) values ($1, 'Gerente', 'fleet_manager')"_s, {admin});
        be->exec(u"insert into public.flotillas(id, nombre, id_administrador) values ($1::uuid, 'Rayo', $2)"_s, {flotilla, admin});
        const QString t = be->mintToken(admin);
        backendkit::BackendClientOptions options;
        options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(3000));
        client = std::make_unique<backendkit::BackendClient>(
            QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
    }

    // A courier is two rows under one id: the profile holds the name and phone, the other the
    // fleet and the approval state. The returned id also leads to the courier's switch on the
    // screen, named "acceso_" plus the id.
    QString repartidor(const QString& nombre, const QString& estado = u"aprobado"_s) {
        const QString id = u"rp-"_s + BackendFixture::newUuid();
        be->exec(u"insert into public.profiles(id, display_name, rol, telefono) values ($1, $2, 'repartidor', '5512340000')"_s,
                 {id, nombre});
        be->exec(u"insert into public.repartidores(id, id_flotilla, estado_aprobacion) values ($1, $2::uuid, $3)"_s,
                 {id, flotilla, estado});
        return id;
    }
    // Read afresh from the database on each call, so it can be polled while the screen's request
    // is still running.
    QJsonObject fila(const QString& id) {
        return be->queryOne(u"select estado_aprobacion, motivo_desconexion from public.repartidores where id = $1"_s, {id});
    }

    BackendFixture* be = nullptr;
    QString flotilla, admin;
    std::unique_ptr<backendkit::BackendClient> client;
};

TEST_F(EstatusRepartidores, ABusyCourierIsCutOnlyWithAReasonAFreeOneAtOnce) {
    const QString ana = repartidor(u"Ana"_s);
    const QString beto = repartidor(u"Beto"_s);
    const QString folio = u"MAND-"_s + QString::number(QRandomGenerator::global()->bounded(100000, 999999));
    // Only Ana gets an order under way, stored as 'en camino' with a space. Beto has none, and
    // that alone makes the two cases differ.
    be->exec(u"insert into public.ventas(id_venta, id_flotilla, origen_venta, estado_pedido, id_repartidor, folio_mandado) "
             u"values (gen_random_uuid(), $1::uuid, 'mandado', 'en camino', $2, $3)"_s,
             {flotilla, ana, folio});
    EstatusRepartidoresScreen pantalla(*client, admin);
    pantalla.resize(390, 844);
    pantalla.show();
    ASSERT_TRUE(waitUntil([&] { return !pantalla.provider().state().cargando && pantalla.provider().state().repartidores.size() == 2; }));
    ui_test::screenshot(&pantalla, {390, 844}, u"estatus_repartidores_390"_s);
    ui_test::screenshot(&pantalla, {1280, 800}, u"estatus_repartidores_1280"_s);

    auto* sw = pantalla.findChild<ToggleSwitch*>(u"acceso_"_s + ana);
    ASSERT_NE(sw, nullptr);
    // Sends the switch's request signal directly, with no click; false asks for access to be cut.
    emit sw->toggleRequested(false);
    DialogoDesconexionRepartidor* d = nullptr;
    // The condition also assigns `d`, so a successful wait leaves it pointing at the open dialog.
    ASSERT_TRUE(waitUntil([&] { return (d = ui_test::visibleTopLevel<DialogoDesconexionRepartidor>()) != nullptr; }));
    EXPECT_EQ(d->findChild<QLabel*>(u"textoAdvertencia"_s)->text(),
              u"El repartidor \"Ana\" tiene un pedido activo (Folio: #"_s + folio + u")."_s);
    // While the dialog waits for an answer nothing may have been written yet.
    EXPECT_EQ(fila(ana).value(u"estado_aprobacion"_s).toString(), u"aprobado"_s);
    // The third entry of the list, "Accidente / Emergencia personal" in the text checked below.
    d->findChild<QComboBox*>(u"motivo"_s)->setCurrentIndex(2);
    // The outer blanks must go: reason and notes are stored joined by one space, ending in
    // "personal choque leve".
    d->findChild<QLineEdit*>(u"notas"_s)->setText(u"  choque leve "_s);
    QTest::mouseClick(d->findChild<QPushButton*>(u"apagarAcceso"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fila(ana).value(u"estado_aprobacion"_s).toString() == u"suspendido"; }));
    // Not polled like the state, so the reason has to be stored no later than the state itself.
    EXPECT_EQ(fila(ana).value(u"motivo_desconexion"_s).toString(), u"Accidente / Emergencia personal choque leve"_s);

    // Messages need a host widget to appear on. The screen is a local, so the host is cleared
    // again at the end, before the screen is destroyed.
    FloatingMessages::setHost(&pantalla);
    emit pantalla.findChild<ToggleSwitch*>(u"acceso_"_s + beto)->toggleRequested(false);
    ASSERT_TRUE(waitUntil([&] { return fila(beto).value(u"estado_aprobacion"_s).toString() == u"suspendido"; }));
    // A free courier is cut without a reason, and the column must be a real null; an empty text
    // would fail.
    EXPECT_TRUE(fila(beto).value(u"motivo_desconexion"_s).isNull());
    // Cutting access is told in grey, granting it in green.
    QLabel* gris = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (FloatingMessage* m : FloatingMessages::visible())
            if (auto* l = m->findChild<QLabel*>(u"mensajeGrisTexto"_s)) gris = l;
        return gris != nullptr;
    }));
    EXPECT_EQ(gris->text(), u"Acceso desactivado."_s);
    // The colour belongs to the box around the label. The cast gives null if the parent is another
    // kind of widget, hence the assertion before it is used.
    auto* caja = qobject_cast<UiSuperficie*>(gris->parentWidget());
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(caja->fondo(), QColor::fromRgba(AppPalette::kGray600));
    ui_test::screenshot(&pantalla, {390, 844}, u"estatus_acceso_desactivado_390"_s);
    emit pantalla.findChild<ToggleSwitch*>(u"acceso_"_s + beto)->toggleRequested(true);
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Acceso activado correctamente."_s; }));
    // Just one message may be left: the green one takes the place of the grey one and does not
    // stack on it.
    ASSERT_EQ(FloatingMessages::visible().size(), 1);
    EXPECT_EQ(FloatingMessages::visible().front()->kind(), FloatingMessage::Kind::success);
    // Checked without waiting, so the success message may appear only once the change is stored.
    EXPECT_EQ(fila(beto).value(u"estado_aprobacion"_s).toString(), u"aprobado"_s);
    FloatingMessages::hideAll();
    FloatingMessages::setHost(nullptr);
}

TEST_F(EstatusRepartidores, ANewCourierShowsUpLive) {
    // Inserted before the screen exists, so the first read finds one courier and gives a known
    // starting point.
    repartidor(u"Carla"_s);
    EstatusRepartidoresScreen pantalla(*client, admin);
    pantalla.show();
    ASSERT_TRUE(waitUntil([&] { return !pantalla.provider().state().cargando; }));
    // Subscribed and past its own first read: the next row can only come live.
    ASSERT_TRUE(waitUntil([&] { return pantalla.provider().siguiendoCambios(); }, std::chrono::seconds(8)));
    // Lets events already queued reach the screen, so the count of one below is taken after them.
    QCoreApplication::processEvents();
    ASSERT_EQ(pantalla.provider().state().repartidores.size(), 1);
    // The state is 'pendiente', so a courier not yet approved must be listed as well.
    repartidor(u"Dani"_s, u"pendiente"_s);
    // No reload is asked for here; the second courier has to arrive through the subscription
    // within the limit.
    EXPECT_TRUE(waitUntil([&] { return pantalla.provider().state().repartidores.size() == 2; }, std::chrono::seconds(8)));
}

}  // namespace
