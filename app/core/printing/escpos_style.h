#pragma once
// How one text of a thermal ticket is printed, and one column of a row.

#include <QtCore/QString>

enum class EscPosAlign { left = 0, center = 1, right = 2 };

struct EscPosStyle {
    bool bold = false;
    EscPosAlign align = EscPosAlign::left;
    int width = 1;   // character width multiplier, 1 to 8
    int height = 1;  // character height multiplier, 1 to 8
    bool fontB = false;

    bool operator==(const EscPosStyle&) const = default;
};

struct EscPosColumn {
    int units = 12;  // share of the 12-unit grid
    QString text;
    EscPosStyle style;
};
