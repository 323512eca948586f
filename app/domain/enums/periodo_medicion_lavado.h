#pragma once
// Period whose average wash time is shown. Declared order matters.

#include <QtCore/QString>

class PeriodoMedicionLavado {
public:
    enum Value : int {
        dia,
        semana,
        mes,
        seisMeses,
    };

    constexpr PeriodoMedicionLavado(Value v = dia) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text.
    QString toDb() const;
    // Declared name.
    QString name() const;
    // "PeriodoMedicionLavado.<name>", for diagnostics.
    QString toString() const;

    // Exact stored text; anything else is dia.
    static PeriodoMedicionLavado fromKey(const QString& text);
    QString toKey() const { return toDb(); }

private:
    Value v_;
};
