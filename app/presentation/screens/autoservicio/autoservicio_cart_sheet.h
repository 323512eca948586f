#pragma once
// The kiosk's order sheet: the lines with steppers, an optional name, the
// total and "Crear pedido", which asks for a review and then creates the order
// (or saves the edit of the table's open account), sends the kitchen tickets,
// empties the cart and closes. A counter kiosk then shows the order's folio.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/cart_item.h"
#include "domain/entities/printer_config.h"
#include "domain/entities/venta.h"
#include "domain/entities/venta_draft.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/ui/ui_boton.h"

class ActiveEmpleadoProvider;
class CartProvider;
class CatalogoProvider;
class PrintersProvider;
class ProfileProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class VentasProvider;

class AutoservicioCartSheet : public QWidget {
    Q_OBJECT
public:
    // What the sheet prints (tests hand in their own).
    struct Impresion {
        // Kitchen tickets: started, never waited for.
        std::function<void(QWidget* screen, Venta venta, bool soloCambios, std::optional<QList<CartItem>> originales,
                           std::optional<QList<CartItem>> actuales)>
            cocina;
        // The customer's ticket; true when a printer took it.
        std::function<QCoro::Task<bool>(QWidget* screen, Venta venta)> ticketCliente;
        std::function<QList<PrinterConfig>()> impresoras;
        static Impresion de(PrintersProvider& printers);
    };
    struct Fuentes {
        CartProvider* cart = nullptr;
        CatalogoProvider* catalogo = nullptr;
        VentasProvider* ventas = nullptr;
        ActiveEmpleadoProvider* empleados = nullptr;
        ProfileProvider* profile = nullptr;
        Impresion impresion;
    };

    // Completes when the sheet closes.
    static QCoro::Task<> show(QWidget* context, Fuentes fuentes);

    AutoservicioCartSheet(Fuentes fuentes, QWidget* parent = nullptr);
    using QWidget::show;

    void setSheet(BottomSheet* sheet) { sheet_ = sheet; }
    QLineEdit* nombreField() const { return nombre_; }
    QPushButton* crearButton() const { return crear_; }
    QLabel* countLabel() const { return count_; }
    bool busy() const { return busy_; }
    std::optional<VentaDraft> buildDraft() const;

    QCoro::Task<> onRevisarPedido();
    QCoro::Task<> onCrearPedido();

signals:
    void closeRequested();

private:
    void render();
    void rebuildLines();
    void setBusy(bool busy);
    QWidget* lineTile(const CartItem& item);

    Fuentes f_;
    QPointer<BottomSheet> sheet_;
    bool busy_ = false;
    QLabel* count_;
    QWidget* linesHost_;
    QVBoxLayout* lines_;
    QLineEdit* nombre_;
    QLabel* total_;
    UiBoton* crear_;
    QStringList shownKeys_;
};
