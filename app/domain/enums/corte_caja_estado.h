#pragma once
// State of a cash-register session. Declared order matters.

#include <QtCore/QString>

class CorteCajaEstado {
public:
    enum Value : int {
        abierta,
        cerrada,
    };

    constexpr CorteCajaEstado(Value v = abierta) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "CorteCajaEstado.<name>", for diagnostics.
    QString toString() const;

    // Exact stored text; anything else is abierta.
    static CorteCajaEstado fromString(const QString& text);

private:
    Value v_;
};
