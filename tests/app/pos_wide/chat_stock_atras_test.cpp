// The stock chat's back arrow wherever the chat opens, with the real screens and
// holders: pushed from the catalogue it goes back to it, on a phone and over the
// wide layout; in the wide layout's content area it returns to the point of
// sale; with nothing to go back to there is no arrow.

#include <gtest/gtest.h>

#include <QtWidgets/QToolButton>

#include "pos_wide_world.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/catalogo/ai_chat_stock_screen.h"
#include "presentation/screens/catalogo/catalogo_lista_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using pos_wide::World;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// The catalogue's "Asistente IA de Stock" button; gives the chat it pushed.
AIChatStockScreen* abrirDesdeCatalogo(QWidget* lista) {
    auto* boton = lista->findChild<QToolButton*>(u"asistenteStock"_s);
    if (!boton) return nullptr;
    ui_test::click(boton);
    Navigator* nav = Navigator::navigatorKey();
    if (!waitUntil([&] { return qobject_cast<AIChatStockScreen*>(nav->top()) != nullptr; })) return nullptr;
    return qobject_cast<AIChatStockScreen*>(nav->top());
}

}  // namespace

TEST(ChatStockAtras, EnElTelefonoLaFlechaVuelveAlCatalogo) {
    World w(ui_test::kDemoAdmin);
    Navigator* nav = Navigator::navigatorKey();
    nav->replaceAll(new QWidget);
    w.view().resize(390, 844);
    QWidget* lista = ShellRoutes::create(u"CatalogoListaScreen"_s);
    ASSERT_NE(lista, nullptr);
    nav->push(lista);
    pump(std::chrono::milliseconds(50));
    AIChatStockScreen* chat = abrirDesdeCatalogo(lista);
    ASSERT_NE(chat, nullptr);
    pump(std::chrono::milliseconds(100));
    EXPECT_TRUE(chat->botonAtras()->isVisible());
    ui_test::screenshot(&w.view(), {390, 844}, u"chat_stock_atras_390"_s);
    ui_test::click(chat->botonAtras());
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(nav->top(), lista);
    EXPECT_EQ(nav->depth(), 2);
}

TEST(ChatStockAtras, EnElDisenoAnchoLaFlechaSiempreLlevaAAlgunLado) {
    World w(ui_test::kDemoAdmin);
    Navigator* nav = Navigator::navigatorKey();
    TabletLayout* l = w.layout();

    // In the content area beside the rail: back to the point of sale.
    l->onRailSelect(u"ai_stock"_s);
    pump(std::chrono::milliseconds(100));
    ASSERT_EQ(l->contentKey(), u"ai_stock"_s);
    auto* chat = qobject_cast<AIChatStockScreen*>(l->contentPage());
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->botonAtras()->isVisible());
    ui_test::screenshot(&w.view(), {1280, 800}, u"chat_stock_contenido_1280"_s);
    ui_test::click(chat->botonAtras());
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(l->contentPage(), nullptr);
    EXPECT_EQ(l->railSelection(), u"pos"_s);

    // From the catalogue shown in content, the chat covers the whole layout:
    // back to the layout with the catalogue still in content.
    l->onRailSelect(u"catalog"_s);
    pump(std::chrono::milliseconds(50));
    QWidget* lista = l->contentPage();
    ASSERT_NE(lista, nullptr);
    chat = abrirDesdeCatalogo(lista);
    ASSERT_NE(chat, nullptr);
    pump(std::chrono::milliseconds(100));
    EXPECT_TRUE(chat->botonAtras()->isVisible());
    ui_test::click(chat->botonAtras());
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(nav->top(), l);
    EXPECT_EQ(l->contentPage(), lista);
    EXPECT_EQ(l->contentKey(), u"catalog"_s);

    // The chat as the only page has nowhere to go back to: no arrow. The kept
    // greeting is measured on the list's full width, not squeezed.
    QWidget* sola = ShellRoutes::create(u"AIChatStockScreen"_s);
    ASSERT_NE(qobject_cast<AIChatStockScreen*>(sola), nullptr);
    nav->replaceAll(sola);
    pump(std::chrono::milliseconds(100));
    EXPECT_FALSE(qobject_cast<AIChatStockScreen*>(sola)->botonAtras()->isVisible());
    auto* saludo = sola->findChild<QWidget*>(u"burbujaAsistente"_s);
    ASSERT_NE(saludo, nullptr);
    EXPECT_GT(saludo->width(), 500);
    ui_test::screenshot(&w.view(), {1280, 800}, u"chat_stock_sin_atras_1280"_s);
}
