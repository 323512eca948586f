/*
 * Declares a page that is given its providers at construction and reports its state through read
 * accessors for child widgets and displayed text. Typed text and PIN checks go through coroutines,
 * while a tapped product goes to a private handler that has the replaceable dialogs at hand. The
 * cart sheet is fed from here: this class supplies its sources and may hold a printing override
 * for it.
 */
#pragma once
// The self-service kiosk's only page: the business's header, the table's
// open account, the search field (which also takes the staff's exit PIN), the
// sectioned menu or the search results, and the cart bar that opens the
// order sheet.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/venta.h"
#include "presentation/screens/autoservicio/autoservicio_cart_sheet.h"
#include "presentation/screens/pos/on_add_producto_al_carrito.h"

// Forward declarations are enough for types held by pointer or reference. AutoservicioCartSheet
// needs its full header because nested types of it are named below and one is stored by value.
class ActiveEmpleadoProvider;
class AppContainer;
class AutoservicioCatalog;
class AutoservicioMenuView;
class CartBar;
class CartProvider;
class CatalogoProvider;
class GradientThumb;
class NegocioProvider;
class PedidosProvider;
class PosSearchBar;
class PreciosProgramadosProvider;
class PrintersProvider;
class ProfileProvider;
class QLabel;
class QPushButton;
class QStackedLayout;
class SettingsProvider;
class VentasProvider;
class VentasRepository;

class AutoservicioScreen : public QWidget {
    Q_OBJECT
public:
    // Being all references, the bundle must be filled completely when created and cannot be
    // repointed later. The screen keeps it in s_, so the providers have to outlive the screen.
    struct Servicios {
        CatalogoProvider& catalogo;
        NegocioProvider& negocio;
        CartProvider& cart;
        PedidosProvider& pedidos;
        SettingsProvider& settings;
        PreciosProgramadosProvider& precios;
        ActiveEmpleadoProvider& empleados;
        ProfileProvider& profile;
        VentasRepository& ventasRepository;
        VentasProvider& ventas;
        PrintersProvider& printers;
    };
    static Servicios serviciosDe(AppContainer& c);

    explicit AutoservicioScreen(Servicios s, QWidget* parent = nullptr);

    // What a tap opens and what the sheet prints (tests hand in their own).
    void setDialogos(AddProductoDialogos dialogos) { dialogos_ = std::move(dialogos); }
    // Until this is called impresion_ stays empty, unlike dialogos_, which starts with a usable
    // default.
    void setImpresion(AutoservicioCartSheet::Impresion impresion) { impresion_ = std::move(impresion); }

    PosSearchBar* searchBar() const { return search_; }
    AutoservicioCatalog* catalog() const { return catalog_; }
    AutoservicioMenuView* results() const { return results_; }
    CartBar* cartBar() const { return cartBar_; }
    QWidget* accountStrip() const { return strip_; }
    QString caption() const;
    QString title() const;
    QString pill() const;
    // "menu", "results", "sin_resultados", "loading", "error".
    QString bodyShown() const;
    QString errorText() const;
    std::optional<Venta> cuentaActiva() const;

    // The text is taken by value so that the coroutine owns it across a suspension; a reference
    // could dangle once the caller's string is gone.
    QCoro::Task<> onSearchChanged(QString text);
    QCoro::Task<bool> intentarSalirConPin(QString pin);
    void pedirAlgoMas(const Venta& venta);
    QCoro::Task<> abrirCarrito();
    AutoservicioCartSheet::Fuentes fuentesCarrito() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderHeader();
    void renderBody();
    void placeCartBar();
    void bindMesa();
    void onTap(const Producto& producto);

    Servicios s_;
    AddProductoDialogos dialogos_ = AddProductoDialogos::disponibles();
    std::optional<AutoservicioCartSheet::Impresion> impresion_;
    GradientThumb* logo_;
    QLabel* caption_;
    QString captionFull_;
    QLabel* title_;
    QString titleFull_;
    QLabel* pill_;
    QWidget* strip_;
    QLabel* stripFolio_;
    QLabel* stripTotal_;
    QPushButton* stripButton_;
    PosSearchBar* search_;
    QWidget* bodyHost_;
    QStackedLayout* body_;
    QWidget* spinner_;
    QLabel* error_;
    AutoservicioCatalog* catalog_;
    QWidget* resultsHost_;
    QStackedLayout* resultsStack_;
    QLabel* sinResultados_;
    AutoservicioMenuView* results_;
    CartBar* cartBar_;
    bool mesaVinculada_ = false;
};
