#pragma once
// Kind of a cash movement. Declared order matters.

#include <QtCore/QString>

class TipoMovimientoCaja {
public:
    enum Value : int {
        entrada,
        salida,
        reembolso,
    };

    constexpr TipoMovimientoCaja(Value v = entrada) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "TipoMovimientoCaja.<name>", for diagnostics.
    QString toString() const;

    // Trimmed and lower-cased; unknown: ArgumentException "TipoMovimientoCaja desconocido: <text>".
    static TipoMovimientoCaja fromString(const QString& text);

private:
    Value v_;
};
