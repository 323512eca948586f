#pragma once
// Payment method. Declared order matters.

#include <QtCore/QString>

class MetodoPago {
public:
    enum Value : int {
        efectivo,
        tarjeta,
        transferencia,
        credito,
    };

    constexpr MetodoPago(Value v = efectivo) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "MetodoPago.<name>", for diagnostics.
    QString toString() const;

    // Trimmed and lower-cased; anything else is efectivo.
    static MetodoPago fromDb(const QString& text);

private:
    Value v_;
};
