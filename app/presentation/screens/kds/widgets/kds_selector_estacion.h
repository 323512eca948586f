#pragma once
// The Cocina / Entrega toggle of a kitchen display header; the phone and the
// tablet header only give its Forma.

#include <QtGui/QColor>

#include "presentation/screens/kds/kds_station.h"
#include "presentation/widgets/ui/ui_superficie.h"

class QPushButton;
#include "presentation/widgets/ui/ui_boton.h"

class KdsSelectorEstacion : public UiSuperficie {
    Q_OBJECT
public:
    struct Forma {
        QString nombre;        // object name of the tray
        int radio;             // of the tray
        int margen;            // around the two buttons
        int espacio;           // between them
        int altoMinimo;        // of a button
        QColor fondoElegido;   // of the chosen button
    };
    KdsSelectorEstacion(Forma forma, QWidget* parent);

    void setEstacion(KdsStation s);
    void setTextos(const QString& cocina, const QString& empaque);
    QPushButton* boton(KdsStation s) const { return s == KdsStation::cocina ? cocina_ : empaque_; }

signals:
    void elegida(KdsStation s);

private:
    void render();

    Forma forma_;
    KdsStation estacion_ = KdsStation::cocina;
    UiBoton* cocina_;
    UiBoton* empaque_;
};
