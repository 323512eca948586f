// The identification dialog on a signed-in device: the debt banner (not for a
// waiter), points with expired ones, a walk-in, and a car-wash customer whose
// new vehicle carries a photo from an image file. Screenshots at phone and wide sizes.

#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/widgets/pos/identificar_cliente/modal_identificar_cliente.h"
#include "presentation/widgets/pos/identificar_cliente/modal_vehiculo_selector_section.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

QString telefonoNuevo() {
    return u"81"_s + QString::number(QRandomGenerator::global()->bounded(10000000, 99999999));
}

class Dispositivo {
public:
    explicit Dispositivo(const QString& uid) {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        app.container().get<ProfileProvider>();
        app.container().get<ActiveEmpleadoProvider>();
        app.container().get<CartProvider>();
        app.signIn(uid);
        auto& negocio = app.container().get<NegocioProvider>();
        listo = waitUntil([&] { return negocio.negocio().has_value(); }, std::chrono::seconds(20));
        cart().clear();
    }
    ~Dispositivo() { cart().clear(); }
    CartProvider& cart() { return app.container().get<CartProvider>(); }

    std::unique_ptr<ModalIdentificarCliente> dialogo(ModalIdentificarCliente::Opciones o = {}) {
        auto d = std::make_unique<ModalIdentificarCliente>(app.container(), *app.client(), o, &pagina);
        d->provider().setEsperaBusqueda(std::chrono::milliseconds(1));
        d->QDialog::show();
        QCoreApplication::processEvents();
        return d;
    }

    // The page at the size with the dialog drawn over it as on a real screen.
    QString captura(ModalIdentificarCliente* d, QSize size, const QString& nombre) {
        pagina.resize(size);
        pagina.setProperty("page", true);
        pagina.show();
        d->ajustarTamano(size);
        testing_support::pump(std::chrono::milliseconds(150));
        return ui_test::screenshotWithDialogs(&pagina, {d}, nombre);
    }

    ui_test::LiveApp app;
    QWidget pagina;
    bool listo = false;
};

BackendFixture& be() { return BackendFixture::instance(); }

QString clienteDemo(const QString& nombre, const QString& telefono) {
    const QString id = BackendFixture::newUuid();
    be().exec(u"insert into public.clientes(id, id_negocio, nombre_completo, telefono) values ($1::uuid, $2::uuid, $3, $4)"_s,
              {id, ui_test::kDemoNegocio, nombre, telefono});
    return id;
}

void escribir(QLineEdit* campo, const QString& texto) {
    ASSERT_NE(campo, nullptr);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
}

bool visible(QWidget* raiz, const QString& nombre) {
    QWidget* w = raiz->findChild<QWidget*>(nombre);
    return w && w->isVisible();
}

TEST(ModalIdentificarClienteUi, ADebtorShowsTheBannerAndTheCounterPhoneFindsIt) {
    Dispositivo d(ui_test::kDemoAdmin);
    ASSERT_TRUE(d.listo);
    const QString tel = telefonoNuevo();
    const QString id = clienteDemo(u"Rogelio Salas"_s, tel);
    be().exec(u"insert into public.ventas(id_venta, id_negocio, total, monto_pagado, id_cliente, estado_venta, metodo_pago) "
              u"values (gen_random_uuid(), $1::uuid, 1250.5, 200, $2::uuid, 'pendiente_pago', 'credito')"_s,
              {ui_test::kDemoNegocio, id});
    auto dlg = d.dialogo();
    escribir(dlg->findChild<QLineEdit*>(u"telefono"_s), tel);
    ASSERT_TRUE(waitUntil([&] { return visible(dlg.get(), u"bannerDeuda"_s); }));
    EXPECT_EQ(dlg->findChild<QLabel*>(u"montoDeuda"_s)->text(), u"$1,050.50"_s);
    EXPECT_EQ(dlg->findChild<QLineEdit*>(u"nombre"_s)->text(), u"Rogelio Salas"_s);
    EXPECT_FALSE(visible(dlg.get(), u"clienteRegistrado"_s));
    d.captura(dlg.get(), {390, 844}, u"identificar_cliente_deuda_390"_s);
    d.captura(dlg.get(), {1280, 800}, u"identificar_cliente_deuda_1280"_s);

    QTest::mouseClick(dlg->findChild<QPushButton*>(u"confirmar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dlg->resultado().has_value(); }));
    EXPECT_EQ(d.cart().state().clienteId, std::optional<QString>(id));
    EXPECT_EQ(d.cart().state().clienteTelefono, std::optional<QString>(tel));
}

TEST(ModalIdentificarClienteUi, AWaiterSeesNoDebtAndExpiredPointsShowAsAChip) {
    Dispositivo d(ui_test::kDemoMesero);
    ASSERT_TRUE(d.listo);
    const QString tel = telefonoNuevo();
    const QString id = clienteDemo(u"Nayeli Cruz"_s, tel);
    be().exec(u"insert into public.ventas(id_venta, id_negocio, total, id_cliente, estado_venta) "
              u"values (gen_random_uuid(), $1::uuid, 300, $2::uuid, 'pendiente_pago')"_s,
              {ui_test::kDemoNegocio, id});
    be().exec(u"insert into public.puntos_fidelidad_cliente(id_cliente, id_negocio, puntos_saldo, total_puntos_vencidos) "
              u"values ($1::uuid, $2::uuid, 0, 3)"_s,
              {id, ui_test::kDemoNegocio});
    auto dlg = d.dialogo();
    escribir(dlg->findChild<QLineEdit*>(u"telefono"_s), tel);
    ASSERT_TRUE(waitUntil([&] { return visible(dlg.get(), u"clienteRegistrado"_s); }));
    EXPECT_FALSE(visible(dlg.get(), u"bannerDeuda"_s));
    EXPECT_EQ(dlg->findChild<QLabel*>(u"puntos"_s)->text(), u"0 pts"_s);
    EXPECT_EQ(dlg->findChild<QLabel*>(u"puntosVencidos"_s)->text(), u"3 venc."_s);
}

TEST(ModalIdentificarClienteUi, AWalkInIsOnlyANameOnTheTicket) {
    Dispositivo d(ui_test::kDemoCajero);
    ASSERT_TRUE(d.listo);
    auto dlg = d.dialogo();
    escribir(dlg->findChild<QLineEdit*>(u"telefono"_s), u"1234"_s);
    escribir(dlg->findChild<QLineEdit*>(u"nombre"_s), u"Juan"_s);
    d.captura(dlg.get(), {390, 844}, u"identificar_cliente_mostrador_390"_s);
    d.captura(dlg.get(), {1280, 800}, u"identificar_cliente_mostrador_1280"_s);
    QTest::mouseClick(dlg->findChild<QPushButton*>(u"confirmar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dlg->resultado().has_value(); }));
    EXPECT_EQ(*dlg->resultado(), (ClienteIdentificadoResult{u"Juan"_s, u"1234"_s, std::nullopt}));
    EXPECT_EQ(d.cart().state().clienteNombre, std::optional<QString>(u"Juan"_s));
    EXPECT_FALSE(d.cart().state().clienteId);
}

TEST(ModalIdentificarClienteUi, ACarWashCustomerGetsANewVehicleWithItsPhoto) {
    Dispositivo d(ui_test::kDemoCajero);
    ASSERT_TRUE(d.listo);
    const QString tel = telefonoNuevo();
    auto dlg = d.dialogo({.forzarAutolavado = true});
    escribir(dlg->findChild<QLineEdit*>(u"telefono"_s), tel);
    ASSERT_TRUE(waitUntil([&] { return !dlg->provider().state().buscando && dlg->provider().state().mostrarFormularioVehiculo; }));
    escribir(dlg->findChild<QLineEdit*>(u"nombre"_s), u"Karla"_s);
    escribir(dlg->findChild<QLineEdit*>(u"marcaModelo"_s), u"Nissan Versa"_s);
    escribir(dlg->findChild<QLineEdit*>(u"color"_s), u"Gris"_s);
    escribir(dlg->findChild<QLineEdit*>(u"placa"_s), u"xhn-962"_s);
    EXPECT_EQ(dlg->findChild<QLineEdit*>(u"placa"_s)->text(), u"XHN-962"_s);
    QTest::mouseClick(dlg->findChild<QPushButton*>(u"masTapetes"_s), Qt::LeftButton);
    EXPECT_EQ(dlg->provider().state().numeroTapetes, 5);

    QImage foto(64, 48, QImage::Format_RGB32);
    foto.fill(Qt::darkCyan);
    const QString ruta = d.app.folder() + u"/versa.jpg"_s;
    ASSERT_TRUE(foto.save(ruta, "JPEG"));
    dlg->provider().setFotoVehiculo(ruta);
    d.captura(dlg.get(), {390, 844}, u"identificar_cliente_vehiculo_390"_s);
    d.captura(dlg.get(), {1280, 800}, u"identificar_cliente_vehiculo_1280"_s);

    QTest::mouseClick(dlg->findChild<QPushButton*>(u"confirmar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dlg->resultado().has_value(); }, std::chrono::seconds(10)))
        << dlg->provider().state().errorTexto.value_or(QString()).toStdString();
    const std::optional<ClienteVehiculo>& v = d.cart().state().vehiculo;
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->id.isEmpty());
    EXPECT_EQ(v->placa, std::optional<QString>(u"XHN-962"_s));
    EXPECT_EQ(d.cart().state().numeroTapetes, 5);
    ASSERT_TRUE(v->fotoUrl);
    EXPECT_TRUE(v->fotoUrl->contains(u"vehiculos_clientes/"_s)) << v->fotoUrl->toStdString();
    EXPECT_TRUE(v->fotoUrl->endsWith(u".jpg"_s));
    const QJsonObject fila = be().queryOne(u"select foto_url, numero_tapetes_default from public.cliente_vehiculos where id = $1::uuid"_s,
                                           {v->id});
    EXPECT_EQ(fila.value(u"foto_url"_s).toString(), *v->fotoUrl);
    EXPECT_EQ(fila.value(u"numero_tapetes_default"_s).toInt(), 5);
}

}  // namespace
