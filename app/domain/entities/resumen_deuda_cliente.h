#pragma once
// What a customer owes the business; a zero summary means no debt.

struct ResumenDeudaCliente {
    double totalDeuda = 0;

    static ResumenDeudaCliente sinDeuda() { return {}; }

    bool operator==(const ResumenDeudaCliente&) const = default;
};
