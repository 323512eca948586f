#pragma once
// One supplier: contact data with call and chat, credit condition and notes, the total
// paid to it and the ledger movements booked with it; edit, delete or book an expense.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "domain/entities/proveedor.h"

class ErpProvider;
class ProfileProvider;
class ProveedoresProvider;
class QVBoxLayout;
class AppBarVolver;

class ErpProveedorDetalleScreen : public QWidget {
    Q_OBJECT
public:
    ErpProveedorDetalleScreen(Proveedor proveedor, ProveedoresProvider& proveedores, ErpProvider& erp,
                              ProfileProvider& perfil, QWidget* parent = nullptr);

    const Proveedor& proveedor() const { return proveedor_; }
    // "Contado inmediato" or "15 días de crédito".
    static QString condicion(int diasCredito);

    QCoro::Task<> editarProveedor();
    QCoro::Task<> confirmarEliminar();
    void registrarGasto();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    Proveedor proveedor_;
    ProveedoresProvider& proveedores_;
    ErpProvider& erp_;
    ProfileProvider& perfil_;
    AppBarVolver* barra_;
    QVBoxLayout* cuerpo_;
    QWidget* contenido_ = nullptr;
    QWidget* flotante_;
};
