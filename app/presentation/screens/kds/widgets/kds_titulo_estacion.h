#pragma once
// "ESTACIÓN" over "KDS", the title of a kitchen display header.

#include <QtWidgets/QWidget>

class KdsTituloEstacion : public QWidget {
    Q_OBJECT
public:
    // Font sizes of the caption and of the title, in pixels.
    KdsTituloEstacion(int tamLeyenda, int tamTitulo, QWidget* parent);
};
