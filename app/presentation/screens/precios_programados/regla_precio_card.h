#pragma once
// One scheduled price rule on the scheduled-prices screen: kind, value, switch,
// schedule, targets and channels. A tap edits, the red button deletes.

#include <QtWidgets/QFrame>

#include "presentation/widgets/ui/ui_superficie.h"

#include <functional>

#include "domain/entities/regla_precio_programado.h"

class ToggleSwitch;

class ReglaPrecioCard : public UiSuperficie {
    Q_OBJECT
public:
    ReglaPrecioCard(ReglaPrecioProgramado regla, std::function<void()> onEditar, std::function<void()> onEliminar,
                    std::function<void(bool)> onToggle, QWidget* parent = nullptr);

    const ReglaPrecioProgramado& regla() const { return regla_; }
    ToggleSwitch* interruptor() const { return interruptor_; }

    // "Todos los días" for seven entries, else the short names in list order.
    static QString formatearDias(const QList<int>& dias);
    // "+15%", "-12.50%", "+$10.00".
    static QString textoValor(const ReglaPrecioProgramado& regla);
    // Days, " · ", the 12-hour window and " (Día sig.)" when it crosses midnight.
    static QString textoHorario(const ReglaPrecioProgramado& regla);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ReglaPrecioProgramado regla_;
    std::function<void()> onEditar_;
    ToggleSwitch* interruptor_ = nullptr;
};
