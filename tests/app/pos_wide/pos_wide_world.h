#pragma once
// A device signed in against the local back end with the real holders, the
// shell's sources filled by the real binder, and a window with the navigator
// for the wide layout, its sheets and pages.

#include <QtWidgets/QWidget>

#include <memory>

#include "presentation/screens/pos/tablet_layout.h"
#include "ui_test_support.h"

class CartProvider;
class CatalogoProvider;
class NavigatorView;
class ShellBinder;
class ShellSources;

namespace pos_wide {

// Demo catalogue: a product with nothing to choose, stock 48.
inline const QString kRefresco = QStringLiteral("d0000000-0000-4000-8000-000000000304");
inline const QString kBebidas = QStringLiteral("d0000000-0000-4000-8000-000000000202");

class World {
public:
    explicit World(const QString& uid);
    ~World();

    CartProvider& cart();
    CatalogoProvider& catalogo();
    ShellSources& sources() { return *sources_; }
    NavigatorView& view() { return *view_; }
    // A wide layout as the home screen builds it, the only page of the navigator.
    TabletLayout* layout(TabletLayout::Acciones acciones = {});
    // Taps the product's card in the layout's grid; a configurator it opens is confirmed with Enter.
    bool tapCard(TabletLayout* layout, const QString& idProducto);

    ui_test::LiveApp app;

private:
    std::unique_ptr<ShellSources> sources_;
    std::unique_ptr<ShellBinder> binder_;
    std::unique_ptr<NavigatorView> view_;
};

}  // namespace pos_wide
