#pragma once
// A cash voucher lent to a customer and recorded as owed (a vales_clientes row).

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

struct ValeCliente {
    QString idVale{};
    std::optional<QString> idCliente{};
    QString nombreCliente = QStringLiteral("Cliente");
    std::optional<QString> telefonoCliente{};
    std::optional<QString> folio{};
    QString concepto = QStringLiteral("Vale en efectivo");
    double monto = 0;
    double montoPagado = 0;
    QString estado = QStringLiteral("pendiente");
    std::optional<QString> autorizadoPor{};
    QDateTime fecha{};

    // monto - montoPagado when above a tenth of a centavo, else 0.
    double saldoPendiente() const;
    // estado "pendiente" (exactly) and something still owed.
    bool esPendiente() const;

    // A non-numeric monto or monto_pagado: FormatException.
    static ValeCliente fromMap(const QJsonObject& row);
};
