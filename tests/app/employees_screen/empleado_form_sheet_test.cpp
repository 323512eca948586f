// The employee form of the demo owner against the local back end: the field
// messages, a PIN already in use, and a new cashier the PIN check then knows.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/empleados/empleado_form_sheet.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

void escribir(QLineEdit* e, const QString& texto) {
    e->clear();
    ui_test::typeText(e, texto);
}

void limpiar(BackendFixture& be, const QString& telefono) {
    be.exec(u"delete from empleados_negocio where id_negocio = $1::uuid and (telefono = $2 or nombre_pos = 'Pedro')"_s,
            {ui_test::kDemoNegocio, telefono});
}

TEST(EmpleadoFormSheet, ValidaRechazaUnPinUsadoYCreaUnCajero) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    auto& be = BackendFixture::instance();
    const QString telefono = u"55"_s + QString::number(10000000 + QRandomGenerator::global()->bounded(89999999));
    limpiar(be, telefono);

    ui_test::LiveApp app;
    auto& perfil = app.container().get<ProfileProvider>();
    app.signIn(ui_test::kDemoDuena);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));

    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
    ShellRoutes::setContainer(&app.container());
    Navigator::navigatorKey()->replaceAll(ShellRoutes::create(u"EmpleadosScreen"_s));
    FloatingMessages::setHost(&ventana);
    ventana.resize(390, 844);
    ventana.show();

    ShellRoutes::showSheet(u"EmpleadoFormSheet"_s);
    EmpleadoFormSheet* form = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (form = ventana.findChild<EmpleadoFormSheet*>()) != nullptr; }));
    EXPECT_TRUE(ui_test::showsText(form, u"Crear empleado"_s));
    EXPECT_EQ(form->campoRol()->currentText(), u"Mesero"_s);
    EXPECT_LE(form->window()->findChild<QWidget*>(u"empleadoFormSheet"_s)->width(), EmpleadoFormSheet::kAnchoMaximo);

    // Only digits, and no more than the field holds.
    escribir(form->campoTelefono(), u"55-12a3456789012"_s);
    EXPECT_EQ(form->campoTelefono()->text(), u"5512345678"_s);
    escribir(form->campoPin(), u"12x34567"_s);
    EXPECT_EQ(form->campoPin()->text(), u"123456"_s);

    struct Caso {
        QString nombre, telefono, pin;
        QString (EmpleadoFormSheet::*error)() const;
        QString mensaje;
    };
    const QList<Caso> casos{
        {u"  "_s, telefono, u"666666"_s, &EmpleadoFormSheet::errorNombre, u"Ingresa el nombre"_s},
        {u"Pedro"_s, u""_s, u"666666"_s, &EmpleadoFormSheet::errorTelefono,
         u"Ingresa el número telefónico real (10 dígitos)"_s},
        {u"Pedro"_s, telefono.left(9), u"666666"_s, &EmpleadoFormSheet::errorTelefono,
         u"El teléfono debe tener exactamente 10 dígitos"_s},
        {u"Pedro"_s, telefono, u"66666"_s, &EmpleadoFormSheet::errorPin, u"Ingresa un PIN de 6 dígitos"_s},
    };
    for (const Caso& c : casos) {
        escribir(form->campoNombre(), c.nombre);
        escribir(form->campoTelefono(), c.telefono);
        escribir(form->campoPin(), c.pin);
        ui_test::click(form->botonGuardar());
        EXPECT_EQ((form->*c.error)(), c.mensaje) << c.mensaje.toStdString();
        EXPECT_FALSE(form->guardando());
    }
    ui_test::screenshot(&ventana, {390, 844}, u"empleado_form_390"_s);
    auto filas = [&] {
        return be.queryOne(u"select count(*) as n from empleados_negocio where id_negocio = $1::uuid and telefono = $2"_s,
                           {ui_test::kDemoNegocio, telefono})
            .value(u"n"_s)
            .toVariant()
            .toInt();
    };
    EXPECT_EQ(filas(), 0);

    // Ana's PIN is refused with its own words; the values stay for another try.
    escribir(form->campoPin(), u"333333"_s);
    form->campoRol()->setCurrentIndex(form->campoRol()->findText(u"Cajero"_s));
    ui_test::click(form->botonGuardar());
    EXPECT_TRUE(form->guardando());
    EXPECT_FALSE(form->botonGuardar()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !form->guardando(); }, std::chrono::seconds(20)));
    EXPECT_EQ(FloatingMessages::lastText(),
              u"El PIN de acceso ya está asignado a otro empleado. Por favor asigna un PIN único."_s);
    EXPECT_EQ(form->campoNombre()->text(), u"Pedro"_s);
    EXPECT_EQ(form->campoPin()->text(), u"333333"_s);
    EXPECT_TRUE(form->botonGuardar()->isEnabled());
    EXPECT_EQ(filas(), 0);

    // An administrator's role shows the finance block; back to cashier it hides again.
    auto elegir = [&](const QString& rol) {
        const int i = form->campoRol()->findText(rol);
        form->campoRol()->setCurrentIndex(i);
        emit form->campoRol()->activated(i);
    };
    elegir(u"Administrador"_s);
    ui_test::click(form->interruptorErp());
    EXPECT_TRUE(form->campoPinErp()->isVisibleTo(form));
    ventana.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(80));
    ui_test::screenshot(&ventana, {1280, 800}, u"empleado_form_1280"_s);
    ui_test::click(form->interruptorErp());
    elegir(u"Cajero"_s);
    EXPECT_FALSE(form->campoPinErp()->isVisibleTo(form));
    EXPECT_EQ(form->campoNombre()->text(), u"Pedro"_s);

    escribir(form->campoPin(), u"666666"_s);
    QPointer<EmpleadoFormSheet> abierto(form);
    ui_test::click(form->botonGuardar());
    ASSERT_TRUE(waitUntil([&] { return abierto.isNull(); }, std::chrono::seconds(20))) << FloatingMessages::lastText().toStdString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Empleado registrado con éxito"_s);
    const QJsonObject fila = be.queryOne(
        u"select nombre_pos, rol from empleados_negocio where id_negocio = $1::uuid and telefono = $2"_s,
        {ui_test::kDemoNegocio, telefono});
    EXPECT_EQ(fila.value(u"nombre_pos"_s).toString(), u"Pedro"_s);
    EXPECT_EQ(fila.value(u"rol"_s).toString(), u"cajero"_s);
    const QJsonObject pin{{u"p_id_negocio"_s, ui_test::kDemoNegocio}, {u"p_pin"_s, u"666666"_s}};
    const QJsonObject quien = testing_support::await(app.client()->rpc(u"fn_verificar_pin_autorizacion"_s, pin).execute()).toObject();
    EXPECT_EQ(quien.value(u"nombre"_s).toString(), u"Pedro"_s) << QJsonDocument(quien).toJson().toStdString();
    limpiar(be, telefono);
}

}  // namespace
