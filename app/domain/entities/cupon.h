#pragma once
// A discount coupon (a cupones row).

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

struct Cupon {
    QString idCupon{};  // empty for a coupon not yet created
    QString idNegocio{};
    QString nombre{};
    QString codigo{};
    QString tipoDescuento{};  // "porcentaje"; anything else is a fixed amount
    double valor = 0;
    double compraMinima = 0;
    std::optional<QDateTime> fechaLimite{};  // local; none: no limit
    int stockMaximo = 0;
    int stockUsado = 0;
    bool publicadoB2c = false;
    bool activo = true;
    std::optional<QString> idCliente{};
    QDateTime creadoEn{};

    // 0 below the minimum purchase; the percentage or the fixed value, capped
    // at the amount, in whole pesos (halves away from zero).
    double calcularDescuento(double monto) const;
    // Not past its limit date, active and with uses left.
    bool esVigente() const;
};
