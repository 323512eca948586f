#pragma once
// A signed-in device against the local back end for the sale actions: the real
// container and holders, the loaded demo catalogue, a window with the
// navigator, and helpers to make saved orders and read what the back end keeps.

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <memory>

#include "presentation/navigation/navigator.h"
#include "presentation/screens/pos/acciones_venta_pos.h"
#include "ui_test_support.h"

class CartProvider;
class NavigatorView;

namespace pos_actions {

// Demo catalogue: a piece with nothing to choose and stock.
inline const QString kRefresco = QStringLiteral("d0000000-0000-4000-8000-000000000304");

class World {
public:
    explicit World(const QString& uid);
    ~World();

    CartProvider& cart();
    AppContainer& container() { return app.container(); }
    const Producto& producto(const QString& id);
    // Empties the cart and closes every sheet and dialog.
    void reset();
    QWidget& window() { return *window_; }
    // A plain page on the navigator to call the actions from.
    QWidget* posicion() const { return page_; }
    void resize(QSize size);

    // An order of `qty` units of the product created through the sale flow; its id.
    Venta crearPedido(const QString& idProducto, int qty);
    // The saved order in the cart for editing, its lines keyed by their line ids.
    void editar(const Venta& venta, const QString& idProducto);

    ui_test::LiveApp app;

private:
    std::unique_ptr<QWidget> window_;
    NavigatorView* view_ = nullptr;
    QWidget* page_ = nullptr;
};

// Runs the coroutine to its end (processing events); false on timeout.
bool esperar(QCoro::Task<> tarea, std::chrono::milliseconds timeout = std::chrono::seconds(20));
// The top open dialog of type T, once one shows.
template <class T = QDialog>
T* esperarDialogo(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    T* found = nullptr;
    testing_support::waitUntil(
        [&] {
            const QList<QDialog*> abiertos = Navigator::navigatorKey()->openDialogs();
            for (auto it = abiertos.rbegin(); it != abiertos.rend(); ++it)
                if (auto* d = qobject_cast<T*>(*it); d && d->isVisible()) {
                    found = d;
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}
// The window with the dialog drawn centred over it, saved under the build's screenshots.
QString capturaConDialogo(QWidget& ventana, QDialog* dialogo, QSize size, const QString& name);

// "id×qty" of every line, in cart order.
QStringList lineas(const CartProvider& cart);

// Rows of the activity log for a folio of the demo business.
QJsonArray eventosDe(const QString& folio);

}  // namespace pos_actions
