#pragma once
// The amber strip over the point of sale while an order is being edited:
// a pencil, "EDITANDO PEDIDO" and the folio, and "Cancelar". The phone shows
// it as a full-width strip, the wide column as a rounded box.

#include <QtWidgets/QFrame>

class QLabel;

class PosEditingBanner : public QFrame {
    Q_OBJECT
public:
    struct Forma {
        QString nombre;          // object names of the strip, its folio and its button
        QString nombreFolio;
        QString nombreCancelar;
        QString hoja;            // the strip's frame, palette names allowed
        int margenIzquierdo = 16;
    };

    PosEditingBanner(const Forma& forma, QWidget* parent = nullptr);

    void setFolio(const QString& folio);

signals:
    void cancelar();

private:
    QLabel* folio_;
};
