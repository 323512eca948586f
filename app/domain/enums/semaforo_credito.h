#pragma once
// Age colour of a customer's credit account. Declared order matters.

#include <QtCore/QString>

class SemaforoCredito {
public:
    enum Value : int {
        reciente,
        moderada,
        vencida,
    };

    constexpr SemaforoCredito(Value v = reciente) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Declared name.
    QString name() const;
    // "SemaforoCredito.<name>", for diagnostics.
    QString toString() const;

private:
    Value v_;
};
