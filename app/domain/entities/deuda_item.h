#pragma once
// One sale bought on store credit and still owed.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct DeudaItem {
    QString idVenta{};
    std::optional<QString> folio{};
    double total = 0;
    double montoPagado = 0;
    double saldo = 0;  // total - montoPagado, 0 when not above 0
    QDateTime creadoEn{};
    std::optional<QString> nombreClienteMostrador{};
    std::optional<QString> telefonoCliente{};
    QList<QJsonObject> detalles{};

    // A ventas row with its detalles_venta join; a non-numeric total or
    // monto_pagado: FormatException.
    static DeudaItem fromMap(const QJsonObject& row);
};
