#pragma once
// One activity entry: type icon, title, time and amount, reason, who authorised and
// who asked, and "Ver detalles".

#include "presentation/widgets/ui/ui_superficie.h"

#include <functional>

#include "domain/entities/registro_actividad.h"

class ActividadItemCard : public UiSuperficie {
    Q_OBJECT
public:
    ActividadItemCard(RegistroActividad registro, std::function<void(const RegistroActividad&)> verDetalles,
                      QWidget* parent = nullptr);
    const RegistroActividad& registro() const { return registro_; }

private:
    RegistroActividad registro_;
};
