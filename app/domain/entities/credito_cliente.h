#pragma once
// A customer's store-credit account: credit sales and vouchers still owed.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/deuda_item.h"
#include "domain/entities/vale_cliente.h"
#include "domain/enums/semaforo_credito.h"

struct CreditoCliente {
    QString clave{};
    std::optional<QString> idCliente{};
    QString clienteNombre = QStringLiteral("Cliente Mostrador");
    std::optional<QString> clienteTelefono{};
    double saldo = 0;  // sum of the credit sales' saldo
    int numeroDeudas = 0;
    QDateTime fechaReferencia{};  // oldest sale or voucher
    QList<DeudaItem> deudas{};     // oldest first
    QList<ValeCliente> vales{};    // oldest first
    std::optional<double> limiteCredito{};

    double totalValesAdeudado() const;
    double totalDeudaConsolidada() const { return saldo + totalValesAdeudado(); }
    int diasAntiguedad() const;
    SemaforoCredito semaforo() const;
    double porcentajeUtilizado() const;  // 0 … 1
    double disponibleCredito() const;
};
