#pragma once
// The phone kitchen display's header: back or menu, "ESTACIÓN / KDS", the
// station selector (not for a cook) and the inbox bell with its count.

#include <QtWidgets/QFrame>

#include <functional>

#include "presentation/screens/kds/kds_station.h"

class IconBtn;
class NotificationBadge;
class QPushButton;

class KdsHeaderMobile : public QFrame {
    Q_OBJECT
public:
    enum class Izquierda { regreso, menu, nada };
    KdsHeaderMobile(Izquierda izquierda, bool conSelector, QWidget* parent = nullptr);

    void setModo(KdsStation modo);
    NotificationBadge* badge() const { return badge_; }
    // The inbox count on the bell (none below 1).
    void setConteoNotificaciones(int n);
    QPushButton* opcion(KdsStation s) const { return s == KdsStation::cocina ? cocina_ : empaque_; }

signals:
    void modoElegido(KdsStation modo);
    void regresar();
    void abrirMenu();
    void abrirNotificaciones();

private:
    void render();
    KdsStation modo_ = KdsStation::cocina;
    QPushButton* cocina_ = nullptr;
    QPushButton* empaque_ = nullptr;
    NotificationBadge* badge_;
};
