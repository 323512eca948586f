#pragma once
// The one source of colours, fonts, radii and spacing of every screen, in a
// light and a dark form. The root installs one on the application; widgets ask
// AppTheme::current() for anything they draw themselves.

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

class QApplication;

class AppTheme {
public:
    enum class Mode { light, dark };

    // Named colours of the brand, the same in both themes.
    static constexpr QRgb kPrimaryBlue = 0xFF1E40AF;
    static constexpr QRgb kBrightBlue = 0xFF3B82F6;
    static constexpr QRgb kInk = 0xFF1F2937;
    static constexpr QRgb kMuted = 0xFF6B7088;
    static constexpr QRgb kHint = 0xFF9CA0B5;
    static constexpr QRgb kHairline = 0x142B2D42;
    // Meaning colours of messages and states.
    static constexpr QRgb kSuccess = 0xFF16A34A;
    static constexpr QRgb kWarning = 0xFFD97706;
    static constexpr QRgb kDanger = 0xFFDC2626;
    static constexpr QRgb kInfo = 0xFF2563EB;
    static constexpr QRgb kViolet = 0xFF7C3AED;
    static constexpr QRgb kTeal = 0xFF0D9488;
    // The dark side panel of the drawer.
    static constexpr QRgb kPanel = 0xFF0F172A;
    static constexpr QRgb kPanelRaised = 0xFF1E293B;

    // Spacing steps and radii in logical pixels.
    static constexpr int kSpaceXs = 4;
    static constexpr int kSpaceS = 8;
    static constexpr int kSpaceM = 12;
    static constexpr int kSpaceL = 16;
    static constexpr int kSpaceXl = 24;
    static constexpr int kRadius = 16;      // cards, inputs, buttons
    static constexpr int kRadiusIcon = 14;  // square icon buttons
    static constexpr int kRadiusPill = 999;

    static AppTheme light();
    static AppTheme dark();

    // The theme in force (light until another is installed).
    static const AppTheme& current();
    // Installs the theme on the application: palette, font and style sheet.
    static void install(QApplication& app, const AppTheme& theme);

    Mode mode = Mode::light;
    bool isDark() const { return mode == Mode::dark; }

    QColor primary;      // buttons, focused borders, selected entries
    QColor background;   // page background
    QColor surface;      // cards, inputs, sheets
    QColor text;         // body text and icons
    QColor mutedText;    // labels, unselected entries
    QColor hintText;     // input hints
    QColor border;       // 1-pixel borders and dividers
    QColor titleBar;     // title bars
    QColor titleText;

    // Type scale (sizes in logical pixels).
    QFont font(int pixelSize, int weight = QFont::Normal) const;
    QFont bodyFont() const { return font(14); }
    QFont titleFont() const { return font(18, QFont::Bold); }
    QFont buttonFont() const { return font(15, QFont::Bold); }
    QFont captionFont() const { return font(11); }

    // The style sheet installed on the application.
    QString styleSheet() const;

    // "#RRGGBB" or "rgba(r,g,b,a)" for style sheets.
    static QString css(const QColor& color);
    // The thin vertical scroll bar of lists and sheets, set on a scroll bar.
    static QString barraDesplazamientoDelgada();
    static QColor withAlpha(QRgb color, double opacity);
};
