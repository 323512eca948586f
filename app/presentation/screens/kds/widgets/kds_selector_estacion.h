#pragma once
// The Cocina / Entrega toggle of a kitchen display header; the phone and the
// tablet header only give its Forma.

#include <QtWidgets/QFrame>

#include "presentation/screens/kds/kds_station.h"

class QPushButton;

class KdsSelectorEstacion : public QFrame {
    Q_OBJECT
public:
    struct Forma {
        QString nombre;        // object name of the tray
        int radio;             // of the tray
        int margen;            // around the two buttons
        int espacio;           // between them
        int altoMinimo;        // of a button
        QString fondoElegido;  // palette name of the chosen button
        QString relleno;       // a button's padding
        QString letra;         // extra font rules of a button, may be empty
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
    QPushButton* cocina_;
    QPushButton* empaque_;
};
