#pragma once
// The kiosk's menu: a strip of category tabs (with the "Menú" chip that opens
// every category as a card) over one scroll of sections. The tab of the section
// being read is marked and centred; a tab scrolls to its section.

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/producto.h"
#include "presentation/screens/autoservicio/autoservicio_catalog_layout.h"

class AutoservicioMenuView;
class CartProvider;
class CatalogoProvider;
class PreciosProgramadosProvider;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVariantAnimation;
class SettingsProvider;

class AutoservicioCatalog : public QWidget {
    Q_OBJECT
public:
    AutoservicioCatalog(CatalogoProvider& catalogo, CartProvider& cart, SettingsProvider& settings,
                        PreciosProgramadosProvider& precios, QWidget* parent = nullptr);

    void setProductos(QList<Producto> productos);
    void setOnTap(std::function<void(const Producto&)> onTap);

    AutoservicioMenuView* menu() const { return menu_; }
    bool showsEmptyState() const;
    // The section chips' ids in order (none: "Otros") and the position of the marked one.
    QList<std::optional<QString>> tabIds() const;
    std::optional<int> selectedTab() const;
    QPushButton* tab(const std::optional<QString>& id) const;
    QPushButton* menuChip() const { return menuChip_; }
    QScrollArea* tabStrip() const { return strip_; }

    // Selection click, then the section's header to the top of the menu.
    void irASeccion(const std::optional<QString>& id);
    QCoro::Task<> abrirTodasLasCategorias();

private:
    void render();
    void rebuildTabs();
    void marcarSeleccionada();
    void centrarSeleccionada();

    CatalogoProvider& catalogo_;
    CartProvider& cart_;
    SettingsProvider& settings_;
    QList<Producto> productos_;
    QList<AutoservicioCatalogLayout::Seccion> secciones_;
    QStackedLayout* stack_;
    QWidget* empty_;
    QWidget* content_;
    QPushButton* menuChip_;
    QScrollArea* strip_;
    QWidget* stripInner_;
    QHBoxLayout* stripRow_;
    QList<QPushButton*> tabs_;
    AutoservicioMenuView* menu_;
    std::optional<QString> visible_;
    std::optional<QString> centrada_;
    bool hayVisible_ = false;
    QVariantAnimation* centrar_;
};
