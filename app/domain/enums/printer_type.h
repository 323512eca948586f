#pragma once
// How a printer is reached. Stored as the declared name.

#include <QtCore/QString>

class PrinterType {
public:
    enum Value : int { bluetooth, network, usb };

    constexpr PrinterType(Value v = network) : v_(v) {}
    constexpr operator Value() const { return v_; }

    QString name() const;
    QString toDb() const { return name(); }
    QString toString() const { return QStringLiteral("PrinterType.") + name(); }

    // Trimmed, case-insensitive; anything else (or nothing) is network.
    static PrinterType fromDb(const QString& text);

private:
    Value v_;
};
