/*
 * Holds which parts of a ticket are printed, all switched on by default, plus an optional local
 * logo path. copyWith takes a Patch whose empty optionals keep the current switches.
 */
#pragma once
// Switches of the printed ticket layout.

#include <QtCore/QString>

#include <optional>

struct PrinterSettings {
    bool showProducts = true;
    bool showQuantity = true;
    bool showTotal = true;
    bool showShipping = true;
    bool showServer = true;
    bool showLogo = true;
    bool showMapsQr = true;
    // Independent of showLogo: hiding the logo leaves the path stored, so it can be shown again
    // later.
    std::optional<QString> logoLocalPath;

    struct Patch {
        std::optional<bool> showProducts{};
        std::optional<bool> showQuantity{};
        std::optional<bool> showTotal{};
        std::optional<bool> showShipping{};
        std::optional<bool> showServer{};
        std::optional<bool> showLogo{};
        std::optional<bool> showMapsQr{};
        std::optional<QString> logoLocalPath{};
        bool clearLogo = false;  // wins over logoLocalPath
    };
    PrinterSettings copyWith(const Patch& patch) const;

    bool operator==(const PrinterSettings&) const = default;
};
