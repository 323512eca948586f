// Sending an order's message: the link reaches the launcher over its channel,
// the clipboard takes the message when the link cannot be opened, and a missing
// phone stops before anything.

#include "test_support.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtCore/QUrlQuery>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "../domain_sales/repository_stubs.h"
#include "core/config/env_config.h"
#include "core/platform/platform_channels.h"
#include "core/utils/whatsapp_helper.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "presentation/utils/whatsapp_contexto.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// The desktop's link handler, recording what it is asked.
struct Lanzador {
    // How the channel answers canLaunch: true, false, or an error instead of a value.
    enum class Modo { abre, noPuede, falla };
    Modo modo = Modo::abre;
    // Holds the address from each call other than canLaunch, whatever the mode; consultas counts
    // only the canLaunch calls.
    QStringList abiertos;
    int consultas = 0;
};

class LectorDeLineas : public StubVentasRepository {
public:
    QCoro::Task<VentaParaEditar> getVentaParaEditar(QString idVenta) override {
        // Counted before the possible throw, so a failed read still counts as one.
        ++lecturas;
        if (falla) throw std::runtime_error("sin conexión");
        VentaParaEditar p;
        p.venta.idVenta = idVenta;
        DetalleVentaDraft d;
        d.nombreProducto = u"Lavado completo"_s;
        // The key equals the idDetalle of the line in pedido; this match is how the message finds
        // the product's name.
        p.drafts.insert(u"d1"_s, d);
        co_return p;
    }
    int lecturas = 0;
    bool falla = false;
};

class WhatsAppEnvio : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformChannels::setMessenger(&messenger);
        // The channel object is local, but its handler is reached through the messenger, a fixture
        // member, and goes on answering during the test.
        MethodChannel canal(&messenger, u"cobalu/url_launcher"_s, BinaryMessenger::Side::Platform);
        canal.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
            const QString url = call.arguments.toMap().value(u"url"_s).toString();
            if (call.method == u"canLaunch"_s) {
                ++lanzador.consultas;
                if (lanzador.modo == Lanzador::Modo::falla) result.error(u"x"_s, u"sin manejador"_s);
                else result.success(lanzador.modo == Lanzador::Modo::abre);
            } else {
                lanzador.abiertos << url;
                result.success(true);
            }
        });
        // The link's scheme and host come from this setting, so the tests can compare the whole
        // address.
        EnvConfig::setCurrent(EnvConfig::parse(u"CHAT_LINK_BASE=https://chat.example\n"_s));
        pantalla.show();
        FloatingMessages::setHost(&pantalla);
        // The clipboard is shared by the whole process; text left by an earlier test would upset
        // the checks for an empty one.
        QGuiApplication::clipboard()->setText(QString());
    }
    // The messenger and the host widget are set globally but belong to this fixture, so they are
    // detached before its members are destroyed.
    void TearDown() override {
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
        EnvConfig::setCurrent(std::nullopt);
        PlatformChannels::setMessenger(nullptr);
    }

    static Venta pedido(const QString& telefono) {
        Venta v;
        v.idVenta = u"v9"_s;
        v.folio = u"7"_s;
        v.telefonoCliente = telefono;
        v.idVehiculoCliente = u"veh"_s;
        // The line carries an id and a quantity but no name. The name has to come from the drafts,
        // or the message falls back to "Producto".
        DetalleVenta d;
        d.idDetalle = u"d1"_s;
        d.cantidad = 1;
        v.detalles = {d};
        return v;
    }

    BinaryMessenger messenger;
    Lanzador lanzador;
    QWidget pantalla;
    LectorDeLineas ventas;
};

TEST_F(WhatsAppEnvio, TheLinkOfATenDigitPhoneReachesTheLauncher) {
    const Venta v = pedido(u"(55) 1234-5678"_s);
    await(WhatsAppHelper::enviarNotificacionPedido(whatsAppContexto(&pantalla, &ventas), true, std::nullopt, v));

    ASSERT_EQ(lanzador.abiertos.size(), 1);
    const QUrl url(lanzador.abiertos.first());
    // The punctuation is dropped, leaving the ten digits 5512345678, and 52 is put in front:
    // 525512345678.
    EXPECT_EQ(url.scheme() + u"://"_s + url.host() + url.path(), u"https://chat.example/525512345678"_s);
    // Full decoding undoes the percent-encoding, so the bullet and the spaces can be compared as
    // plain text.
    const QString texto = QUrlQuery(url).queryItemValue(u"text"_s, QUrl::FullyDecoded);
    EXPECT_TRUE(texto.contains(u"• 1x Lavado completo"_s)) << texto.toStdString();
    // No drafts were passed, so the helper read the order's lines itself, once.
    EXPECT_EQ(ventas.lecturas, 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(WhatsAppEnvio, PassedDraftsAreNotReadAgain) {
    WhatsAppHelper::Drafts drafts;
    DetalleVentaDraft d;
    d.nombreProducto = u"Encerado"_s;
    drafts.insert(u"d1"_s, d);
    await(WhatsAppHelper::enviarNotificacionPedido(whatsAppContexto(&pantalla, &ventas), false, std::nullopt,
                                                   pedido(u"5512345678"_s), drafts));
    EXPECT_EQ(ventas.lecturas, 0);
    ASSERT_EQ(lanzador.abiertos.size(), 1);
    // Searching the encoded address works here because a plain ASCII word is not altered by
    // percent-encoding.
    EXPECT_TRUE(lanzador.abiertos.first().contains(u"Encerado"_s));
}

TEST_F(WhatsAppEnvio, AnUnopenableLinkCopiesTheMessage) {
    // A refusal and a channel error must end the same way, with the message on the clipboard.
    for (const Lanzador::Modo modo : {Lanzador::Modo::noPuede, Lanzador::Modo::falla}) {
        lanzador.modo = modo;
        ventas.falla = true;  // the lines cannot be read: named "Producto"
        // Emptied in each round, otherwise the text copied in the first would satisfy the checks
        // of the second.
        QGuiApplication::clipboard()->setText(QString());
        const Venta v = pedido(u"551234567890"_s);
        await(WhatsAppHelper::enviarNotificacionPedido(whatsAppContexto(&pantalla, &ventas), false, std::nullopt, v));
        EXPECT_TRUE(lanzador.abiertos.isEmpty());
        // The expected text is formatted without drafts, which is what remains when reading the
        // lines throws; the failed read does not stop the message.
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  WhatsAppHelper::formatearMensaje(std::nullopt, false, std::nullopt, v));
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(u"• 1x Producto"_s));
        EXPECT_EQ(FloatingMessages::lastText(), WhatsAppHelper::kCopiado);
    }
}

TEST_F(WhatsAppEnvio, AScreenGoneGetsNoMessageButTheClipboardStillHoldsTheText) {
    lanzador.modo = Lanzador::Modo::noPuede;
    // Leaves a known last message, so that one shown by mistake for the closed screen would
    // replace it.
    FloatingMessages::info(u"antes"_s);
    auto* cerrada = new QWidget;
    // The context is made while the widget is alive and used after its deletion, so it has to
    // notice that the screen is gone. The null repository also means no lines can be read.
    const WhatsAppContexto contexto = whatsAppContexto(cerrada, nullptr);
    delete cerrada;
    await(WhatsAppHelper::enviarNotificacionPedido(contexto, false, std::nullopt, pedido(u"5512345678"_s)));
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(FloatingMessages::lastText(), u"antes"_s);
}

TEST_F(WhatsAppEnvio, APhoneWithoutDigitsStopsBeforeAnything) {
    // Stripping this phone leaves no digits. The check comes first, so the launcher is not asked,
    // the lines are not read and the clipboard stays empty.
    await(WhatsAppHelper::enviarNotificacionPedido(whatsAppContexto(&pantalla, &ventas), false, std::nullopt,
                                                   pedido(u" ( ) - "_s)));
    EXPECT_EQ(lanzador.consultas, 0);
    EXPECT_EQ(ventas.lecturas, 0);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(FloatingMessages::lastText(), WhatsAppHelper::kSinTelefono);
    // The user gets exactly one message, shown as a warning, as the only effect of the call.
    ASSERT_EQ(FloatingMessages::visible().size(), 1);
    EXPECT_EQ(FloatingMessages::visible().first()->kind(), FloatingMessage::Kind::warning);
}

}  // namespace
