#pragma once
// Reason of a recorded loss of stock. Declared order matters.

#include <QtCore/QString>

#include <optional>

class ErpMotivoMerma {
public:
    enum Value : int {
        caducidad,
        rotura,
        derrame,
        descomposicion,
        consumoInterno,
        otro,
    };

    constexpr ErpMotivoMerma(Value v = caducidad) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text ("consumo_interno" for consumoInterno).
    QString valor() const;
    // What the screens show.
    QString etiqueta() const;

    // None: caducidad. Lower-cased and trimmed; unknown or empty: otro.
    static ErpMotivoMerma fromString(const std::optional<QString>& text);

private:
    Value v_;
};
