#pragma once
// The four colours that mark one courier wherever couriers are shown: the same
// name (case and surrounding blanks aside) gets the same set on every device.

#include <QtGui/QColor>
#include <QtCore/QString>

#include <optional>

struct DriverColorPalette {
    QColor background;
    QColor border;
    QColor foreground;
    QColor accent;

    // Blank or missing: the neutral set; otherwise the sum of the UTF-16 code
    // units of the trimmed, lower-cased name, modulo 8.
    static DriverColorPalette forName(const std::optional<QString>& nombre);
    static DriverColorPalette neutral();
    static DriverColorPalette at(int index);  // 0..7
};
