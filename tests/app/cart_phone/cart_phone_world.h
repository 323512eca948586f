#pragma once
// A signed-in device against the local back end with the real cart of the
// container, a window with the navigator for the sheets, and products made
// for the cases (piece, weighed, stock-controlled with variants).

#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "presentation/screens/cart/cart_context.h"
#include "ui_test_support.h"

class NavigatorView;

namespace cart_phone {

class World {
public:
    explicit World(const QString& uid);
    ~World();

    CartProvider& cart();
    CartContext ctx();
    DevicePreferences& prefs() { return app.prefs(); }
    // Empties the cart and closes every sheet.
    void reset();
    // The window (390 × 844) with the navigator attached.
    QWidget& window() { return *window_; }
    NavigatorView* view() const { return view_; }

    ui_test::LiveApp app;

private:
    std::unique_ptr<QWidget> window_;
    NavigatorView* view_ = nullptr;
};

// A suite sharing one World signed in as `uid`, emptied around each test.
template <const QString& uid>
class WorldSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { world_ = new World(uid); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    void SetUp() override { world_->reset(); }
    void TearDown() override { world_->reset(); }
    static inline World* world_ = nullptr;
};

Producto pieza(const QString& id, const QString& nombre, double precio);
Producto granel(const QString& id, const QString& nombre, double precioKilo);
// Stock control: variants "Chica" (stock 3) and "Grande" (stock 5).
Producto conStock(const QString& id, const QString& nombre);
OpcionPersonalizacion opcion(const QString& nombre, double extra);

// The id of the line added last.
QString lastId(const CartProvider& cart);

}  // namespace cart_phone
