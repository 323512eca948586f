#pragma once
// Modality of an order. Declared order matters.

#include <QtCore/QString>

class TipoEntrega {
public:
    enum Value : int {
        local,
        llevar,
        domicilio,
        agendar,
    };

    constexpr TipoEntrega(Value v = local) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "TipoEntrega.<name>", for diagnostics.
    QString toString() const;

    // Exact stored text (case and accents count, no trimming); unknown: ArgumentException "TipoEntrega desconocido: <text>".
    static TipoEntrega fromDb(const QString& text);

private:
    Value v_;
};
