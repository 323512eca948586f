#pragma once
// The tablet kitchen board's header: "ESTACIÓN / KDS", the station toggle
// with each station's count (not for a cook) and the notifications button.

#include <QtWidgets/QFrame>

#include "presentation/screens/kds/kds_station.h"

class KdsCampana;
class QPushButton;

class TabletKdsHeader : public QFrame {
    Q_OBJECT
public:
    TabletKdsHeader(bool conToggle, QWidget* parent = nullptr);
    void setEstacion(KdsStation s);
    void setConteos(int cocina, int empaque);
    QPushButton* boton(KdsStation s) const { return s == KdsStation::cocina ? cocina_ : empaque_; }
    KdsCampana* campana() const { return campana_; }

signals:
    void estacionElegida(KdsStation s);
    void notificaciones();

private:
    void render();
    KdsStation estacion_ = KdsStation::cocina;
    int cuentaCocina_ = 0, cuentaEmpaque_ = 0;
    QPushButton* cocina_ = nullptr;
    QPushButton* empaque_ = nullptr;
    KdsCampana* campana_;
};
