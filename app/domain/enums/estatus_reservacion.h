#pragma once
// State of a reservation. Stored as the declared name, except noAsistio ("no_asistio").

#include <QtCore/QString>

class EstatusReservacion {
public:
    enum Value : int { pendiente, confirmada, sentada, cancelada, noAsistio };

    constexpr EstatusReservacion(Value v = pendiente) : v_(v) {}
    constexpr operator Value() const { return v_; }

    QString name() const;
    QString toDb() const;
    QString toString() const { return QStringLiteral("EstatusReservacion.") + name(); }

    // Either written form of a value; anything else, or nothing, is pendiente.
    static EstatusReservacion fromDb(const QString& text);

    // Swaps "noAsistio" and "no_asistio"; other texts unchanged.
    static QString normalizarEnum(const QString& text);

private:
    Value v_;
};
