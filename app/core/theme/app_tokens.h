#pragma once
// The named steps of the look beside AppTheme's colours: spacing, radii, the type
// scale, elevation. The application style sheet and the kit are built from them;
// screens use them for the few sizes they set in code.

#include <QtGui/QColor>

class AppTokens {
public:
    // Spacing in logical pixels (AppTheme::kSpaceXs…kSpaceXl are the same steps).
    static constexpr int kSpace2Xs = 2;
    static constexpr int kSpaceXs = 4;
    static constexpr int kSpaceS = 8;
    static constexpr int kSpaceM = 12;
    static constexpr int kSpaceL = 16;
    static constexpr int kSpaceXl = 24;
    static constexpr int kSpace2Xl = 32;

    // Radii.
    static constexpr int kRadiusS = 8;      // chips, badges, check boxes
    static constexpr int kRadiusM = 12;     // list rows, messages, small buttons
    static constexpr int kRadius = 16;      // cards, inputs, buttons
    static constexpr int kRadiusL = 20;     // sheets and dialogs
    static constexpr int kRadiusIcon = 14;  // square icon buttons
    static constexpr int kRadiusPill = 999;

    // Type scale: pixel sizes of the text roles (QLabel property "role").
    static constexpr int kTextDisplay = 28;   // role=display: the big figure of a screen
    static constexpr int kTextHeadline = 22;  // role=headline: a page's heading
    static constexpr int kTextTitle = 18;     // role=title: title bars, dialog titles (bold)
    static constexpr int kTextSubtitle = 16;  // role=subtitle: card titles (semibold)
    static constexpr int kTextBody = 14;      // body text
    static constexpr int kTextLabel = 13;     // role=label: field labels, list subtitles
    static constexpr int kTextButton = 15;    // buttons (bold)
    static constexpr int kTextCaption = 11;   // role=caption / overline: small print, section capitals

    // Elevation: one soft shadow per level (0 = flat).
    struct Elevation {
        int offsetY;
        int blur;
        double opacity;
    };
    static constexpr Elevation kElevation0{0, 0, 0};
    static constexpr Elevation kElevation1{1, 4, 0.08};   // cards lifted a little
    static constexpr Elevation kElevation2{4, 12, 0.12};  // menus, floating buttons, messages
    static constexpr Elevation kElevation3{8, 24, 0.18};  // dialogs and sheets
    static constexpr Elevation elevation(int level) {
        return level == 1 ? kElevation1 : level == 2 ? kElevation2 : level == 3 ? kElevation3 : kElevation0;
    }

    // Minimum touch height of buttons and rows.
    static constexpr int kTouchMin = 44;
    // Phone width the screens must fit.
    static constexpr int kPhoneWidth = 390;

    // The dim laid over a page behind a modal dialog or sheet (slate 900 at 45 %).
    static QColor scrim() { return QColor(15, 23, 42, 115); }
};
