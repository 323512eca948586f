#pragma once
// What a credit payment answered: the text it posted and the balances for the receipt.

#include <QtCore/QString>

#include <optional>

struct ResultadoAbonoCredito {
    QString texto{};
    bool liquidacionTotal = false;
    double monto = 0;
    double saldoAnterior = 0;
    double saldoRestante = 0;
    std::optional<QString> idCorte{};
};
