// The device-linking sheets driven through their widgets on the offscreen platform.

#include "sales_world.h"

#include "core/platform/identity/cloud_functions.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/cart/cart_sync_provider.h"
#include "presentation/screens/vinculaciones/vinculaciones_sheet.h"
#include "presentation/screens/vinculaciones/vincular_dispositivo_sheet.h"
#include "presentation/screens/vinculaciones/vincular_pc_sheet.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sales_live::SalesWorld;
using testing_support::await;
using testing_support::waitUntil;

namespace {

TEST(Vinculaciones, HubShowsItsThreeCards) {
    VinculacionesSheet hub;
    hub.resize(520, 420);
    hub.setVisible(true);
    const auto botones = hub.findChildren<QPushButton*>();
    ASSERT_EQ(botones.size(), 3);
    testing_support::grabToPng(&hub, u"vinculaciones_hub"_s);
    int code = -1;
    QObject::connect(&hub, &BottomSheet::finished, [&](int c) { code = c; });
    QTest::mouseClick(botones[1], Qt::LeftButton);
    EXPECT_EQ(code, VinculacionesSheet::terminal);
}

TEST(Vinculaciones, TerminalSheetChecksTheCodeAndShowsTheFunctionsRefusal) {
    SalesWorld w;
    CloudFunctions functions(&w.host->messenger);
    VincularPcSheet sheet(&functions);
    sheet.resize(520, 420);
    sheet.setVisible(true);
    QTest::keyClicks(sheet.campoCodigo(), u"12345"_s);
    QTest::mouseClick(sheet.botonAutorizar(), Qt::LeftButton);
    EXPECT_EQ(sheet.error(), u"El código debe tener 6 dígitos."_s);
    // A code no terminal shows: the function's own message, entry enabled again.
    QTest::keyClicks(sheet.campoCodigo(), u"9"_s);
    QTest::mouseClick(sheet.botonAutorizar(), Qt::LeftButton);
    EXPECT_FALSE(sheet.botonAutorizar()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return sheet.botonAutorizar()->isEnabled(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(sheet.error().isEmpty());
    EXPECT_TRUE(sheet.exito().isEmpty());
    testing_support::grabToPng(&sheet, u"vincular_pc_error"_s);
}

TEST(Vinculaciones, PairingSheetCreatesACodeJoinsAndUnlinks) {
    SalesWorld w;
    CartProvider cart;
    CartSyncProvider sync(w.rtdb.get());
    sync.update(&cart, {}, w.negocio);
    VincularDispositivoSheet sheet(sync, true);
    sheet.resize(520, 640);
    sheet.setVisible(true);
    testing_support::grabToPng(&sheet, u"vincular_carrito_sin_par"_s);
    QTest::keyClicks(sheet.campoCodigo(), u"12345"_s);
    await(sheet.unir());
    EXPECT_EQ(sheet.error(), u"El código debe tener 6 dígitos."_s);
    QTest::keyClicks(sheet.campoCodigo(), u"0"_s);
    await(sheet.unir());
    EXPECT_EQ(sheet.error(), u"Código no encontrado. Verifica e intenta de nuevo."_s);
    await(sheet.crear());
    ASSERT_TRUE(sync.code());
    EXPECT_TRUE(sheet.error().isEmpty());
    testing_support::grabToPng(&sheet, u"vincular_carrito_anfitrion"_s);
    await(sync.unpair());
    EXPECT_FALSE(sync.code());

    // Without a business the sheet says so and is usable again.
    CartSyncProvider sinNegocio(w.rtdb.get());
    VincularDispositivoSheet otra(sinNegocio, false);
    await(otra.crear());
    EXPECT_EQ(otra.error(), u"No se pudo crear la caja (sin negocio activo)."_s);
}

}  // namespace
