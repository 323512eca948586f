#pragma once
// Tier of the delivery fee. Declared order matters.

#include <QtCore/QString>

class TipoTarifaEnvio {
public:
    enum Value : int {
        estandar,
        gratis,
        especial,
    };

    constexpr TipoTarifaEnvio(Value v = estandar) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "TipoTarifaEnvio.<name>", for diagnostics.
    QString toString() const;

    // Exact stored text; anything else is estandar.
    static TipoTarifaEnvio fromString(const QString& text);

private:
    Value v_;
};
