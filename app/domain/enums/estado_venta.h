#pragma once
// Payment state of a sale ("Pagada" is stored with a capital P). Declared order matters.

#include <QtCore/QString>

class EstadoVenta {
public:
    enum Value : int {
        pendientePago,
        pagada,
        cancelada,
    };

    constexpr EstadoVenta(Value v = pendientePago) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "EstadoVenta.<name>", for diagnostics.
    QString toString() const;

    // Exact stored text (case and accents count, no trimming); unknown: ArgumentException "EstadoVenta desconocido: <text>".
    static EstadoVenta fromDb(const QString& text);

private:
    Value v_;
};
