// What a change repaints on a 100-line ticket, in the phone sheet and the wide
// panel shown together over the real cart: a step repaints its own row, a line
// added below the view repaints no row, and a row that served a removed line
// shows the next line's own facts and acts on it.

#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtTest/QTest>

#include "core/utils/formato.h"
#include "cart_phone_world.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_item_tile.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/primary_cta_button.h"
#include "presentation/screens/cart/qty_stepper.h"
#include "presentation/screens/cart/stepper_btn.h"
#include "presentation/screens/cart/tablet_cart_item_row.h"
#include "presentation/screens/cart/tablet_cart_panel.h"
#include "presentation/utils/money_text.h"

using namespace Qt::StringLiterals;

namespace {

// Paint and resize events per widget, while installed on the application.
class Registro : public QObject {
public:
    // Keyed by the widget's address; an absent key means no such event since the last limpiar().
    QHash<QObject*, int> pintados, redimensionados;
    // It only counts: returning false lets the event go on to its widget.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) pintados[o]++;
        else if (e->type() == QEvent::Resize) redimensionados[o]++;
        return false;
    }
    void limpiar() {
        pintados.clear();
        redimensionados.clear();
    }
    // The rows that got painted, themselves or any of their children.
    template <class W>
    QSet<W*> filasPintadas(const QList<W*>& filas) const {
        QSet<W*> out;
        for (auto it = pintados.begin(); it != pintados.end(); ++it) {
            auto* w = qobject_cast<QWidget*>(it.key());
            // isAncestorOf is false for the widget itself, hence the separate test for the row. A
            // row with several painted children still counts once, because the result is a set.
            for (W* f : filas)
                if (w && (w == f || f->isAncestorOf(w))) out.insert(f);
        }
        return out;
    }
    // Looks at the rows' own resizes, not at those of their children; each row adds 0 or 1,
    // however often it was resized.
    template <class W>
    int filasRedimensionadas(const QList<W*>& filas) const {
        int n = 0;
        for (W* f : filas) n += redimensionados.value(f) > 0;
        return n;
    }
};

// Posted layouts and paints delivered (the offscreen store paints at once).
void repintar() {
    // Handling one layout request can post another, or an update, so a single pass could leave
    // work that would be counted in the next step. Three rounds let such chains run out.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}

// The signed-in World is shared by the suite, while the sheet, the panel and the event counts are
// made anew for each test. Both views are built from the same cart, so a tap in one must show in
// the other.
class CartRepaint : public cart_phone::WorldSuite<ui_test::kDemoCajero> {
protected:
    // Replaces the suite's own SetUp, so it has to reset the World itself. The modality is set
    // before the views exist, so they start out with it.
    void SetUp() override {
        world_->reset();
        world_->cart().setModality(OrderModality::local);
        sheet_ = std::make_unique<CartSheet>(world_->ctx(), CartSheet::Acciones{}, CartSheet::Secciones{});
        sheet_->resize(390, 844);
        sheet_->show();
        panel_ = std::make_unique<TabletCartPanel>(world_->ctx(), TabletCartPanel::Acciones{},
                                                   TabletCartPanel::Secciones{});
        panel_->resize(TabletCartPanel::kWidth, 800);
        panel_->show();
        // An unexposed window gets no paint events; without this wait the first full paint could
        // fall into a test's counts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet_.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
        // Each product has its own id, which gives 100 separate lines, priced from 20 to 119. That
        // is far more than either view can show at once, so the end of the list lies out of sight.
        for (int i = 0; i < 100; ++i)
            cart().addConfiguracion(cart_phone::pieza(u"rp-"_s + QString::number(i), u"Platillo "_s + QString::number(i),
                                                      20 + i),
                                    {}, 1);
        repintar();
        // Installed once the first layouts and paints are through, so filling the list is not
        // counted.
        qApp->installEventFilter(&registro_);
    }
    void TearDown() override {
        // The filter goes first, so that closing the views is not recorded. The views go before
        // the reset, so they do not have to follow the emptying of the cart.
        qApp->removeEventFilter(&registro_);
        sheet_.reset();
        panel_.reset();
        world_->reset();
    }
    CartProvider& cart() { return world_->cart(); }
    // Searches again at each call, so comparing the result with a pointer kept from before shows
    // whether the footer kept its button or built a new one.
    PrimaryCtaButton* primarioHoja() const { return sheet_->findChild<CartCtaFooter*>()->primary(); }
    PrimaryCtaButton* primarioPanel() const { return panel_->findChild<CartCtaFooter*>()->primary(); }

    std::unique_ptr<CartSheet> sheet_;
    std::unique_ptr<TabletCartPanel> panel_;
    Registro registro_;
};

TEST_F(CartRepaint, StepOnAShownLineRepaintsThatRowAloneAndKeepsTheFooterButtons) {
    const QString primera = cart().values().first().id;
    CartItemTile* tile = sheet_->tileFor(primera);
    TabletCartItemRow* row = panel_->rowFor(primera);
    ASSERT_TRUE(tile && row);
    PrimaryCtaButton* cobrarHoja = primarioHoja();
    PrimaryCtaButton* cobrarPanel = primarioPanel();
    ASSERT_TRUE(cobrarHoja && cobrarPanel);
    registro_.limpiar();

    // Tapped in the sheet only; the panel's row has to follow through the shared cart.
    QTest::mouseClick(tile->stepper()->incBtn(), Qt::LeftButton);
    repintar();

    EXPECT_EQ(cart().item(primera)->qty, 2);
    EXPECT_EQ(tile->quantityText(), u"2"_s);
    EXPECT_EQ(row->quantityText(), u"2"_s);
    // Equality of sets checks both sides: the stepped row did get painted, and no other row did.
    EXPECT_EQ(registro_.filasPintadas(sheet_->tiles()), QSet<CartItemTile*>{tile});
    EXPECT_EQ(registro_.filasPintadas(panel_->rows()), QSet<TabletCartItemRow*>{row});
    EXPECT_EQ(registro_.filasRedimensionadas(sheet_->tiles()), 0);
    EXPECT_EQ(registro_.filasRedimensionadas(panel_->rows()), 0);
    // The same buttons, with the new total.
    const QString total = Formato::dineroCompacto(cart().total());
    EXPECT_EQ(primarioHoja(), cobrarHoja);
    EXPECT_EQ(primarioPanel(), cobrarPanel);
    EXPECT_TRUE(cobrarHoja->text().endsWith(total)) << cobrarHoja->text().toStdString();
    EXPECT_TRUE(cobrarPanel->text().endsWith(total)) << cobrarPanel->text().toStdString();
}

TEST_F(CartRepaint, LineAddedBelowTheViewRepaintsAndMovesNoOtherRow) {
    // The lists are taken before the change, so the new row is not in them and its own painting
    // does not fail the checks below.
    const QList<CartItemTile*> antes = sheet_->tiles();
    const QList<TabletCartItemRow*> antesPanel = panel_->rows();
    QList<QRect> geometrias;
    for (auto* t : antes) geometrias << t->geometry();
    registro_.limpiar();

    cart().addConfiguracion(cart_phone::pieza(u"rp-nuevo"_s, u"Agua de jamaica"_s, 25), {}, 1);
    repintar();

    ASSERT_EQ(sheet_->tiles().size(), 101);
    ASSERT_EQ(panel_->rows().size(), 101);
    EXPECT_EQ(sheet_->tiles().last()->nameText(), u"Agua de jamaica"_s);
    EXPECT_EQ(panel_->rows().last()->subtotalText(), u"$25"_s);
    EXPECT_TRUE(registro_.filasPintadas(antes).isEmpty());
    EXPECT_TRUE(registro_.filasPintadas(antesPanel).isEmpty());
    EXPECT_EQ(registro_.filasRedimensionadas(antes), 0);
    EXPECT_EQ(registro_.filasRedimensionadas(antesPanel), 0);
    // A row can move without being resized or painted, so the positions are compared as well.
    for (int i = 0; i < antes.size(); ++i) EXPECT_EQ(antes[i]->geometry(), geometrias[i]) << "row " << i;
}

// One line to add and the texts its row must show. `gramos` is empty for a piece and set for a
// weighed product.
struct LineaNueva {
    const char* caso;
    Producto producto;
    int qty;
    std::optional<double> gramos;
    QString iniciales, precio, cantidad, subtotal;
};

TEST_F(CartRepaint, RowOfARemovedLineShowsTheNextLineAndActsOnIt) {
    const QList<LineaNueva> casos{
        {"pieza", cart_phone::pieza(u"rp-tostada"_s, u"Tostada de tinga"_s, 35), 3, std::nullopt, u"TD"_s,
         u"$35 c/u"_s, u"3"_s, u"$105"_s},
        {"granel", cart_phone::granel(u"rp-queso"_s, u"Queso oaxaca"_s, 200), 1, 1500.0, u"QO"_s, u"$200 c/u"_s,
         u"1.500 kg"_s, u"$300"_s},
    };
    for (const LineaNueva& c : casos) {
        SCOPED_TRACE(c.caso);
        // A copy, because the line itself is about to leave the cart and its id is still needed
        // afterwards.
        const CartItem ida = cart().values().first();
        CartItemTile* tile = sheet_->tileFor(ida.id);
        TabletCartItemRow* row = panel_->rowFor(ida.id);
        cart().remove(ida.id);
        // The views handle the removal on its own, which frees the row before the next line asks
        // for one.
        repintar();
        cart().addConfiguracion(c.producto, {}, c.qty, std::nullopt, std::nullopt, c.gramos);
        repintar();
        const QString nueva = cart_phone::lastId(cart());
        // The rows that served the gone line now serve this one.
        ASSERT_EQ(sheet_->tileFor(nueva), tile);
        ASSERT_EQ(panel_->rowFor(nueva), row);
        ASSERT_FALSE(sheet_->tileFor(ida.id));

        // The panel's row is used through its base type, so one set of checks covers both views.
        for (CartItemTile* t : {tile, static_cast<CartItemTile*>(row)}) {
            EXPECT_EQ(t->lineId(), nueva);
            EXPECT_EQ(t->nameText(), c.producto.nombre);
            EXPECT_EQ(t->priceText(), c.precio);
            EXPECT_EQ(t->quantityText(), c.cantidad);
            EXPECT_EQ(t->subtotalText(), c.subtotal);
            EXPECT_EQ(t->initialsText(), c.iniciales);
            // A weighed line has a remove button in place of the stepper. The button may be
            // missing altogether on a piece, hence the null test.
            EXPECT_EQ(t->stepper()->isVisibleTo(t), !c.gramos.has_value());
            EXPECT_EQ(t->removeBtn() && t->removeBtn()->isVisibleTo(t), c.gramos.has_value());
        }
        EXPECT_EQ(sheet_->tiles().last(), tile);

        // Its taps change the new line only.
        const int unidades = cart().count();
        // The weighed line is tapped in the panel and the piece in the sheet, so reused rows of
        // both views are tried. The piece goes from 3 to 4; removing the 1500 g line lowers the
        // count by one.
        if (c.gramos) {
            QTest::mouseClick(row->removeBtn(), Qt::LeftButton);
            repintar();
            EXPECT_FALSE(cart().item(nueva));
            EXPECT_EQ(cart().count(), unidades - 1);
        } else {
            QTest::mouseClick(tile->stepper()->incBtn(), Qt::LeftButton);
            repintar();
            EXPECT_EQ(cart().item(nueva)->qty, c.qty + 1);
            EXPECT_EQ(cart().count(), unidades + 1);
            EXPECT_EQ(row->quantityText(), QString::number(c.qty + 1));
        }
    }
    ui_test::screenshot(sheet_.get(), {390, 844}, u"cart_repaint_sheet_390"_s);
    ui_test::screenshot(panel_.get(), {TabletCartPanel::kWidth, 800}, u"cart_repaint_panel_380"_s);
}

}  // namespace
