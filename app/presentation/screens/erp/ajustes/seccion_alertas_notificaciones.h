#pragma once
// The settings' fourth section: the reminders' lead time, the local-notifications
// switch and the way into the accounting report export.

#include "presentation/screens/erp/ajustes/seccion_ajustes.h"
#include "presentation/widgets/ui/ui_texto_color.h"

class QCheckBox;
class QSlider;

class SeccionAlertasNotificaciones : public SeccionAjustes {
    Q_OBJECT
public:
    explicit SeccionAlertasNotificaciones(AppContainer& c, QWidget* parent = nullptr);

    QSlider* dias() const { return dias_; }
    QLabel* diasBadge() const { return diasBadge_; }
    QCheckBox* notificaciones() const { return notificaciones_; }

protected:
    void pintar() override;

private:
    bool pintando_ = false;
    UiTextoColor* diasBadge_;
    QSlider* dias_;
    QCheckBox* notificaciones_;
};
