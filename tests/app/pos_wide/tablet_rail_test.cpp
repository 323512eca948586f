// The wide layout's rail with the real holders and binder: the tiles and
// footer of each role, narrow and expanded, hovered and pinned (stored on the
// device), the account sheet of its footer and the tip history of its tips card.

#include <gtest/gtest.h>

#include <QtGui/QEnterEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/storage/device_preferences.h"
#include "pos_wide_world.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/cart/modal_historial_propinas.h"
#include "presentation/screens/pos/tablet_rail.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/bottom_sheet.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using pos_wide::World;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// Sets up a World for each test, reaches the rail through its TabletLayout, and drives it with
// synthetic pointer events and with clicks on children found by object name. Lookups by name
// report false both for a child that does not exist and for one that is hidden, so a role's
// missing tile and a collapsed block are tested in the same way. The rail reports its expanded
// state at once, but its width gets there later, so widths are waited for. The pin lives in the
// device preferences and outlasts a layout, which is why the pin test clears it before building
// one.
void entrar(QWidget* w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w, &e);
}
// sendEvent delivers synchronously, so the rail has already handled the leave when this returns,
// and the event can live on the stack.
void salir(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}
// isVisible is true only when the ancestors are shown as well, so a tile inside a hidden section
// counts as absent.
bool tile(TabletRail* rail, const QString& key) {
    auto* b = rail->findChild<QPushButton*>(u"railTile_"_s + key);
    return b && b->isVisible();
}
bool muestra(TabletRail* rail, const QString& name) {
    auto* w = rail->findChild<QWidget*>(name);
    return w && w->isVisible();
}

// One role's expectations: the tiles in con must show and those in sin must not. The uid selects
// the demo user and also supplies the test's name.
struct Caso {
    const char* uid;
    QStringList con;
    QStringList sin;
    // Also decides the "Admin" tags, which are expected exactly when the summary is.
    bool resumen;   // the day's summary while expanded
    bool propinas;  // the tips block
};

class RailPorRol : public ::testing::TestWithParam<Caso> {};

}  // namespace

TEST_P(RailPorRol, TilesAndFooterOfTheActingRole) {
    const Caso& c = GetParam();
    World w(QString::fromLatin1(c.uid));
    TabletLayout* l = w.layout();
    TabletRail* rail = l->rail();
    // Each role's con list holds the pos tile, so its arrival shows that the rail has been filled.
    // Without this wait, the checks on sin would pass on a rail that is still empty.
    ASSERT_TRUE(waitUntil([&] { return tile(rail, u"pos"_s); }));
    salir(rail);  // wherever the pointer was left
    for (const QString& k : c.con) EXPECT_TRUE(tile(rail, k)) << c.uid << " " << k.toStdString();
    for (const QString& k : c.sin) EXPECT_FALSE(tile(rail, k)) << c.uid << " " << k.toStdString();
    EXPECT_EQ(rail->selectedKey(), u"pos"_s);
    // Collapsed: no summary, no "Admin" tags, no names.
    EXPECT_FALSE(muestra(rail, u"railResumen"_s));
    EXPECT_FALSE(muestra(rail, u"railTileAdmin"_s));
    EXPECT_FALSE(muestra(rail, u"railUserName"_s));
    // The tips entry stays visible while collapsed, under another object name than the block
    // checked after hovering.
    EXPECT_EQ(muestra(rail, u"railPropinas"_s), c.propinas) << c.uid;
    entrar(rail);
    pump(std::chrono::milliseconds(30));
    EXPECT_EQ(muestra(rail, u"railResumen"_s), c.resumen) << c.uid;
    EXPECT_EQ(muestra(rail, u"railTileAdmin"_s), c.resumen) << c.uid;
    EXPECT_EQ(muestra(rail, u"railPropinasBlock"_s), c.propinas) << c.uid;
    EXPECT_TRUE(muestra(rail, u"railUserName"_s));
    // The result is ignored on purpose: the wait only gives the screenshot a fully open rail, and
    // a timeout here does not fail the test.
    waitUntil([&] { return rail->width() == TabletRail::kExpanded; }, std::chrono::seconds(2));
    ui_test::screenshot(&w.view(), {1280, 800}, u"pos_wide_rail_"_s + QString::fromLatin1(c.uid));
    salir(rail);
}

// The name generator cuts the first five characters, so "demo-cajero" becomes "cajero". This also
// drops the hyphen, which GoogleTest does not accept in parameterised test names.
INSTANTIATE_TEST_SUITE_P(
    Roles, RailPorRol,
    ::testing::Values(
        Caso{"demo-cajero", {u"pos"_s, u"orders"_s, u"kds"_s, u"cash"_s, u"cuentas_por_cobrar"_s},
             {u"catalog"_s, u"settings"_s, u"activity_log"_s}, false, true},
        Caso{"demo-admin", {u"pos"_s, u"orders"_s, u"kds"_s, u"cash"_s, u"catalog"_s, u"activity_log"_s, u"settings"_s}, {},
             true, false},
        Caso{"demo-mesero", {u"pos"_s, u"orders"_s}, {u"kds"_s, u"agenda"_s, u"cash"_s, u"catalog"_s}, false, true}),
    [](const auto& info) { return std::string(info.param.uid).substr(5); });

TEST(PosWideRail, NarrowUntilHoveredAndPinnedAcrossLayouts) {
    World w(ui_test::kDemoCajero);
    const QString key = QString::fromLatin1(TabletLayout::kPrefPinned);
    // Must run before the layout is built, or a pin stored earlier would make it start expanded.
    testing_support::await(w.app.prefs().remove(key));
    TabletLayout* l = w.layout();
    TabletRail* rail = l->rail();
    salir(rail);
    EXPECT_FALSE(l->pinned());
    EXPECT_EQ(rail->width(), TabletRail::kCollapsed);
    entrar(rail);
    EXPECT_TRUE(rail->expanded());
    ASSERT_TRUE(waitUntil([&] { return rail->width() == TabletRail::kExpanded; }, std::chrono::seconds(2)));
    salir(rail);
    ASSERT_TRUE(waitUntil([&] { return rail->width() == TabletRail::kCollapsed; }, std::chrono::seconds(2)));

    // The pin keeps it open whatever the pointer does, and is stored.
    auto* pin = rail->findChild<QPushButton*>(u"railPin"_s);
    ASSERT_NE(pin, nullptr);
    ui_test::click(pin);
    EXPECT_TRUE(l->pinned());
    // The pin changes in memory at once, while the stored value is polled for. The second layout
    // below depends on it being there.
    ASSERT_TRUE(waitUntil([&] { return w.app.prefs().getBool(key) == true; }));
    entrar(rail);
    salir(rail);
    ASSERT_TRUE(waitUntil([&] { return rail->width() == TabletRail::kExpanded; }, std::chrono::seconds(2)));
    // The width already matches here, so the extra 300 ms give a collapse wrongly started by the
    // leave event time to show.
    pump(std::chrono::milliseconds(300));
    EXPECT_EQ(rail->width(), TabletRail::kExpanded);

    // A new layout starts pinned; unpinning stores false.
    TabletLayout* otro = w.layout();
    // No enter event was sent to this layout, so its expanded state comes from the stored pin
    // alone.
    EXPECT_TRUE(otro->pinned());
    EXPECT_TRUE(otro->rail()->expanded());
    ASSERT_TRUE(waitUntil([&] { return otro->rail()->width() == TabletRail::kExpanded; }, std::chrono::seconds(2)));
    ui_test::click(otro->rail()->findChild<QPushButton*>(u"railPin"_s));
    EXPECT_FALSE(otro->pinned());
    // Unpinning does not count as the pointer leaving, so the leave is sent explicitly before the
    // collapse is awaited.
    salir(otro->rail());
    ASSERT_TRUE(waitUntil([&] { return w.app.prefs().getBool(key) == false; }));
    ASSERT_TRUE(waitUntil([&] { return otro->rail()->width() == TabletRail::kCollapsed; }, std::chrono::seconds(2)));
}

TEST(PosWideRail, FooterOpensTheAccountSheetOfTheRole) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    auto* user = l->rail()->findChild<QPushButton*>(u"railUserRow"_s);
    ASSERT_NE(user, nullptr);
    ui_test::click(user);
    ASSERT_TRUE(waitUntil([] { return !Navigator::navigatorKey()->openSheets().isEmpty(); }));
    BottomSheet* sheet = Navigator::navigatorKey()->openSheets().last();
    EXPECT_TRUE(ui_test::showsText(sheet, u"Sucursal Asignada"_s));
    EXPECT_TRUE(ui_test::showsText(sheet, u"Relevo de Turno (Cambiar Empleado)"_s));
    EXPECT_FALSE(ui_test::showsText(sheet, u"Consola ERP (Finanzas)"_s));
    // The navigator is reached through a static call, so a sheet left open could be picked up by a
    // later test.
    sheet->done(0);
    pump(std::chrono::milliseconds(20));
}

TEST(PosWideRail, TipsCardOpensTheHistoryOfTheActingUserAsADialog) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    auto* propinas = l->rail()->findChild<QPushButton*>(u"railPropinas"_s);
    // The lookup is repeated inside the wait because the tips card may not exist yet when the
    // layout is first returned.
    ASSERT_TRUE(waitUntil([&] { return (propinas = l->rail()->findChild<QPushButton*>(u"railPropinas"_s)) != nullptr; }));
    ui_test::click(propinas);
    ModalHistorialPropinas* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Only visible dialogs are searched. One that does not hold the history yet leaves panel
        // null, and the wait goes on.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AdaptiveDialog*>(top); d && d->isVisible())
                panel = d->findChild<ModalHistorialPropinas*>();
        return panel != nullptr;
    }));
    EXPECT_TRUE(panel->presentedAsDialog());
    EXPECT_EQ(panel->findChild<QLabel*>(u"historialNombre"_s)->text(), w.sources().snapshot().actingName);
    EXPECT_EQ(panel->findChild<QLabel*>(u"historialSaldo"_s)->text(),
              u"$"_s + QString::number(w.sources().snapshot().deudaPropina, 'f', 2));
    // Once loading ends, any state but error is accepted, so the test does not depend on the user
    // having tips.
    ASSERT_TRUE(waitUntil([&] { return panel->estado() != ModalHistorialPropinas::Estado::cargando; }));
    EXPECT_NE(panel->estado(), ModalHistorialPropinas::Estado::error);
    ui_test::click(panel->cerrar());
    ASSERT_TRUE(waitUntil([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<AdaptiveDialog*>(top) && top->isVisible()) return false;
        return true;
    }));
}
