// The phone ticket and the adjustments as sheets at 390 × 844: where they
// open, how far the handle drags them, and that their ends stay in view.

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include "cart_phone_world.h"
#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/modal_ajustes_ticket.h"
#include "presentation/widgets/draggable_sheet.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

constexpr int kAlto = 844;

class CartSheetHeights : public cart_phone::WorldSuite<ui_test::kDemoCajero> {
protected:

    static DraggableSheet* hoja() {
        const auto sheets = Navigator::navigatorKey()->openSheets();
        return sheets.isEmpty() ? nullptr : qobject_cast<DraggableSheet*>(sheets.last());
    }
    // Drags the handle by dy in steps of 40 ms of event time, let go at rest.
    static void arrastrar(DraggableSheet* sheet, int dy) {
        QWidget* h = sheet->handle();
        const QPoint inicio = h->mapToGlobal(QPoint(20, 6));
        QTest::mousePress(h, Qt::LeftButton, {}, QPoint(20, 6), 10);
        const int pasos = 4;
        for (int i = 1; i <= pasos; ++i) QTest::mouseMove(h, h->mapFromGlobal(inicio + QPoint(0, dy * i / pasos)), 40);
        QTest::mouseRelease(h, Qt::LeftButton, {}, h->mapFromGlobal(inicio + QPoint(0, dy)), 300);
        QCoreApplication::processEvents();
    }
    // The widget lies whole inside the sheet.
    static bool dentro(const QWidget* w, const DraggableSheet* sheet) {
        const QRect r(w->mapTo(sheet, QPoint(0, 0)), w->size());
        return w->isVisible() && sheet->rect().contains(r);
    }
};

TEST_F(CartSheetHeights, TicketOpensAt88AndDragsBetween50And95) {
    CartProvider& cart = world_->cart();
    for (int i = 0; i < 8; ++i)
        cart.addConfiguracion(cart_phone::pieza(u"p-%1"_s.arg(i), u"Producto %1"_s.arg(i), 20 + i), {}, 1 + i % 3);
    CartSheet::show(&world_->window(), world_->ctx(), {});
    QCoreApplication::processEvents();
    DraggableSheet* sheet = hoja();
    ASSERT_NE(sheet, nullptr);
    auto* body = sheet->findChild<CartSheet*>();
    ASSERT_NE(body, nullptr);
    waitUntil([&] { return dentro(body->footer(), sheet); });  // laid out
    EXPECT_EQ(sheet->height(), qRound(0.88 * kAlto));
    EXPECT_EQ(sheet->geometry().bottom(), kAlto - 1);
    EXPECT_TRUE(dentro(body->footer(), sheet));
    ui_test::screenshot(&world_->window(), {390, kAlto}, u"cart_sheet_altura_88_390"_s);

    // Up past the top limit: held at 95 %.
    arrastrar(sheet, -300);
    EXPECT_EQ(sheet->height(), qRound(0.95 * kAlto));
    // Down to 60 %: it stays there, the footer pinned and the lines scrolling.
    arrastrar(sheet, qRound(0.95 * kAlto) - qRound(0.6 * kAlto));
    EXPECT_EQ(sheet->height(), qRound(0.6 * kAlto));
    EXPECT_EQ(sheet->geometry().bottom(), kAlto - 1);
    waitUntil([&] { return dentro(body->footer(), sheet); });
    EXPECT_TRUE(dentro(body->footer(), sheet));
    EXPECT_GT(body->scroll()->verticalScrollBar()->maximum(), 0);
    ui_test::screenshot(&world_->window(), {390, kAlto}, u"cart_sheet_altura_60_390"_s);
    // Below 50 % by more than a quarter of it: closed, the ticket untouched.
    const int lineas = int(cart.values().size());
    arrastrar(sheet, qRound(0.6 * kAlto) - qRound(0.5 * kAlto) + 150);
    EXPECT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openSheets().isEmpty(); }));
    EXPECT_EQ(int(cart.values().size()), lineas);
}

TEST_F(CartSheetHeights, AdjustmentsOpenAtTheirContentsHeightWhole) {
    world_->cart().addConfiguracion(cart_phone::pieza(u"p-taco"_s, u"Taco al pastor"_s, 130), {}, 1);
    ModalAjustesTicket::showModal(&world_->window(), world_->cart(),
                                  ModalAjustesTicket::serviciosDe(world_->app.container()));
    QCoreApplication::processEvents();
    DraggableSheet* sheet = hoja();
    ASSERT_NE(sheet, nullptr);
    auto* modal = sheet->findChild<ModalAjustesTicket*>();
    ASSERT_NE(modal, nullptr);
    waitUntil([&] { return dentro(modal->aplicarButton(), sheet) && dentro(modal->cancelarButton(), sheet); });
    EXPECT_GT(sheet->height(), kAlto / 2);
    EXPECT_LE(sheet->height(), kAlto);
    EXPECT_EQ(sheet->geometry().bottom(), kAlto - 1);
    EXPECT_TRUE(dentro(modal->aplicarButton(), sheet));
    EXPECT_TRUE(dentro(modal->cancelarButton(), sheet));
    ui_test::screenshot(&world_->window(), {390, kAlto}, u"ajustes_sheet_altura_390"_s);
    // A short drag springs back to where it opened.
    const int alto = sheet->height();
    arrastrar(sheet, alto / 8);
    EXPECT_EQ(sheet->height(), alto);
    EXPECT_EQ(sheet->geometry().bottom(), kAlto - 1);
    QTest::mouseClick(modal->cancelarButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openSheets().isEmpty(); }));
}

}  // namespace
