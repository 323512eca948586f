#pragma once
// Progress of an order. Declared order matters.

#include <QtCore/QString>

class EstadoPedido {
public:
    enum Value : int {
        recibido,
        enPreparacion,
        preparado,
        enCamino,
        repartidorEnPuerta,
        entregado,
        cancelado,
    };

    constexpr EstadoPedido(Value v = recibido) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "EstadoPedido.<name>", for diagnostics.
    QString toString() const;

    // Exact stored text (case and accents count, no trimming); unknown: ArgumentException "EstadoPedido desconocido: <text>".
    static EstadoPedido fromDb(const QString& text);

private:
    Value v_;
};
