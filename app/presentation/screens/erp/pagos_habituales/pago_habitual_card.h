#pragma once
// One recurring payment: accent and icon of its category, due-state light, labels,
// estimated amount and next due date, supplier and notes, the settle action and the
// menu (settle, edit, pause or resume, delete).

#include "presentation/widgets/ui/ui_superficie.h"

#include "domain/entities/pago_habitual.h"

class QMenu;

class PagoHabitualCard : public UiSuperficie {
    Q_OBJECT
public:
    explicit PagoHabitualCard(PagoHabitual pago, QWidget* parent = nullptr);

    const PagoHabitual& pago() const { return pago_; }
    QMenu* menu() const { return menu_; }
    // The light's text: "Pausado", "Vencido (3 d)", "Vence hoy", "En 2d" or "Al día".
    static QString textoSemaforo(const PagoHabitual& pago);

signals:
    void pagar();
    void editar();
    void alternar();
    void eliminar();

private:
    PagoHabitual pago_;
    QMenu* menu_;
};
