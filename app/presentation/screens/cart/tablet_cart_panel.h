#pragma once
// The ticket on the wide point of sale, 380 logical pixels wide: header with
// the table and the clear button, the lines (or the empty state), and a footer
// with the modality grid and its rows, the adjustments button, the compact
// totals and the action buttons. A thin view over the one cart, redrawn on each
// of its changes; the sale flows are the shell's.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "presentation/screens/cart/cart_context.h"

class CartCtaFooter;
template <class W>
class CartLineasColumna;
class CartSeccionesModalidad;
class CartTotalsCard;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class TabletCartItemRow;
class TabletModalidadGrid;

class TabletCartPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;

    // The shell's sale flows; each receives the panel as its screen position.
    struct Acciones {
        std::function<QCoro::Task<>(QWidget* position)> cobrar;
        std::function<QCoro::Task<>(QWidget* position)> enviar;
        std::function<QCoro::Task<>(QWidget* position)> guardarEdicion;
    };
    // Sections other screens provide; an empty one leaves its place out.
    struct Secciones {
        // Table, customer or pick-up rows of the modality (rebuilt when it changes).
        std::function<QWidget*(std::optional<OrderModality> modality, QWidget* parent)> filasModalidad;
        // The scheduling picker; optional form for take-away and delivery.
        std::function<QWidget*(bool opcional, QWidget* parent)> agendar;
    };

    TabletCartPanel(CartContext ctx, Acciones acciones, Secciones secciones = {}, QWidget* parent = nullptr);
    ~TabletCartPanel() override;

    void setAcciones(Acciones acciones) { acciones_ = std::move(acciones); }

    QString titleText() const;
    bool showsEmptyState() const;
    QList<TabletCartItemRow*> rows() const;  // in cart order
    TabletCartItemRow* rowFor(const QString& lineId) const;
    QPushButton* clearButton() const { return clear_; }
    TabletModalidadGrid* modalidades() const { return grid_; }
    QPushButton* ajustesButton() const { return ajustes_; }
    CartTotalsCard* totals() const { return totals_; }
    CartCtaFooter* footer() const { return footer_; }
    bool running() const { return running_; }

    // Runs one sale flow with the panel as its position; a second tap while one runs is ignored.
    QCoro::Task<> run(std::function<QCoro::Task<>(QWidget*)> action);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    QWidget* buildHeader();
    QWidget* buildEmpty();

    CartContext ctx_;
    Acciones acciones_;
    QLabel* mesa_;
    QPushButton* clear_;
    QStackedWidget* body_;
    QWidget* empty_;
    QScrollArea* scroll_;
    std::unique_ptr<CartLineasColumna<TabletCartItemRow>> lineas_;
    TabletModalidadGrid* grid_;
    std::unique_ptr<CartSeccionesModalidad> secciones_;
    QPushButton* ajustes_;
    CartTotalsCard* totals_;
    CartCtaFooter* footer_;
    bool running_ = false;
};
