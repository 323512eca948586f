#pragma once
// Shape of a table. Rows store the declared name; the local store keeps the ordinal.

#include <QtCore/QString>

class MesaForma {
public:
    enum Value : int { cuadrada, redonda, rectangular };

    constexpr MesaForma(Value v = cuadrada) : v_(v) {}
    constexpr operator Value() const { return v_; }

    QString name() const;
    QString toDb() const { return name(); }

    // Case-insensitive; anything else is cuadrada.
    static MesaForma fromDb(const QString& text);

private:
    Value v_;
};
