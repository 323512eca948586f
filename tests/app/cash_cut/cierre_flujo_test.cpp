// The closing flow on the cut screen of an administrator: the count survives a
// switch of cashier, a double tap runs one flow and one close; a figures read that fails keeps the register open, with
// nothing queued and nobody signed out.

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "core/storage/device_preferences.h"
#include "data/models/corte_caja_model.h"
#include "data/repositories/cortes_caja_repository_impl.h"
#include "domain/usecases/abrir_caja_use_case.h"
#include "domain/usecases/cerrar_caja_use_case.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/caja/corte_caja_screen.h"
#include "presentation/screens/caja/dialogo_cerrar_caja_confirmacion.h"
#include "presentation/screens/caja/dialogo_ventas_pendientes_cierre_caja.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using cash_cut::dialogo;
using cash_cut::Programa;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// The query must name its number "n", the one column read here.
int contar(const QString& sql, const QVariantList& params) {
    return BackendFixture::instance().queryOne(sql, params).value(u"n"_s).toInt();
}

// Reads the session's state from the database, independently of what a provider or its cache
// holds.
QString estadoDe(const QString& idCorte) {
    return BackendFixture::instance()
        .queryOne(u"select estado from cortes_caja where id_corte = $1::uuid"_s, {idCorte})
        .value(u"estado"_s)
        .toString();
}

// Answers the unpaid-sales question (when the business has any) and confirms.
bool confirmar() {
    // Having no unpaid sales is normal, so a missing question isn't a failure; it only costs the
    // three-second wait.
    if (auto* pendientes = dialogo<DialogoVentasPendientesCierreCaja>(std::chrono::seconds(3)))
        ui_test::click(pendientes->findChild<QPushButton*>(u"Dejar como pendientes de pago"_s));
    // False when the confirmation never shows or its button can't be clicked. True means only that
    // the click was made; callers wait for the close or its error themselves.
    auto* d = dialogo<DialogoCerrarCajaConfirmacion>();
    return d && ui_test::clickButton(d, u"Sí, Cerrar Caja"_s);
}

TEST(CierreFlujo, ADoubleTapRunsOneFlowAndOneClose) {
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    auto& cortes = p.container().get<CortesCajaProvider>();
    ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
        return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
    }));
    const auto corte = await(cortes.abrir(cash_cut::negocio().id, cash_cut::negocio().admin, false, 200));
    ASSERT_TRUE(corte);
    OpcionesMovimientoCaja entrada;
    entrada.metodoPago = u"efectivo"_s;
    // The 200 float and this cash entry of 30 make the 230 expected by the screen, the count and
    // the ticket.
    ASSERT_TRUE(await(cortes.registrarMovimientoCaja(u"Cambio"_s, TipoMovimientoCaja::entrada, 30, entrada)));

    auto* pantalla = new CorteCajaScreen(CorteCajaScreen::serviciosDe(p.container()));
    int impresos = 0;
    // Takes the place of real printing and checks the ticket's figures as they arrive. It captures
    // the counter by reference, so the counter must outlive the screen's use of it.
    pantalla->setImprimir([&impresos](CorteCajaTicketInput in) -> QCoro::Task<> {
        ++impresos;
        EXPECT_DOUBLE_EQ(in.efectivoEsperado, 230);
        EXPECT_DOUBLE_EQ(in.efectivoContado, 230);
        EXPECT_DOUBLE_EQ(in.diferencia, 0);
        co_return;
    });
    Navigator::navigatorKey()->push(pantalla);
    // Turns null when the screen is destroyed, which the last check relies on; the raw pointer
    // must not be used after the sign-out.
    QPointer<CorteCajaScreen> vigilada(pantalla);
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"ESPERADO EN EFECTIVO"_s); }));
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"$230"_s); }));
    ui_test::screenshot(p.root.get(), {390, 844}, u"corte_admin_390"_s);
    ui_test::screenshot(p.root.get(), {1280, 800}, u"corte_admin_1280"_s);
    // Sets the narrow size again after the wide picture, and the pump lets the layout settle
    // before the buttons are looked up and clicked.
    p.root->resize(390, 844);
    testing_support::pump(std::chrono::milliseconds(100));

    // The count stays while the administrator looks at another cashier's register.
    for (const char* d : {"mas_200", "mas_20", "mas_10"})
        ui_test::click(ui_test::find<QPushButton>(pantalla, QString::fromLatin1(d)));
    ASSERT_TRUE(waitUntil([&] { return pantalla->totalContado() == 230; }));
    // Picks a cashier as a user would. The combo is looked up afresh on each poll, and findData
    // stays at -1 until that person is in the list.
    auto elegir = [&](const QString& id) {
        QComboBox* combo = nullptr;
        if (!waitUntil([&] {
                combo = ui_test::find<QComboBox>(pantalla, u"selectorCajero"_s);
                return combo && combo->findData(id) >= 0;
            }))
            return false;
        const int i = combo->findData(id);
        combo->setCurrentIndex(i);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted
        // by hand for the screen to react.
        emit combo->activated(i);
        return true;
    };
    ASSERT_TRUE(elegir(cash_cut::negocio().cajero));
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"Caja cerrada"_s); }));
    EXPECT_TRUE(ui_test::showsText(pantalla, u"Aperturar esta caja"_s));
    EXPECT_TRUE(ui_test::showsText(pantalla, u"Operar en una caja abierta"_s));  // Marco's is open
    ASSERT_TRUE(elegir(cash_cut::negocio().admin));
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"ESPERADO EN EFECTIVO"_s); }));
    ASSERT_TRUE(waitUntil([&] { return ui_test::find<QLabel>(pantalla, u"totalContado"_s) != nullptr; }));
    // The label is read after going to the cashier and back, so the 230 must have been kept and
    // not counted again.
    EXPECT_EQ(ui_test::find<QLabel>(pantalla, u"totalContado"_s)->text(), u"$230"_s);

    auto* boton = ui_test::find<QPushButton>(pantalla, u"botonCerrarCaja"_s);
    ASSERT_NE(boton, nullptr);
    // Two clicks with no wait between them: the second arrives while the flow started by the first
    // is still under way.
    QTest::mouseClick(boton, Qt::LeftButton);
    QTest::mouseClick(boton, Qt::LeftButton);
    // Unpaid orders other tests left in the business ask first; one question only.
    if (auto* pendientes = dialogo<DialogoVentasPendientesCierreCaja>(std::chrono::seconds(3))) {
        EXPECT_EQ(cash_cut::dialogosVisibles<DialogoVentasPendientesCierreCaja>(), 1);
        ui_test::click(pendientes->findChild<QPushButton*>(u"Dejar como pendientes de pago"_s));
    }
    ASSERT_NE(dialogo<DialogoCerrarCajaConfirmacion>(), nullptr);
    // Gives a second confirmation time to appear; without the pause, a count of one could simply
    // be too early.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_EQ(cash_cut::dialogosVisibles<DialogoCerrarCajaConfirmacion>(), 1);
    // The pending question has been answered by now, so confirmar() finds none, waits out its
    // three seconds and then accepts the open confirmation.
    ASSERT_TRUE(confirmar());
    // A finished close signs the administrator out, so the guard's return to PIN entry marks the
    // end of the flow.
    ASSERT_TRUE(waitUntil([&] { return p.guard()->decision().screen == GuardScreen::pinLogin; }, std::chrono::seconds(20)));
    EXPECT_EQ(impresos, 1);
    EXPECT_EQ(estadoDe(corte->idCorte), u"cerrada"_s);
    // Waits for the first activity row, then pauses so that a duplicate from the second tap would
    // also be there to be counted.
    ASSERT_TRUE(waitUntil([&] {
        return contar(u"select count(*) as n from registro_actividad where id_corte = $1::uuid"_s, {corte->idCorte}) > 0;
    }));
    testing_support::pump(std::chrono::milliseconds(300));
    // The window count puts the total number of matching rows on each row, so this one read gives
    // both the count and the row's fields.
    const QJsonObject r = BackendFixture::instance().queryOne(
        u"select count(*) over () as n, metodo_autorizacion, id_admin_autorizador, descripcion from registro_actividad "
        "where id_corte = $1::uuid"_s,
        {corte->idCorte});
    EXPECT_EQ(r.value(u"n"_s).toInt(), 1);
    EXPECT_EQ(r.value(u"metodo_autorizacion"_s).toString(), u"admin_directo"_s);
    EXPECT_EQ(r.value(u"id_admin_autorizador"_s).toString(), cash_cut::negocio().admin);
    // Counted 230 less expected 230 gives the $0.00 written in the description.
    EXPECT_TRUE(r.value(u"descripcion"_s).toString().contains(u"Diferencia: $0.00"_s));
    EXPECT_FALSE(vigilada);  // the screen left with the sign-out
}

TEST(CierreFlujo, AFailedFiguresReadKeepsTheRegisterOpen) {
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    auto& be = BackendFixture::instance();
    const QString idCorte = BackendFixture::newUuid();
    // The session is really open in the working back end. Reading it there later shows whether the
    // failed close changed anything.
    be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
            "values ($1::uuid, $2::uuid, $3, 300, 'abierta')"_s,
            {idCorte, cash_cut::negocio().id, cash_cut::negocio().admin});

    // The session as the device knows it, over a back end that does not answer.
    QTcpServer hueco;
    // Port 0 lets the system choose a free port. Closing the server right after leaves an address
    // where nothing listens, so requests to it fail.
    hueco.listen(QHostAddress::LocalHost, 0);
    const QUrl apagado(u"http://127.0.0.1:%1"_s.arg(hueco.serverPort()));
    hueco.close();
    const QString token = be.mintToken(cash_cut::negocio().admin, u"authenticated"_s, cash_cut::negocio().id);
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClientOptions corto;
    // Caps each request at two seconds, so that a request left hanging can fail well within the
    // fifteen-second wait for the error.
    corto.requestTimeout = std::chrono::milliseconds(2000);
    backendkit::BackendClient cliente(apagado, be.anonKey(), std::make_shared<backendkit::QtHttpClient>(), tokens, corto);
    // A preferences file apart from the program's own, so the cached session and the queue checked
    // below belong to this test's provider.
    DevicePreferences prefs(QDir(p.app.folder()).filePath(u"prefs_apagado.json"_s));
    CorteCaja c;
    c.idCorte = idCorte;
    c.idNegocio = cash_cut::negocio().id;
    c.idUsuario = cash_cut::negocio().admin;
    c.fondoInicial = 300;
    c.fechaApertura = QDateTime::currentDateTimeUtc();
    // Must be stored before the provider starts: with its back end unreachable, the cache is where
    // it can find the session. The assertion after the start has no wait, so the cached session
    // has to be there at once.
    await(prefs.setString(CortesCajaProvider::claveCache(cash_cut::negocio().id, cash_cut::negocio().admin),
                          QString::fromUtf8(QJsonDocument(CorteCajaModel::toJson(c)).toJson(QJsonDocument::Compact))));
    CortesCajaRepositoryImpl repo(cliente, prefs);
    AbrirCajaUseCase abrir(repo);
    CerrarCajaUseCase cerrar(repo);
    CortesCajaProvider cortes(abrir, cerrar, repo, prefs);
    cortes.startEscuchaCortes(cash_cut::negocio().id, cash_cut::negocio().admin);
    ASSERT_TRUE(cortes.cortePropio());

    auto servicios = CorteCajaScreen::serviciosDe(p.container());
    // Only the register provider is replaced. The other services still come from the running
    // program and its working back end, so the failure is confined to the register's own reads and
    // writes.
    servicios.cortes = &cortes;
    auto* pantalla = new CorteCajaScreen(servicios);
    int impresos = 0;
    pantalla->setImprimir([&impresos](CorteCajaTicketInput) -> QCoro::Task<> {
        ++impresos;
        co_return;
    });
    Navigator::navigatorKey()->push(pantalla);
    ASSERT_TRUE(waitUntil([&] { return ui_test::findButton(pantalla, u"Cerrar caja"_s) != nullptr; },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(ui_test::clickButton(pantalla, u"Cerrar caja"_s));
    ASSERT_TRUE(confirmar());
    // The error message marks the end of the failed attempt, so the checks that follow don't run
    // while it is still going.
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText().startsWith(u"Error al cerrar caja: "_s); },
                          std::chrono::seconds(15)));
    // The checks below are mostly that something did not happen, so late effects get time to show
    // first.
    testing_support::pump(std::chrono::milliseconds(300));
    // The closing flag must be down again after the error, or the register could not be closed on
    // a second try.
    EXPECT_FALSE(pantalla->cerrando());
    EXPECT_TRUE(ui_test::showsText(pantalla, u"Cerrar caja"_s));
    EXPECT_TRUE(cortes.cortePropio());
    EXPECT_EQ(estadoDe(idCorte), u"abierta"_s);
    // A queue never written reads as empty text. The session's id must not be in it, or the close
    // could be sent later although the user was told it failed.
    EXPECT_FALSE(prefs.getString(QString::fromLatin1(CortesCajaRepositoryImpl::kClaveCola)).value_or(QString())
                     .contains(idCorte));
    EXPECT_EQ(impresos, 0);
    // An employee still active shows that the failure didn't run the sign-out that ends a
    // successful close.
    EXPECT_TRUE(p.container().get<ActiveEmpleadoProvider>().empleadoActivo());
    EXPECT_EQ(contar(u"select count(*) as n from registro_actividad where id_corte = $1::uuid"_s, {idCorte}), 0);
    // The screen holds this test's register holder and client: it goes before they do.
    QPointer<CorteCajaScreen> abierta(pantalla);
    // The screen is deleted directly instead of popped. If it were already gone the QPointer would
    // give null, and deleting null does nothing.
    delete abierta.data();
    // The test succeeds with the session still open in the database, so it is closed here for the
    // next one.
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
}

}  // namespace
