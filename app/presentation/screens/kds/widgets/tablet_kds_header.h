#pragma once
// The tablet kitchen board's header: "ESTACIÓN / KDS", the station toggle
// with each station's count (not for a cook) and the notifications button.

#include <QtWidgets/QFrame>

#include "presentation/screens/kds/kds_station.h"

class KdsCampana;
class KdsSelectorEstacion;
class QPushButton;

class TabletKdsHeader : public QFrame {
    Q_OBJECT
public:
    TabletKdsHeader(bool conToggle, QWidget* parent = nullptr);
    void setEstacion(KdsStation s);
    void setConteos(int cocina, int empaque);
    // None without the toggle.
    QPushButton* boton(KdsStation s) const;
    KdsCampana* campana() const { return campana_; }

signals:
    void estacionElegida(KdsStation s);
    void notificaciones();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    int cuentaCocina_ = 0, cuentaEmpaque_ = 0;
    KdsSelectorEstacion* selector_ = nullptr;
    KdsCampana* campana_;
};
