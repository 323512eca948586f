#pragma once
// The action footer of the ticket: by the current ticket, none, one or two
// buttons (charge, send, save the edit), or a hint while a needed choice is
// missing; for a local order without a table, the switch that prints the
// customer's order ticket after sending. Runs the host's actions; never
// changes the cart. Phone form with a bar of its own, or the wide form.

#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "presentation/screens/cart/cart_context.h"

class CtaHint;
class PrimaryCtaButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class SecondaryCtaButton;
class ToggleSwitch;

class CartCtaFooter : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kPrefImprimir = "imprimir_orden_cliente_automatico";

    struct Acciones {
        std::function<void()> cobrar;
        std::function<void()> enviar;
        std::function<void()> guardarEdicion;
    };

    CartCtaFooter(CartContext ctx, Acciones acciones, bool wide, QWidget* parent = nullptr);

    // What is shown now.
    PrimaryCtaButton* primary() const { return primary_; }
    SecondaryCtaButton* secondary() const { return secondary_; }
    CtaHint* hint() const { return hint_; }
    ToggleSwitch* printSwitch() const { return switch_; }
    bool printRowShown() const;
    bool printValue() const { return value_; }
    bool loaded() const { return loaded_; }

    // Stores the switch's new value; the switch moves once it is written.
    QCoro::Task<> savePref(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Accion { cobrar, enviar, guardar };
    // What the footer shows for a ticket; a change of the ticket that keeps
    // its form only changes the buttons' texts.
    struct Cta {
        QString label, icon;
        Accion accion = Accion::cobrar;
    };
    struct Plan {
        std::optional<Cta> primary, secondary;
        std::optional<QString> hint;
        QRgb hintColor = 0;
        bool print = false;
        bool mismaForma(const Plan& o) const;
    };
    void render();
    void apply(const Plan& plan);
    void loadPref();
    void buildEditCta(double total);
    void buildMobileCtas();
    void buildTabletCtas();
    void clearCtas();
    void showHint(const QString& text, QRgb color);
    void addPrimary(const QString& label, const QString& icon, Accion a);
    void addSecondary(const QString& label, const QString& icon, Accion a);
    std::function<void()> accion(Accion a) const;

    CartContext ctx_;
    Acciones acciones_;
    bool wide_;
    bool value_ = false;
    bool loaded_ = false;
    QVBoxLayout* col_;
    QWidget* printRow_;
    ToggleSwitch* switch_;
    QHBoxLayout* buttons_;
    PrimaryCtaButton* primary_ = nullptr;
    SecondaryCtaButton* secondary_ = nullptr;
    CtaHint* hint_ = nullptr;
    Plan plan_;
    std::optional<Plan> mostrado_;
};
