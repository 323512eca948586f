#pragma once
// Unpaid sales found when a register is about to close: leave them for a later
// session or send them all to customer credit. Closing it cancels the close.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/venta.h"

enum class AccionVentasPendientesCierre { dejarPendientes, mandarACredito };

class DialogoVentasPendientesCierreCaja : public QDialog {
    Q_OBJECT
public:
    explicit DialogoVentasPendientesCierreCaja(QList<Venta> ventas, QWidget* parent = nullptr);

    static QCoro::Task<std::optional<AccionVentasPendientesCierre>> mostrar(QWidget* context, QList<Venta> ventas);

    const std::optional<AccionVentasPendientesCierre>& accion() const { return accion_; }
    static QString resolverMesaLabel(const Venta& venta);
    // "1 cuenta abierta", "2 cuentas abiertas".
    static QString resumen(int cuentas);

private:
    void elegir(AccionVentasPendientesCierre accion);
    std::optional<AccionVentasPendientesCierre> accion_;
};
