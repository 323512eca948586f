#pragma once
// What the configurator's sheet and dialog share over ConfiguradorState: the
// cart they follow, the actions their controls call, Enter and Escape while
// the configurator is the topmost thing on screen, and the result it closes with.

#include <QtCore/QPointer>

#include <optional>

#include "presentation/screens/pos/configurador_state.h"
#include "presentation/screens/pos/grupo_interactivo.h"
#include "presentation/widgets/adaptive_content.h"

class CartProvider;
class QVBoxLayout;
class VarianteChip;

class ModificadoresView : public AdaptiveContent {
    Q_OBJECT
public:
    ModificadoresView(ConfiguradorState::Entrada entrada, CartProvider* cart, ModificadoresLayout layout,
                      QWidget* parent = nullptr);
    ~ModificadoresView() override;

    const ConfiguradorState& state() const { return state_; }
    ModificadoresLayout layout() const { return layout_; }
    // Set when it closed by confirming.
    const std::optional<ConfiguracionPedido>& resultado() const { return resultado_; }

    // The actions, as controls and keys call them.
    void toggle(const GrupoPersonalizacion& grupo, const OpcionPersonalizacion& opcion);
    void incrementar(const GrupoPersonalizacion& grupo, const OpcionPersonalizacion& opcion);
    void decrementar(const GrupoPersonalizacion& grupo, const OpcionPersonalizacion& opcion);
    void seleccionarVariante(const ProductoVariante& variante);
    void incQty();
    void decQty();
    void setNota(const QString& nota);
    // Confirms when valid; otherwise a heavy pulse and the layout's own warning.
    void intentarConfirmar();
    void cerrar();
    // Enter and Escape act only then: open, shown, nothing of the navigator above it.
    bool esTopmost() const;

protected:
    virtual void render() = 0;
    // Confirm refused: the sheet shows a message, the dialog marks the groups.
    virtual void confirmacionInvalida() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Enter and Escape that reach it while something is above it stop here.
    void keyPressEvent(QKeyEvent* event) override;

    // The car-wash banner (a vehicle identified) and the "PRESENTACIÓN" chips of
    // the active variants, into `col`; the chips go to chips_. `stockEnChip`:
    // the chip shows the units left.
    void agregarVariantes(QVBoxLayout* col, QWidget* parent, bool stockEnChip);
    // What a group's controls call.
    GrupoInteractivo::Acciones accionesDe(const GrupoPersonalizacion& grupo);

    ConfiguradorState state_;
    QList<VarianteChip*> chips_;

private:
    QPointer<CartProvider> cart_;
    ModificadoresLayout layout_;
    std::optional<ConfiguracionPedido> resultado_;
    bool mostrado_ = false;
};
