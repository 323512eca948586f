#pragma once
// One table reservation in the agenda: time, late mark, state chip (a tap
// changes the state), name, party, phone, notes, and, unless seated or
// cancelled, "Confirmar WA" (copies a confirmation link) and "Sentar Comensal".

#include "presentation/widgets/ui/ui_superficie.h"

#include <functional>

#include "domain/entities/reservacion.h"

class ReservacionCard : public UiSuperficie {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void(const Reservacion&)> cambiarEstatus;
        std::function<void(const Reservacion&)> sentar;
        std::function<QString()> nombreNegocio;  // "Cobalu" when none is loaded
        QString chatBase;
    };

    ReservacionCard(Reservacion reservacion, Acciones acciones, QWidget* parent = nullptr);
    const Reservacion& reservacion() const { return reservacion_; }
    void confirmarPorWhatsApp();

private:
    Reservacion reservacion_;
    Acciones acciones_;
};
