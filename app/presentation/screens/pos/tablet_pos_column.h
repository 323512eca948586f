#pragma once
// The middle column of the wide point of sale: a top bar (ticket title, search,
// catalogue sync, scan, inbox bell), the banner of an order being edited, the
// category chips and the product grid. Reads the catalogue and the cart; every
// action that leaves the column goes through the shell's callbacks.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/producto.h"
#include "presentation/screens/pos/on_add_producto_al_carrito.h"

class CartProvider;
class CatalogoProvider;
class CategoryChips;
class IconBtn;
class ModificadoresProvider;
class NotificationBadge;
#include "presentation/screens/pos/pos_editing_banner.h"
class PosProductos;
class PosScrollController;
class PosSearchBar;
class PreciosProgramadosProvider;
class ProductGrid;
class ProfileProvider;
class QHBoxLayout;
class QSpacerItem;
class QLabel;
class QPushButton;
class ScannerReadHandler;
class SettingsProvider;
class QVariantAnimation;
class WedgeScanner;

class TabletPosColumn : public QWidget {
    Q_OBJECT
public:
    struct Holders {
        CatalogoProvider& catalogo;
        CartProvider& cart;
        SettingsProvider& settings;
        PreciosProgramadosProvider& precios;
        ProfileProvider& perfil;
        ModificadoresProvider& modificadores;
    };
    struct Callbacks {
        std::function<void()> onTable;  // none: the title is plain text
        std::function<void()> onScan;
        std::function<void()> onNotifs;
        // The inbox's own reload, run with the catalogue sync; none when there is no inbox.
        std::function<QCoro::Task<>()> refrescarNotificaciones;
    };

    TabletPosColumn(Holders holders, Callbacks callbacks, QWidget* parent = nullptr);

    // The shell hands these in on every change.
    void setTableCallback(std::function<void()> onTable);
    void setNotificationCount(int count);
    // The dialogs a tap on a card opens (tests hand in their own).
    void setDialogos(AddProductoDialogos dialogos);

    // The chip key shown as active: the filter, else the section in view, else "__top__".
    QString activeChipKey() const;
    // What picking a chip does to the filter and the grid.
    void onChipSelected(const QString& key);
    // Reloads the catalogue, modifier groups and inbox together; a second tap while it runs does nothing.
    QCoro::Task<> sincronizar();
    bool syncBusy() const { return syncBusy_; }

    ProductGrid* grid() const { return grid_; }
    PosSearchBar* searchBar() const { return search_; }
    CategoryChips* chips() const { return chips_; }
    PosScrollController* scrollController() const { return scroll_; }
    QWidget* editingBanner() const { return banner_; }
    QString titleText() const;
    bool narrowBar() const { return narrowBar_; }
    bool tightBar() const { return tightBar_; }
    bool titleTappable() const;
    QString notificationPillText() const;
    QPushButton* titleButton() const { return title_; }
    IconBtn* syncButton() const { return sync_; }
    QPushButton* scanButton() const { return scan_; }
    IconBtn* notifButton() const { return notif_; }
    // The keyboard-wedge reader of the column and what its reads do.
    WedgeScanner* wedge() const;
    ScannerReadHandler* reader() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Below this width the search field goes to a second row and "Escanear" shows its icon only.
    static constexpr int kNarrowBar = 640;
    // Below this width the title takes a row of its own above the buttons.
    static constexpr int kTightBar = 300;
    void adaptTopBar();
    void setGapStretch(int stretch);
    void render();
    void renderChips();
    QWidget* buildTopBar();
    QWidget* buildBanner();

    CatalogoProvider& catalogo_;
    CartProvider& cart_;
    PreciosProgramadosProvider& precios_;
    ProfileProvider& perfil_;
    ModificadoresProvider& modificadores_;
    Callbacks callbacks_;
    PosProductos* productos_ = nullptr;
    PosScrollController* scroll_;
    QPushButton* title_ = nullptr;
    QString titulo_;
    PosSearchBar* search_ = nullptr;
    IconBtn* sync_ = nullptr;
    QVariantAnimation* spin_ = nullptr;
    QPushButton* scan_ = nullptr;
    IconBtn* notif_ = nullptr;
    NotificationBadge* notifBadge_ = nullptr;
    PosEditingBanner* banner_ = nullptr;
    CategoryChips* chips_ = nullptr;
    ProductGrid* grid_ = nullptr;
    bool syncBusy_ = false;
    bool narrowBar_ = false;
    bool tightBar_ = false;
    QHBoxLayout* titleRow_ = nullptr;
    QHBoxLayout* barRow_ = nullptr;
    QHBoxLayout* searchRow_ = nullptr;
    QWidget* titleBox_ = nullptr;
    QSpacerItem* gap_ = nullptr;
    QLabel* small_ = nullptr;
};
