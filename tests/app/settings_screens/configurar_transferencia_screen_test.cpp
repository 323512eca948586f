// The transfer and deposit settings screen over the real business holder and the
// local back end: what it refuses, what it saves, and how it looks.

#include "backend_fixture.h"
#include "test_support.h"
#include "ui_test_support.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/storage/device_preferences.h"
#include "data/repositories/negocio_repository_impl.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/settings/configurar_transferencia_screen.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Each test gets a business with a 40 % deposit and no transfer data, loaded into a provider that
// works through the real repository and client. The tests build the screen themselves as a local
// object, so it is destroyed before the provider it refers to. Results are checked in the widgets,
// in the stored row and, after a save, in the provider's copy.
class Transferencia : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        be = &BackendFixture::instance();
        negocio = BackendFixture::newUuid();
        uid = u"lucia-"_s + BackendFixture::newUuid();
        // 40 is not one of the percentages the screen offers (20, 30, 50, 70, 100), which lets the
        // tests check that a stored value outside the choices survives.
        be->exec(u"insert into public.negocios(id, nombre, porcentaje_anticipo_reserva) values ($1::uuid, 'Estética Lucía', 40)"_s,
                 {negocio});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Lucía', 'admin', $2::uuid)"_s,
                 {uid, negocio});
        // The owner link is filled last because the profile row needs the business id and the
        // business needs the profile id.
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
        const QString token = be->mintToken(uid, u"authenticated"_s, negocio);
        prefs = std::make_unique<DevicePreferences>(dirs.path() + u"/prefs.ini"_s);
        // The closure keeps its own copy of the token, since the local one is gone once SetUp
        // returns.
        client = std::make_unique<backendkit::BackendClient>(
            QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); });
        repo = std::make_unique<NegocioRepositoryImpl>(*client, *prefs);
        provider = std::make_unique<NegocioProvider>(*repo);
        await(provider->cargarNegocio(negocio));
        ASSERT_TRUE(provider->negocio());
    }

    // Reads the saved columns from the database under short aliases, independently of what the
    // provider holds. The percentage is cast to an integer so that toInt can read it.
    QJsonObject fila() const {
        return be->queryOne(u"select transferencia_activa as a, transferencia_banco as b, transferencia_cuenta_clabe as c, "
                            "transferencia_beneficiario as titular, transferencia_instrucciones as i, "
                            "porcentaje_anticipo_reserva::int as p, anticipo_reserva_obligatorio as o "
                            "from negocios where id = $1::uuid"_s, {negocio});
    }

    // Finds a child by type and object name. A missing one is reported with its name through
    // EXPECT, because ASSERT needs a function returning void. Being static and taking the root
    // widget, it works for a screen built inside a test.
    template <typename W>
    static W* hijo(QWidget& w, const QString& nombre) {
        W* h = w.findChild<W*>(nombre);
        EXPECT_TRUE(h) << nombre.toStdString();
        return h;
    }

    BackendFixture* be = nullptr;
    testing_support::TempAppDirs dirs;
    QString negocio, uid;
    std::unique_ptr<DevicePreferences> prefs;
    std::unique_ptr<backendkit::BackendClient> client;
    std::unique_ptr<NegocioRepositoryImpl> repo;
    std::unique_ptr<NegocioProvider> provider;
};

TEST_F(Transferencia, NotasDelAnticipo) {
    // At 100 % nothing remains to be paid, so the note has its own wording. Below that it names
    // both parts: 30 paid in advance leaves 100 - 30 = 70.
    EXPECT_EQ(ConfigurarTransferenciaScreen::notaAnticipo(100),
              u"El cliente liquidará el 100% del servicio al momento de agendar."_s);
    EXPECT_EQ(ConfigurarTransferenciaScreen::notaAnticipo(30),
              u"El cliente pagará 30% de anticipo por transferencia y el saldo restante (70%) al acudir."_s);
    // A row has one faulty field at most, so the message tells which check refused it. Blank text
    // counts as missing: the account " " gets the missing-account message, not the length one, so
    // that check comes first. Nine digits are refused and ten accepted, which fixes the lower
    // bound.
    const struct {
        const char* banco;
        const char* cuenta;
        const char* titular;
        const char* error;  // null: accepted
    } casos[] = {
        {"  ", "0121800012345678", "Lucía", "Ingresa el nombre del banco"},
        {"BBVA", " ", "Lucía", "Ingresa la CLABE o número de cuenta"},
        {"BBVA", "123456789", "Lucía", "Debe tener al menos 10 dígitos (o 18 para CLABE)"},
        {"BBVA", "1234567890", "Lucía", nullptr},
        {"BBVA", "1234567890", "", "Ingresa el nombre del titular"},
    };
    for (const auto& c : casos) {
        // The literals hold accented letters in UTF-8, so they are converted explicitly before
        // being compared with the screen's texts.
        const auto r = ConfigurarTransferenciaScreen::validar(QString::fromUtf8(c.banco), QString::fromUtf8(c.cuenta),
                                                              QString::fromUtf8(c.titular));
        // An accepted case returns no error object, so the loop moves on before the text is read
        // from it.
        if (!c.error) {
            EXPECT_FALSE(r) << c.cuenta;
            continue;
        }
        ASSERT_TRUE(r) << c.error;
        EXPECT_EQ(r->texto, QString::fromUtf8(c.error));
    }
}

TEST_F(Transferencia, LuciaGuardaSuClabeConAnticipoObligatorio) {
    // The phone number passed here is the one the receipts text must show, with +52 in front.
    ConfigurarTransferenciaScreen screen(*provider, u"5512345678"_s);
    screen.resize(390, 844);
    screen.show();
    auto* banco = hijo<QLineEdit>(screen, u"banco"_s);
    auto* cuenta = hijo<QLineEdit>(screen, u"cuenta"_s);
    auto* activa = hijo<ToggleSwitch>(screen, u"transferenciaActiva"_s);
    auto* obligatorio = hijo<ToggleSwitch>(screen, u"anticipoObligatorio"_s);
    auto* nota = hijo<QLabel>(screen, u"notaAnticipo"_s);

    // Without a holder of its own, the account opens with the business's name; 40 % is kept, no choice lit.
    EXPECT_EQ(hijo<QLineEdit>(screen, u"beneficiario"_s)->text(), u"Estética Lucía"_s);
    EXPECT_EQ(nota->text(), u"El cliente pagará 40% de anticipo por transferencia y el saldo restante (60%) al acudir."_s);
    // The loop covers the five choices on offer; with 40 stored, none of them may be marked as
    // chosen.
    for (int p : {20, 30, 50, 70, 100})
        EXPECT_FALSE(hijo<QPushButton>(screen, u"porcentaje_"_s + QString::number(p))->property("elegido").toBool());
    EXPECT_TRUE(hijo<QLabel>(screen, u"textoComprobantes"_s)->text().contains(u"(+52 5512345678)"_s));

    // The deposit cannot be required before transfers are on.
    obligatorio->click();
    // The click is undone by the screen: the switch reads off again and a message gives the
    // reason.
    EXPECT_FALSE(obligatorio->isOn());
    EXPECT_EQ(FloatingMessages::lastText(),
              u"Activa primero los pagos por transferencia para requerir anticipos obligatorios."_s);

    // The switch must really be on here, since the account checks on saving and the required
    // deposit further down depend on it.
    activa->click();
    ASSERT_TRUE(activa->isOn());
    // Tapping a bank's button both fills the text field and marks the button as chosen.
    hijo<QPushButton>(screen, u"banco_BBVA"_s)->click();
    EXPECT_EQ(banco->text(), u"BBVA"_s);
    EXPECT_TRUE(hijo<QPushButton>(screen, u"banco_BBVA"_s)->property("elegido").toBool());

    // Letters and a 19th digit cannot be typed; nine digits are refused on saving.
    QTest::keyClicks(cuenta, u"12a3456789"_s);
    EXPECT_EQ(cuenta->text(), u"123456789"_s);
    await(screen.guardar());
    auto* errorCuenta = hijo<QLabel>(screen, u"errorCuenta"_s);
    // isHidden asks for the label's own state, so the check does not depend on whether its parents
    // are on screen.
    EXPECT_FALSE(errorCuenta->isHidden());
    EXPECT_EQ(errorCuenta->text(), u"Debe tener al menos 10 dígitos (o 18 para CLABE)"_s);
    // A refused save must not reach the database: transfers are still off in the row although the
    // switch is on.
    EXPECT_FALSE(fila().value("a"_L1).toBool());
    ui_test::screenshot(&screen, {390, 844}, u"transferencia_rechazo_390"_s);

    cuenta->clear();
    // Nineteen digits are typed and the last 9 is dropped, leaving the 18 of a full CLABE.
    QTest::keyClicks(cuenta, u"0121800012345678919"_s);
    EXPECT_EQ(cuenta->text(), u"012180001234567891"_s);
    // The error disappears while the account is being corrected, without waiting for the next
    // save.
    EXPECT_TRUE(errorCuenta->isHidden());
    hijo<QPushButton>(screen, u"porcentaje_30"_s)->click();
    EXPECT_EQ(nota->text(), u"El cliente pagará 30% de anticipo por transferencia y el saldo restante (70%) al acudir."_s);
    // The same click that was undone earlier now holds, because transfers are on.
    obligatorio->click();
    EXPECT_TRUE(obligatorio->isOn());
    ui_test::screenshot(&screen, {1280, 800}, u"transferencia_1280"_s);
    // Scrolls to the end so that the narrow capture shows the lower part of the form.
    for (QScrollArea* area : screen.findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    ui_test::screenshot(&screen, {390, 844}, u"transferencia_anticipo_390"_s);

    // The busy state exists only during the save, so it is sampled whenever the provider announces
    // a change. The "or" keeps a single sighting, even if later notifications arrive when the
    // screen is idle again.
    bool vioGuardando = false;
    QObject::connect(provider.get(), &NegocioProvider::changed, [&] {
        vioGuardando = vioGuardando || screen.guardando();
    });
    await(screen.guardar());
    EXPECT_TRUE(vioGuardando);
    EXPECT_FALSE(screen.guardando());
    EXPECT_EQ(FloatingMessages::lastText(), u"Datos de transferencia actualizados con éxito."_s);
    const QJsonObject r = fila();
    EXPECT_TRUE(r.value("a"_L1).toBool());
    EXPECT_EQ(r.value("b"_L1).toString(), u"BBVA"_s);
    EXPECT_EQ(r.value("c"_L1).toString(), u"012180001234567891"_s);
    // The prefilled holder is stored although nobody typed it, so the suggested name counts as
    // input.
    EXPECT_EQ(r.value("titular"_L1).toString(), u"Estética Lucía"_s);
    // Instructions left empty are stored as null, not as an empty text.
    EXPECT_TRUE(r.value("i"_L1).isNull());
    EXPECT_EQ(r.value("p"_L1).toInt(), 30);
    EXPECT_TRUE(r.value("o"_L1).toBool());
    // The provider's copy carries the new account without another load being requested here.
    EXPECT_EQ(provider->negocio()->transferenciaCuentaClabe, u"012180001234567891"_s);
}

TEST_F(Transferencia, ApagadasSeGuardanSinValidarYSinAnticipoObligatorio) {
    // Starts from transfers that are on, with valid data and a required deposit. The row is
    // changed behind the provider, which still holds the copy from SetUp, so it has to be loaded
    // again before the screen is built.
    be->exec(u"update negocios set transferencia_activa = true, transferencia_banco = 'Nu', "
             "transferencia_cuenta_clabe = '1234567890', transferencia_beneficiario = 'Lucía', "
             "anticipo_reserva_obligatorio = true where id = $1::uuid"_s, {negocio});
    await(provider->cargarNegocio(negocio));
    // Without a phone number the receipts text falls back to a general mention of the contact
    // WhatsApp.
    ConfigurarTransferenciaScreen screen(*provider, std::nullopt);
    screen.resize(390, 844);
    screen.show();
    EXPECT_TRUE(hijo<QPushButton>(screen, u"banco_Nu"_s)->property("elegido").toBool());
    EXPECT_TRUE(hijo<QLabel>(screen, u"textoComprobantes"_s)->text().contains(u"WhatsApp de contacto"_s));
    // With transfers on, the blank bank and account would be refused. Switching them off first is
    // what lets the save through.
    hijo<ToggleSwitch>(screen, u"transferenciaActiva"_s)->click();
    hijo<QLineEdit>(screen, u"banco"_s)->clear();
    hijo<QLineEdit>(screen, u"cuenta"_s)->clear();
    ui_test::screenshot(&screen, {390, 844}, u"transferencia_apagada_390"_s);
    await(screen.guardar());
    const QJsonObject r = fila();
    EXPECT_FALSE(r.value("a"_L1).toBool());
    EXPECT_FALSE(r.value("o"_L1).toBool());  // the switch still shows on, but is saved off
    // A null column and an empty text both read as an empty string here, so either form passes.
    EXPECT_EQ(r.value("b"_L1).toString(), QString());
    // The 40 % survives: switching transfers off clears the requirement, not the percentage.
    EXPECT_EQ(r.value("p"_L1).toInt(), 40);
}

}  // namespace
