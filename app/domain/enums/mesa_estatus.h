#pragma once
// State of a table. Rows store the declared name; the local store keeps the ordinal.

#include <QtCore/QString>

class MesaEstatus {
public:
    enum Value : int { libre, ocupada, porLimpiar };

    constexpr MesaEstatus(Value v = libre) : v_(v) {}
    constexpr operator Value() const { return v_; }

    QString name() const;
    QString toDb() const { return name(); }

    // Case-insensitive: "ocupada"; "porlimpiar", "por_limpiar", "limpiar"; else libre.
    static MesaEstatus fromDb(const QString& text);

private:
    Value v_;
};
