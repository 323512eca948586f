#pragma once
// Direction of a scheduled price change. Declared order matters.

#include <QtCore/QString>

class TipoAjustePrecio {
public:
    enum Value : int {
        aumento,
        descuento,
    };

    constexpr TipoAjustePrecio(Value v = aumento) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "TipoAjustePrecio.<name>", for diagnostics.
    QString toString() const;

    // Exact stored text; anything else is aumento.
    static TipoAjustePrecio fromDb(const QString& text);

private:
    Value v_;
};
