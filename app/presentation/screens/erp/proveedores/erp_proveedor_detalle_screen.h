#pragma once
// One supplier: contact data with call and chat, credit condition and notes, the total
// paid to it and the ledger movements booked with it; edit, delete or book an expense.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/erp_transaccion.h"
#include "domain/entities/proveedor.h"

class AppContainer;
class QPushButton;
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
    // The movement screen for a new expense with the supplier's mirrored category (read
    // again first when the console does not hold it yet, as after creating the supplier).
    QCoro::Task<> registrarGasto();
    // The movement screen on one of the supplier's movements.
    void abrirMovimiento(const ErpTransaccion& movimiento);
    const QList<QPushButton*>& tarjetasMovimiento() const { return movimientos_; }
    // Where the movement screen takes its holders (else the shell's container).
    void setContenedor(AppContainer* contenedor) { contenedor_ = contenedor; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    std::optional<QString> categoriaEspejo() const;

    Proveedor proveedor_;
    ProveedoresProvider& proveedores_;
    ErpProvider& erp_;
    ProfileProvider& perfil_;
    AppBarVolver* barra_;
    QVBoxLayout* cuerpo_;
    QWidget* contenido_ = nullptr;
    QWidget* flotante_;
    QList<QPushButton*> movimientos_;
    AppContainer* contenedor_ = nullptr;
};
