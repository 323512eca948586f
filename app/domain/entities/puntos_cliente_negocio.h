#pragma once
// A customer's loyalty-point balance at one business (`puntos_fidelidad_cliente`).

struct PuntosClienteNegocio {
    int puntosSaldo = 0;
    int totalPuntosVencidos = 0;

    bool operator==(const PuntosClienteNegocio&) const = default;
};
