#pragma once
// One supplier of the directory: name, contact, what was bought from it, its credit
// chip and the call, chat and edit actions; a tap elsewhere opens it.

#include <QtWidgets/QFrame>

#include "domain/entities/proveedor.h"

class QLabel;
class QToolButton;

class ProveedorCard : public QFrame {
    Q_OBJECT
public:
    ProveedorCard(Proveedor proveedor, double total, QWidget* parent = nullptr);

    const Proveedor& proveedor() const { return proveedor_; }
    // "Contado" or "Crédito 15d".
    static QString textoCredito(int diasCredito);

signals:
    void abrir();
    void editar();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Proveedor proveedor_;
};
