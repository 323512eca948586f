#pragma once
// What a printer prints. Stored as the declared name.

#include <QtCore/QString>

class PrinterRole {
public:
    enum Value : int { cajero, cocina, mixta };

    constexpr PrinterRole(Value v = cajero) : v_(v) {}
    constexpr operator Value() const { return v_; }

    QString name() const;
    QString toDb() const { return name(); }
    QString toString() const { return QStringLiteral("PrinterRole.") + name(); }

    // Trimmed, case-insensitive; anything else (or nothing) is cajero.
    static PrinterRole fromDb(const QString& text);

private:
    Value v_;
};
