// The identification dialog on a signed-in device: the debt banner (not for a
// waiter), points with expired ones, a walk-in, and a car-wash customer whose
// new vehicle carries a photo from an image file. Screenshots at phone and wide sizes.

#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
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
#include "presentation/widgets/pos/identificar_cliente/vehiculo_photo_picker.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "engine/plugin_registrar.h"
#include "plugins/plugin_registrations.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// "81" and eight random digits make the ten that start a search. The lower bound rules out a
// shorter number, as in 81 and 10000000, which give 8110000000.
QString telefonoNuevo() {
    return u"81"_s + QString::number(QRandomGenerator::global()->bounded(10000000, 99999999));
}

// One signed-in app with an empty ticket and a page to hold dialogs. A test first writes its
// business and staff, then builds this with the staff uid, checks listo, and only then opens a
// dialog.
class Dispositivo {
public:
    explicit Dispositivo(const QString& uid) {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        // These three are fetched before signIn so that they already exist when the session
        // begins.
        app.container().get<ProfileProvider>();
        app.container().get<ActiveEmpleadoProvider>();
        app.container().get<CartProvider>();
        app.signIn(uid);
        auto& negocio = app.container().get<NegocioProvider>();
        // The business arrives asynchronously after the sign-in. A constructor can't use a fatal
        // googletest assertion, so the outcome is kept in listo and each test asserts it before
        // going on.
        listo = waitUntil([&] { return negocio.negocio().has_value(); }, std::chrono::seconds(20));
        cart().clear();
    }
    // The body runs before the members are destroyed, so the container is still there to hand out
    // the cart.
    ~Dispositivo() { cart().clear(); }
    CartProvider& cart() { return app.container().get<CartProvider>(); }

    // The dialog is a child of the page but belongs to the returned pointer, so it must be gone
    // before the page is. Tests get this by declaring it after the Dispositivo. Deleting a child
    // first is fine in Qt, which then takes it off its parent's list.
    std::unique_ptr<ModalIdentificarCliente> dialogo(ModalIdentificarCliente::Opciones o = {}) {
        auto d = std::make_unique<ModalIdentificarCliente>(app.container(), *app.client(), o, &pagina);
        d->provider().setEsperaBusqueda(std::chrono::milliseconds(1));
        // The qualified name picks the show inherited by QDialog, whatever the modal itself
        // declares under that name. It returns at once, unlike exec(), so the test can go on to
        // type and click.
        d->QDialog::show();
        QCoreApplication::processEvents();
        return d;
    }

    // The page at the size with the dialog drawn over it as on a real screen.
    QString captura(ModalIdentificarCliente* d, QSize size, const QString& nombre) {
        pagina.resize(size);
        pagina.setProperty("page", true);
        pagina.show();
        // The dialog is fitted after the page has its new size, and the short pump lets layouts
        // and repaints finish before the picture is taken.
        d->ajustarTamano(size);
        testing_support::pump(std::chrono::milliseconds(150));
        return ui_test::screenshotWithDialogs(&pagina, {d}, nombre);
    }

    // Declared before the page, so the page and any widget left in it are destroyed while the app
    // still exists.
    ui_test::LiveApp app;
    QWidget pagina;
    bool listo = false;
};

using testing_support::be;

// The test's own business: the customers and debts it writes are seen, and cleared, by
// no other test running beside it.
struct NegocioPropio {
    QString id = BackendFixture::newUuid();
    // Built from id, so it has to stay declared after it: members are initialised in declaration
    // order. The first eight characters of the uuid keep the owner's uid apart from that of
    // another test's business.
    QString duena = u"duena-ident-"_s + id.left(8);
    NegocioPropio() {
        be().exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Autolavado Norte', $2)"_s, {id, duena});
        be().exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $2::uuid)"_s,
                  {duena, id});
        be().exec(u"insert into public.empleados_negocio(id, id_negocio, rol, nombre_pos) values ($1, $2::uuid, 'admin', 'Dueña')"_s,
                  {duena, id});
    }
    // A staff member of the role; returns the uid to sign in with.
    QString personal(const QString& rol) const {
        // The uid depends only on the role and the business, so one business can have one member
        // of each role through this helper; a second call with the same role would repeat the key.
        // The role also serves as the person's name.
        const QString uid = rol + u"-ident-"_s + id.left(8);
        be().exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, $2, $2, $3::uuid)"_s,
                  {uid, rol, id});
        be().exec(u"insert into public.empleados_negocio(id, id_negocio, rol, nombre_pos) values ($1, $2::uuid, $3, $3)"_s,
                  {uid, id, rol});
        return uid;
    }
    QString cliente(const QString& nombre, const QString& telefono) const {
        const QString idCliente = BackendFixture::newUuid();
        be().exec(u"insert into public.clientes(id, id_negocio, nombre_completo, telefono) values ($1::uuid, $2::uuid, $3, $4)"_s,
                  {idCliente, id, nombre, telefono});
        return idCliente;
    }
};

// Types through key events, so the field reacts as it does to a person; setText would not emit
// textEdited. Selecting everything first makes the new text replace the old one. The fatal
// assertion needs a void function, and on failure it leaves this helper only, not the test that
// called it.
void escribir(QLineEdit* campo, const QString& texto) {
    ASSERT_NE(campo, nullptr);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
}

// A widget that doesn't exist counts as not visible, so the callers need no null check. isVisible
// also asks for every ancestor to be shown, which makes a section inside a hidden container false
// too.
bool visible(QWidget* raiz, const QString& nombre) {
    QWidget* w = raiz->findChild<QWidget*>(nombre);
    return w && w->isVisible();
}

TEST(ModalIdentificarClienteUi, ADebtorShowsTheBannerAndTheCounterPhoneFindsIt) {
    const NegocioPropio n;
    Dispositivo d(n.personal(u"admin"_s));
    ASSERT_TRUE(d.listo);
    const QString tel = telefonoNuevo();
    const QString id = n.cliente(u"Rogelio Salas"_s, tel);
    // A total of 1250.5 with 200 paid leaves 1050.5 owed, which the banner must show as
    // "$1,050.50", with the thousands separator and two decimals.
    be().exec(u"insert into public.ventas(id_venta, id_negocio, total, monto_pagado, id_cliente, estado_venta, metodo_pago) "
              u"values (gen_random_uuid(), $1::uuid, 1250.5, 200, $2::uuid, 'pendiente_pago', 'credito')"_s,
              {n.id, id});
    auto dlg = d.dialogo();
    escribir(dlg->findChild<QLineEdit*>(u"telefono"_s), tel);
    ASSERT_TRUE(waitUntil([&] { return visible(dlg.get(), u"bannerDeuda"_s); }));
    EXPECT_EQ(dlg->findChild<QLabel*>(u"montoDeuda"_s)->text(), u"$1,050.50"_s);
    EXPECT_EQ(dlg->findChild<QLineEdit*>(u"nombre"_s)->text(), u"Rogelio Salas"_s);
    // A debtor gets the banner in place of the registered-customer section, not both.
    EXPECT_FALSE(visible(dlg.get(), u"clienteRegistrado"_s));
    d.captura(dlg.get(), {390, 844}, u"identificar_cliente_deuda_390"_s);
    d.captura(dlg.get(), {1280, 800}, u"identificar_cliente_deuda_1280"_s);

    QTest::mouseClick(dlg->findChild<QPushButton*>(u"confirmar"_s), Qt::LeftButton);
    // Confirming works asynchronously, so the result is waited for and the cart is read only after
    // it is there.
    ASSERT_TRUE(waitUntil([&] { return dlg->resultado().has_value(); }));
    EXPECT_EQ(d.cart().state().clienteId, std::optional<QString>(id));
    EXPECT_EQ(d.cart().state().clienteTelefono, std::optional<QString>(tel));
}

TEST(ModalIdentificarClienteUi, AWaiterSeesNoDebtAndExpiredPointsShowAsAChip) {
    const NegocioPropio n;
    Dispositivo d(n.personal(u"mesero"_s));
    ASSERT_TRUE(d.listo);
    const QString tel = telefonoNuevo();
    const QString id = n.cliente(u"Nayeli Cruz"_s, tel);
    // The customer does owe money, 300 with nothing paid, so a missing banner is due to the
    // waiter's role and not to a clean account.
    be().exec(u"insert into public.ventas(id_venta, id_negocio, total, id_cliente, estado_venta) "
              u"values (gen_random_uuid(), $1::uuid, 300, $2::uuid, 'pendiente_pago')"_s,
              {n.id, id});
    // A zero balance next to 3 expired points checks that "0 pts" is still written out and that
    // the expired ones get their own label.
    be().exec(u"insert into public.puntos_fidelidad_cliente(id_cliente, id_negocio, puntos_saldo, total_puntos_vencidos) "
              u"values ($1::uuid, $2::uuid, 0, 3)"_s,
              {id, n.id});
    auto dlg = d.dialogo();
    escribir(dlg->findChild<QLineEdit*>(u"telefono"_s), tel);
    // The registered section marks the moment the search has been shown. Checking for the absent
    // banner before that would pass without proving anything.
    ASSERT_TRUE(waitUntil([&] { return visible(dlg.get(), u"clienteRegistrado"_s); }));
    EXPECT_FALSE(visible(dlg.get(), u"bannerDeuda"_s));
    EXPECT_EQ(dlg->findChild<QLabel*>(u"puntos"_s)->text(), u"0 pts"_s);
    EXPECT_EQ(dlg->findChild<QLabel*>(u"puntosVencidos"_s)->text(), u"3 venc."_s);
}

TEST(ModalIdentificarClienteUi, AWalkInIsOnlyANameOnTheTicket) {
    const NegocioPropio n;
    Dispositivo d(n.personal(u"cajero"_s));
    ASSERT_TRUE(d.listo);
    auto dlg = d.dialogo();
    // The phone is typed before the name, because a change of the phone empties the name.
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
    const NegocioPropio n;
    Dispositivo d(n.personal(u"cajero"_s));
    ASSERT_TRUE(d.listo);
    const QString tel = telefonoNuevo();
    auto dlg = d.dialogo({.forzarAutolavado = true});
    escribir(dlg->findChild<QLineEdit*>(u"telefono"_s), tel);
    // An unknown phone ends its search by opening the vehicle form. The fields are filled only
    // after that, so the end of the search can't overwrite them or find them hidden.
    ASSERT_TRUE(waitUntil([&] { return !dlg->provider().state().buscando && dlg->provider().state().mostrarFormularioVehiculo; }));
    escribir(dlg->findChild<QLineEdit*>(u"nombre"_s), u"Karla"_s);
    escribir(dlg->findChild<QLineEdit*>(u"marcaModelo"_s), u"Nissan Versa"_s);
    escribir(dlg->findChild<QLineEdit*>(u"color"_s), u"Gris"_s);
    escribir(dlg->findChild<QLineEdit*>(u"placa"_s), u"xhn-962"_s);
    // The plate is turned to capitals while it is typed: "xhn-962" already reads "XHN-962" in the
    // field, and the ticket must carry the same text later.
    EXPECT_EQ(dlg->findChild<QLineEdit*>(u"placa"_s)->text(), u"XHN-962"_s);
    QTest::mouseClick(dlg->findChild<QPushButton*>(u"masTapetes"_s), Qt::LeftButton);
    // The 5 reached with this click is followed to the end: the ticket must hold it, and so must
    // the stored vehicle row as its default.
    EXPECT_EQ(dlg->provider().state().numeroTapetes, 5);

    QImage foto(64, 48, QImage::Format_RGB32);
    foto.fill(Qt::darkCyan);
    const QString ruta = d.app.folder() + u"/versa.jpg"_s;
    ASSERT_TRUE(foto.save(ruta, "JPEG"));
    // The path goes straight to the provider, without the picker, so this test covers the upload
    // and the saving alone. The next one takes the way through the picker.
    dlg->provider().setFotoVehiculo(ruta);
    d.captura(dlg.get(), {390, 844}, u"identificar_cliente_vehiculo_390"_s);
    d.captura(dlg.get(), {1280, 800}, u"identificar_cliente_vehiculo_1280"_s);

    QTest::mouseClick(dlg->findChild<QPushButton*>(u"confirmar"_s), Qt::LeftButton);
    // Confirming here also uploads the photo, so it gets ten seconds. If it doesn't finish, the
    // provider's error text is printed as the likely reason.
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
    // The row is read back from the database so that the photo's address and the count are proved
    // stored, and not only present in the cart.
    const QJsonObject fila = be().queryOne(u"select foto_url, numero_tapetes_default from public.cliente_vehiculos where id = $1::uuid"_s,
                                           {v->id});
    EXPECT_EQ(fila.value(u"foto_url"_s).toString(), *v->fotoUrl);
    EXPECT_EQ(fila.value(u"numero_tapetes_default"_s).toInt(), 5);
}

// The photo picked from an image file through the picker's gallery choice is the
// vehicle's: the form shows it, it is stored, and the customer's vehicle row
// shows it as its thumbnail the next time the ticket identifies the customer.
TEST(ModalIdentificarClienteUi, AVehiclePhotoChosenFromAFileShowsOnTheVehicleRow) {
    const NegocioPropio n;
    Dispositivo d(n.personal(u"cajero"_s));
    ASSERT_TRUE(d.listo);
    auto* col = new QVBoxLayout(&d.pagina);
    col->setContentsMargins(0, 0, 0, 0);
    // Gives the app's navigator a view inside the page, so the picker's source sheet has somewhere
    // to open. The dialogs alone don't need one, which is why the other tests go without it.
    auto* view = new NavigatorView(&d.pagina);
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
    Navigator::navigatorKey()->replaceAll(new QWidget);
    d.pagina.resize(390, 844);
    d.pagina.show();
    // Registers the file selector on this app's messenger with the page as its window, so the
    // gallery choice can open a file dialog. The registrar is declared after the Dispositivo and
    // so is destroyed before the messenger and the page it points to.
    PluginRegistrar archivosPlugin(u"FileSelectorPlugin"_s, &d.app.messenger(), &d.pagina);
    FileSelectorPluginRegisterWithRegistrar(&archivosPlugin);
    QImage imagen(1600, 900, QImage::Format_RGB32);
    imagen.fill(Qt::darkMagenta);
    const QString archivo = d.app.folder() + u"/sentra.png"_s;
    ASSERT_TRUE(imagen.save(archivo));

    const QString tel = telefonoNuevo();
    {
        // This dialog lives only in the inner block. It is destroyed before the second one opens,
        // so the thumbnail seen later can't come from its widgets.
        auto dlg = d.dialogo({.forzarAutolavado = true});
        escribir(dlg->findChild<QLineEdit*>(u"telefono"_s), tel);
        ASSERT_TRUE(waitUntil([&] { return !dlg->provider().state().buscando && dlg->provider().state().mostrarFormularioVehiculo; }));
        escribir(dlg->findChild<QLineEdit*>(u"marcaModelo"_s), u"Nissan Sentra"_s);
        escribir(dlg->findChild<QLineEdit*>(u"color"_s), u"Rojo"_s);
        VehiculoPhotoPicker* picker = nullptr;
        // The dialog can hold more than one picker, so the one that would show is chosen.
        // isVisibleTo judges visibility relative to the dialog instead of the whole screen.
        for (VehiculoPhotoPicker* p : dlg->findChildren<VehiculoPhotoPicker*>())
            if (p->isVisibleTo(dlg.get())) picker = p;
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->botonInvitacion()->isVisibleTo(picker));
        EXPECT_TRUE(ui_test::showsText(picker, u"Tomar foto física del auto (Opcional)"_s));
        picker->botonInvitacion()->click();
        QWidget* hoja = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The sheet is searched by object name among all the application's widgets, because it
            // isn't looked for under the dialog or the picker. The loop runs again on each poll
            // until the sheet is visible.
            for (QWidget* w : QApplication::allWidgets())
                if (w->objectName() == u"fuenteFotoVehiculo"_s && w->isVisible()) hoja = w;
            return hoja != nullptr;
        }));
        EXPECT_TRUE(ui_test::showsText(hoja, u"Foto física del vehículo"_s));
        ui_test::screenshot(&d.pagina, {390, 844}, u"vehiculo_foto_origen_390"_s);
        auto* galeria = hoja->findChild<QPushButton*>(u"origenGaleria"_s);
        ASSERT_NE(galeria, nullptr);
        EXPECT_TRUE(galeria->text().endsWith(u"Elegir de la galería"_s));
        EXPECT_TRUE(hoja->findChild<QPushButton*>(u"origenCamara"_s)->text().endsWith(u"Tomar foto con la cámara"_s));
        galeria->click();
        QFileDialog* archivos = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<QFileDialog*>(w); f && f->isVisible()) archivos = f;
            return archivos != nullptr;
        }));
        auto* nombreArchivo = archivos->findChild<QLineEdit*>(u"fileNameEdit"_s);
        ASSERT_NE(nombreArchivo, nullptr);
        // A full path in the name field selects the file whatever folder the dialog opened in.
        nombreArchivo->setText(archivo);
        // accept() is protected in QFileDialog, so it is reached by name through the meta-object.
        // The returned bool tells only that the call was made; the wait below shows that the file
        // was taken.
        ASSERT_TRUE(QMetaObject::invokeMethod(archivos, "accept"));
        ASSERT_TRUE(waitUntil([&] { return dlg->provider().state().fotoVehiculo.has_value(); }));
        // The picked photo fills the 120-px box, with "Cambiar" and the remove button.
        EXPECT_FALSE(picker->botonInvitacion()->isVisibleTo(picker));
        EXPECT_EQ(picker->vista()->height(), VehiculoPhotoPicker::kAltoVista);
        EXPECT_TRUE(picker->botonCambiar()->text().endsWith(u"Cambiar"_s));
        EXPECT_TRUE(picker->botonQuitar()->isVisibleTo(picker));
        d.captura(dlg.get(), {390, 844}, u"vehiculo_foto_elegida_390"_s);
        d.captura(dlg.get(), {1280, 800}, u"vehiculo_foto_elegida_1280"_s);
        QTest::mouseClick(dlg->findChild<QPushButton*>(u"confirmar"_s), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dlg->resultado().has_value(); }, std::chrono::seconds(10)))
            << dlg->provider().state().errorTexto.value_or(QString()).toStdString();
    }
    ASSERT_TRUE(d.cart().state().vehiculo && d.cart().state().vehiculo->fotoUrl);
    // The address and the id are copied out before the cart is cleared, since they're needed to
    // recognise the row and its picture afterwards.
    const QString url = *d.cart().state().vehiculo->fotoUrl;
    const QString idVehiculo = d.cart().state().vehiculo->id;
    // With the ticket empty, the second dialog can know the vehicle only through the customer
    // found by phone.
    d.cart().clear();

    auto dlg = d.dialogo({.forzarAutolavado = true});
    escribir(dlg->findChild<QLineEdit*>(u"telefono"_s), tel);
    // The list may be laid out again as the server's answer follows the local copy:
    // the row and its thumbnail are looked up afresh, the shown one only.
    const auto miniatura = [&]() -> CobaluCachedImage* {
        for (auto* fila : dlg->findChildren<QPushButton*>(u"vehiculo_"_s + idVehiculo)) {
            // A row from an earlier layout may still exist under the same object name, so rows
            // that aren't shown are passed over.
            if (!fila->isVisibleTo(dlg.get())) continue;
            if (auto* m = fila->findChild<CobaluCachedImage*>(u"miniaturaVehiculo"_s)) return m;
        }
        return nullptr;
    };
    // Waits until the thumbnail has a real source, a local file or the network. Finding the widget
    // alone isn't enough, as it can exist before its picture does.
    ASSERT_TRUE(waitUntil([&] {
        const CobaluCachedImage* m = miniatura();
        return m && (m->source() == CobaluCachedImage::Source::localFile || m->source() == CobaluCachedImage::Source::network);
    }, std::chrono::seconds(10)));
    // Looked up once more after the wait, because the pointer seen inside it may belong to a row
    // that has since been replaced.
    const CobaluCachedImage* mini = miniatura();
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->size(), QSize(32, 32));
    EXPECT_EQ(mini->imageUrl(), url);
    d.captura(dlg.get(), {390, 844}, u"vehiculo_fila_miniatura_390"_s);
    d.captura(dlg.get(), {1280, 800}, u"vehiculo_fila_miniatura_1280"_s);
    // The navigator key is shared by the whole process, while the view dies with this test's page.
    // The pages are replaced while the view is still attached, and then the key lets go of it, so
    // a later test doesn't navigate in a deleted widget.
    Navigator::navigatorKey()->replaceAll(new QWidget);
    Navigator::navigatorKey()->attach(nullptr);
}

}  // namespace
