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
        bool caja = false;       // a rounded, bordered box; else a strip with a line under it
        int margenIzquierdo = 16;
    };

    PosEditingBanner(const Forma& forma, QWidget* parent = nullptr);

    void setFolio(const QString& folio);

signals:
    void cancelar();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* folio_;
    bool caja_;
};
