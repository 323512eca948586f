/*
 * Maps a courier's name to one of eight fixed colour sets, or to a grey set when there is no name,
 * with nothing stored between calls.
 */
#include "core/theme/driver_color_palette.h"

#include <array>

namespace {

struct Set {
    QRgb background, border, foreground, accent;
};

constexpr Set kNeutral{0xFFF3F4F6, 0xFFE5E7EB, 0xFF4B5563, 0xFF6B7280};
// The position in this table is the result of the hash, so reordering rows recolours existing
// couriers.
constexpr std::array<Set, 8> kSets{{
    {0xFFEFF6FF, 0xFFBFDBFE, 0xFF1D4ED8, 0xFF2563EB},
    {0xFFECFDF5, 0xFFA7F3D0, 0xFF047857, 0xFF059669},
    {0xFFFFFBEB, 0xFFFDE68A, 0xFFB45309, 0xFFD97706},
    {0xFFF5F3FF, 0xFFDDD6FE, 0xFF6D28D9, 0xFF7C3AED},
    {0xFFFDF2F8, 0xFFFBCFE8, 0xFFBE185D, 0xFFDB2777},
    {0xFFECFEFF, 0xFFA5F3FC, 0xFF0E7490, 0xFF0891B2},
    {0xFFFFF7ED, 0xFFFED7AA, 0xFFC2410C, 0xFFEA580C},
    {0xFFF0FDFA, 0xFF99F6E4, 0xFF0F766E, 0xFF0D9488},
}};

DriverColorPalette of(const Set& s) {
    return {QColor::fromRgba(s.background), QColor::fromRgba(s.border), QColor::fromRgba(s.foreground),
            QColor::fromRgba(s.accent)};
}

}  // namespace

DriverColorPalette DriverColorPalette::neutral() { return of(kNeutral); }

// The double modulo keeps negative indexes in range: -1 % 8 is -1, plus 8 is 7.
DriverColorPalette DriverColorPalette::at(int index) { return of(kSets[size_t(((index % 8) + 8) % 8)]); }

DriverColorPalette DriverColorPalette::forName(const std::optional<QString>& nombre) {
    if (!nombre) return neutral();
    const QString n = nombre->trimmed().toLower();
    if (n.isEmpty()) return neutral();
    quint64 suma = 0;
    for (const QChar c : n) suma += c.unicode();
    // "Ana" becomes "ana": 97 + 110 + 97 = 304, and 304 % 8 picks set 0.
    return at(int(suma % 8));
}
