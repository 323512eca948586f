#pragma once
// How a scheduled price change is computed. Declared order matters.

#include <QtCore/QString>

class UnidadCalculoPrecio {
public:
    enum Value : int {
        porcentaje,
        montoFijo,
    };

    constexpr UnidadCalculoPrecio(Value v = porcentaje) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "UnidadCalculoPrecio.<name>", for diagnostics.
    QString toString() const;

    // Exact stored text; anything else is porcentaje.
    static UnidadCalculoPrecio fromDb(const QString& text);

private:
    Value v_;
};
