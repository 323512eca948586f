#pragma once
// When a scheduled price rule is applied. Declared order matters.

#include <QtCore/QString>

class MomentoAplicacionPrecio {
public:
    enum Value : int {
        alOrdenar,
        alCobrar,
    };

    constexpr MomentoAplicacionPrecio(Value v = alOrdenar) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "MomentoAplicacionPrecio.<name>", for diagnostics.
    QString toString() const;

    // Exact stored text; anything else is alOrdenar.
    static MomentoAplicacionPrecio fromDb(const QString& text);

private:
    Value v_;
};
