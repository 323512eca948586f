/*
 * Holds fixed colours as compile-time constants and turns style-sheet templates into plain sheets.
 * A template goes through hoja, which finds the colour marks with a regular expression, looks each
 * name up with porNombre and writes the colour as hex or rgba text. porNombre reads a table that
 * joins constants of this class with some of AppTheme's, so both sets share one namespace in a
 * sheet. Nothing here depends on the installed theme: a mark gives the same colour in light and
 * dark. The table and the expression are built on first use and only read afterwards.
 */
#pragma once
// A small named palette beside the theme's brand and meaning colours: the greys
// and tints screens use for cards, chips, badges and figures. Screens take every
// colour from AppTheme or from here, never from a literal.
//
// Style sheets name them with "@name" (or "@name/85" for 85 % opacity) and pass
// through AppPalette::hoja, so a sheet stays readable as one string:
//   AppPalette::hoja(u"QPushButton{background:@indigo50;color:@primary;}"_s)

#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

#include "core/theme/app_theme.h"

// Has no instance data. A new colour needs two edits before a sheet can name it: the constant and
// a row in porNombre's table; C++ code can use the constant without the row. Hoja::reglas in
// app_theme.cpp takes several of these constants, so changing one of those recolours widgets all
// over the application.
class AppPalette {
public:
    // Colours are written as 0xAARRGGBB. The leading FF is full opacity and has to be there, since
    // the code turns these values into colours with fromRgba, which reads the alpha from them;
    // 0x00FFFFFF would be a fully transparent white.
    static constexpr QRgb kWhite = 0xFFFFFFFF;
    // Cool greys: page backgrounds, dividers, secondary text.
    static constexpr QRgb kSlate50 = 0xFFF8FAFC;
    // In this hue a larger number is a darker shade: slate100 is F1F5F9 and slate600 is 475569. It
    // is also the light theme's ground for neutral chips and round buttons.
    static constexpr QRgb kSlate100 = 0xFFF1F5F9;
    // The light theme's stronger border, around inputs, secondary buttons and check chips, and the
    // fill of the sheet handle.
    static constexpr QRgb kSlate200 = 0xFFE2E8F0;
    static constexpr QRgb kSlate300 = 0xFFCBD5E1;
    // The same value as the dark theme's muted text, which app_theme.cpp writes as a literal; a
    // change here does not reach that one.
    static constexpr QRgb kSlate400 = 0xFF94A3B8;
    static constexpr QRgb kSlate600 = 0xFF475569;
    // Neutral greys: borders, labels, strong text.
    static constexpr QRgb kGray50 = 0xFFF9FAFB;
    static constexpr QRgb kGray100 = 0xFFF3F4F6;
    static constexpr QRgb kGray200 = 0xFFE5E7EB;
    static constexpr QRgb kGray500 = 0xFF6B7280;
    static constexpr QRgb kGray600 = 0xFF4B5563;
    static constexpr QRgb kGray700 = 0xFF374151;
    static constexpr QRgb kGray900 = 0xFF111827;
    // Blues and indigos: information, selection, the primary button's tints.
    static constexpr QRgb kCyan500 = 0xFF06B6D4;
    static constexpr QRgb kBlue50 = 0xFFEFF6FF;
    static constexpr QRgb kBlue100 = 0xFFDBEAFE;
    // Beyond chips, this is the dark theme's accent for text: tonal and text buttons, checked chip
    // buttons and the selected tab take it there in place of the primary colour.
    static constexpr QRgb kBlue300 = 0xFF93C5FD;
    static constexpr QRgb kBlue700 = 0xFF1D4ED8;
    static constexpr QRgb kBlue900 = 0xFF1E3A8A;
    static constexpr QRgb kIndigo50 = 0xFFEEF2FF;
    static constexpr QRgb kIndigo100 = 0xFFE0E7FF;
    static constexpr QRgb kIndigo200 = 0xFFC7D2FE;
    static constexpr QRgb kIndigo600 = 0xFF4F46E5;
    static constexpr QRgb kPrimaryDisabled = 0xFF93A3D8;  // a disabled primary button
    // Greens: entries, open sessions, success badges.
    static constexpr QRgb kGreen100 = 0xFFDCFCE7;
    // Text of success chips in the dark theme; kGreen700 plays that part in the light one.
    static constexpr QRgb kGreen300 = 0xFF86EFAC;
    static constexpr QRgb kGreen700 = 0xFF15803D;
    static constexpr QRgb kEmerald100 = 0xFFD1FAE5;
    static constexpr QRgb kEmerald500 = 0xFF10B981;
    static constexpr QRgb kTeal500 = 0xFF14B8A6;
    static constexpr QRgb kAvatarNaranja = 0xFFFF6B35;
    static constexpr QRgb kEmerald600 = 0xFF059669;
    static constexpr QRgb kEmerald700 = 0xFF047857;
    static constexpr QRgb kTeal700 = 0xFF0F766E;
    // Ambers: notices and refunds.
    static constexpr QRgb kAmber50 = 0xFFFFFBEB;
    static constexpr QRgb kAmber100 = 0xFFFEF3C7;
    static constexpr QRgb kAmber300 = 0xFFFCD34D;
    // Base of the dark theme's warning tint: 18 % of it fills a chip and 35 % of it draws a tinted
    // card's border.
    static constexpr QRgb kAmber500 = 0xFFF59E0B;
    static constexpr QRgb kAmber700 = 0xFFB45309;
    static constexpr QRgb kAmber800 = 0xFF92400E;
    static constexpr QRgb kAmber900 = 0xFF78350F;
    static constexpr QRgb kOrange500 = 0xFFF97316;
    // Reds and pinks: exits, closing, errors.
    static constexpr QRgb kRed100 = 0xFFFEE2E2;
    static constexpr QRgb kRed300 = 0xFFFCA5A5;
    static constexpr QRgb kRed500 = 0xFFEF4444;
    // Danger text on the light kRed50 ground, and also the danger button's hover fill, so it has
    // to work both as text and behind white text.
    static constexpr QRgb kRed700 = 0xFFB91C1C;
    static constexpr QRgb kPink300 = 0xFFF9A8D4;
    static constexpr QRgb kViolet700 = 0xFF6D28D9;
    // A counted drawer against the expected cash: exact, over, short.
    static constexpr QRgb kBalanceExact = 0xFF2E7D32;
    static constexpr QRgb kBalanceOver = 0xFF1565C0;
    static constexpr QRgb kBalanceShort = 0xFFC62828;

    // Further shades the screens use, by hue.
    static constexpr QRgb kSlate500 = 0xFF64748B;
    static constexpr QRgb kSlate700 = 0xFF334155;
    static constexpr QRgb kGray300 = 0xFFD1D5DB;
    static constexpr QRgb kGray400 = 0xFF9CA3AF;
    static constexpr QRgb kRed50 = 0xFFFEF2F2;
    static constexpr QRgb kRed200 = 0xFFFECACA;
    // The dark theme's red for error texts, error borders and danger text buttons; the light theme
    // uses AppTheme::kDanger there.
    static constexpr QRgb kRed400 = 0xFFF87171;
    static constexpr QRgb kRed900 = 0xFF7F1D1D;
    static constexpr QRgb kRed950 = 0xFF450A0A;
    static constexpr QRgb kOrange50 = 0xFFFFF7ED;
    static constexpr QRgb kOrange100 = 0xFFFFEDD5;
    static constexpr QRgb kOrange300 = 0xFFFDBA74;
    static constexpr QRgb kOrange400 = 0xFFFB923C;
    static constexpr QRgb kOrange600 = 0xFFEA580C;
    static constexpr QRgb kOrange700 = 0xFFC2410C;
    static constexpr QRgb kOrange800 = 0xFF9A3412;
    static constexpr QRgb kOrange900 = 0xFF7C2D12;
    static constexpr QRgb kAmber200 = 0xFFFDE68A;
    static constexpr QRgb kAmber400 = 0xFFFBBF24;
    static constexpr QRgb kLime500 = 0xFF84CC16;
    static constexpr QRgb kLime600 = 0xFF65A30D;
    // Light ground of success chips and tinted cards. The card's border is computed from it with
    // darker(106), so it follows a change here.
    static constexpr QRgb kGreen50 = 0xFFF0FDF4;
    static constexpr QRgb kGreen800 = 0xFF166534;
    static constexpr QRgb kGreen900 = 0xFF14532D;
    static constexpr QRgb kEmerald50 = 0xFFECFDF5;
    static constexpr QRgb kEmerald200 = 0xFFA7F3D0;
    static constexpr QRgb kEmerald800 = 0xFF065F46;
    static constexpr QRgb kCyan400 = 0xFF22D3EE;
    static constexpr QRgb kCyan600 = 0xFF0891B2;
    static constexpr QRgb kCyan700 = 0xFF0E7490;
    static constexpr QRgb kSky50 = 0xFFF0F9FF;
    static constexpr QRgb kSky500 = 0xFF0EA5E9;
    static constexpr QRgb kSky600 = 0xFF0284C7;
    static constexpr QRgb kIndigo500 = 0xFF6366F1;
    static constexpr QRgb kIndigo900 = 0xFF312E81;
    static constexpr QRgb kViolet50 = 0xFFF5F3FF;
    static constexpr QRgb kViolet100 = 0xFFEDE9FE;
    static constexpr QRgb kViolet300 = 0xFFC4B5FD;
    static constexpr QRgb kViolet400 = 0xFFA78BFA;
    static constexpr QRgb kViolet500 = 0xFF8B5CF6;
    static constexpr QRgb kViolet900 = 0xFF4C1D95;
    static constexpr QRgb kPurple900 = 0xFF581C87;
    static constexpr QRgb kPink400 = 0xFFF472B6;
    static constexpr QRgb kPink500 = 0xFFEC4899;
    static constexpr QRgb kPink600 = 0xFFDB2777;
    static constexpr QRgb kPink900 = 0xFF831843;
    static constexpr QRgb kRose600 = 0xFFE11D48;
    // Black, for shades over the screen.
    static constexpr QRgb kBlack = 0xFF000000;
    // A printed ticket drawn on screen: its ink and lighter greys.
    static constexpr QRgb kTicketInk = 0xFF111111;
    static constexpr QRgb kTicketMuted = 0xFF777777;
    static constexpr QRgb kTicketFaint = 0xFF999999;
    static constexpr QRgb kTicketRule = 0xFFDDDDDD;
    // The pin of a picked place on the map.
    static constexpr QRgb kMapPin = 0xFFE53935;

    // "#rrggbb" for style sheets.
    static QString css(QRgb color) { return QColor::fromRgba(color).name(); }

    // The colour a style-sheet name stands for: the palette's own and the
    // theme's named colours ("ink", "muted", "hint", "primary", "danger",
    // "warning", "info", "success", "panel").
    static std::optional<QRgb> porNombre(const QString& nombre) {
        // Built once, on the first call, and shared by later ones. Lookup is exact and case
        // matters: "slate50" is found, "Slate50" is not. Keys have to stay unique, as a repeated
        // one would silently leave a single colour for both rows. They also have to start with a
        // letter and hold only ASCII letters and digits, or hoja's expression cannot match them
        // whole.
        static const QHash<QString, QRgb> colores{
            {QStringLiteral("white"), kWhite},
            {QStringLiteral("slate50"), kSlate50},
            {QStringLiteral("slate100"), kSlate100},
            {QStringLiteral("slate200"), kSlate200},
            {QStringLiteral("slate300"), kSlate300},
            {QStringLiteral("slate400"), kSlate400},
            {QStringLiteral("slate600"), kSlate600},
            {QStringLiteral("gray50"), kGray50},
            {QStringLiteral("gray100"), kGray100},
            {QStringLiteral("gray200"), kGray200},
            {QStringLiteral("gray500"), kGray500},
            {QStringLiteral("gray600"), kGray600},
            {QStringLiteral("gray700"), kGray700},
            {QStringLiteral("gray900"), kGray900},
            {QStringLiteral("cyan500"), kCyan500},
            {QStringLiteral("blue50"), kBlue50},
            {QStringLiteral("blue100"), kBlue100},
            {QStringLiteral("blue300"), kBlue300},
            {QStringLiteral("blue700"), kBlue700},
            {QStringLiteral("blue900"), kBlue900},
            {QStringLiteral("indigo50"), kIndigo50},
            {QStringLiteral("indigo100"), kIndigo100},
            {QStringLiteral("indigo200"), kIndigo200},
            {QStringLiteral("indigo600"), kIndigo600},
            {QStringLiteral("primaryDisabled"), kPrimaryDisabled},
            {QStringLiteral("green100"), kGreen100},
            {QStringLiteral("green300"), kGreen300},
            {QStringLiteral("green700"), kGreen700},
            {QStringLiteral("emerald100"), kEmerald100},
            {QStringLiteral("emerald500"), kEmerald500},
            {QStringLiteral("emerald600"), kEmerald600},
            {QStringLiteral("emerald700"), kEmerald700},
            {QStringLiteral("teal700"), kTeal700},
            {QStringLiteral("amber50"), kAmber50},
            {QStringLiteral("amber100"), kAmber100},
            {QStringLiteral("amber300"), kAmber300},
            {QStringLiteral("amber500"), kAmber500},
            {QStringLiteral("amber700"), kAmber700},
            {QStringLiteral("amber800"), kAmber800},
            {QStringLiteral("amber900"), kAmber900},
            {QStringLiteral("orange500"), kOrange500},
            {QStringLiteral("red100"), kRed100},
            {QStringLiteral("red300"), kRed300},
            {QStringLiteral("red500"), kRed500},
            {QStringLiteral("red700"), kRed700},
            {QStringLiteral("pink300"), kPink300},
            {QStringLiteral("violet700"), kViolet700},
            {QStringLiteral("balanceExact"), kBalanceExact},
            {QStringLiteral("balanceOver"), kBalanceOver},
            {QStringLiteral("balanceShort"), kBalanceShort},
            {QStringLiteral("ink"), AppTheme::kInk},
            {QStringLiteral("muted"), AppTheme::kMuted},
            {QStringLiteral("hint"), AppTheme::kHint},
            {QStringLiteral("primary"), AppTheme::kPrimaryBlue},
            {QStringLiteral("brightBlue"), AppTheme::kBrightBlue},
            {QStringLiteral("danger"), AppTheme::kDanger},
            {QStringLiteral("warning"), AppTheme::kWarning},
            {QStringLiteral("info"), AppTheme::kInfo},
            {QStringLiteral("success"), AppTheme::kSuccess},
            {QStringLiteral("panel"), AppTheme::kPanel},
            {QStringLiteral("slate500"), kSlate500},
            {QStringLiteral("slate700"), kSlate700},
            {QStringLiteral("gray300"), kGray300},
            {QStringLiteral("gray400"), kGray400},
            {QStringLiteral("red50"), kRed50},
            {QStringLiteral("red200"), kRed200},
            {QStringLiteral("red400"), kRed400},
            {QStringLiteral("red900"), kRed900},
            {QStringLiteral("red950"), kRed950},
            {QStringLiteral("orange50"), kOrange50},
            {QStringLiteral("orange100"), kOrange100},
            {QStringLiteral("orange300"), kOrange300},
            {QStringLiteral("orange400"), kOrange400},
            {QStringLiteral("orange600"), kOrange600},
            {QStringLiteral("orange700"), kOrange700},
            {QStringLiteral("orange800"), kOrange800},
            {QStringLiteral("orange900"), kOrange900},
            {QStringLiteral("amber200"), kAmber200},
            {QStringLiteral("amber400"), kAmber400},
            {QStringLiteral("lime500"), kLime500},
            {QStringLiteral("lime600"), kLime600},
            {QStringLiteral("green50"), kGreen50},
            {QStringLiteral("green800"), kGreen800},
            {QStringLiteral("green900"), kGreen900},
            {QStringLiteral("emerald50"), kEmerald50},
            {QStringLiteral("emerald200"), kEmerald200},
            {QStringLiteral("emerald800"), kEmerald800},
            {QStringLiteral("cyan400"), kCyan400},
            {QStringLiteral("cyan600"), kCyan600},
            {QStringLiteral("cyan700"), kCyan700},
            {QStringLiteral("sky50"), kSky50},
            {QStringLiteral("sky500"), kSky500},
            {QStringLiteral("sky600"), kSky600},
            {QStringLiteral("indigo500"), kIndigo500},
            {QStringLiteral("indigo900"), kIndigo900},
            {QStringLiteral("violet50"), kViolet50},
            {QStringLiteral("violet100"), kViolet100},
            {QStringLiteral("violet300"), kViolet300},
            {QStringLiteral("violet400"), kViolet400},
            {QStringLiteral("violet500"), kViolet500},
            {QStringLiteral("violet900"), kViolet900},
            {QStringLiteral("purple900"), kPurple900},
            {QStringLiteral("pink400"), kPink400},
            {QStringLiteral("pink500"), kPink500},
            {QStringLiteral("pink600"), kPink600},
            {QStringLiteral("pink900"), kPink900},
            {QStringLiteral("rose600"), kRose600},
            {QStringLiteral("black"), kBlack},
            {QStringLiteral("ticketInk"), kTicketInk},
            {QStringLiteral("ticketMuted"), kTicketMuted},
            {QStringLiteral("ticketFaint"), kTicketFaint},
            {QStringLiteral("ticketRule"), kTicketRule},
            {QStringLiteral("mapPin"), kMapPin},
            {QStringLiteral("violet"), AppTheme::kViolet},
            {QStringLiteral("teal"), AppTheme::kTeal},
            {QStringLiteral("panelRaised"), AppTheme::kPanelRaised},
        };
        const auto it = colores.constFind(nombre);
        // An empty optional, not a default colour, marks a missing name. Black or a transparent
        // value could not be told apart from a real entry, and hoja needs the difference to leave
        // the text alone.
        if (it == colores.constEnd()) return std::nullopt;
        return *it;
    }

    // The sheet with every "@name" and "@name/NN" replaced by its colour; an
    // unknown name stays as written and is logged.
    static QString hoja(const QString& plantilla) {
        // Group 1 is the name, group 2 the optional opacity of one to three digits. Digits belong
        // to the name, so "@indigo50;" captures "indigo50" and stops at the semicolon. In
        // "@black/50" the slash part is taken as well and group 2 is "50". If no digit follows the
        // slash, the optional part does not match: "@black/x" is read as "@black" and "/x" stays
        // in the sheet as text. Static, so the pattern is compiled once and not for each sheet.
        static const QRegularExpression kNombre(QStringLiteral("@([A-Za-z][A-Za-z0-9]*)(?:/(\\d{1,3}))?"));
        QString out;
        // Only a first guess: a colour can be longer or shorter than its mark, and the string
        // grows when needed.
        out.reserve(plantilla.size());
        // Start of the template text not yet copied. It is a position in the template, not in out,
        // because the two drift apart as soon as a mark is replaced by text of another length.
        qsizetype desde = 0;
        // One pass from left to right. Replacements go to out and are not scanned again, so the
        // inserted text cannot be taken for another mark.
        for (auto it = kNombre.globalMatch(plantilla); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Copies the text between the previous mark and this one; for two marks side by side
            // the length is 0 and nothing is added.
            out += QStringView(plantilla).mid(desde, m.capturedStart() - desde);
            // Moved past the whole mark, opacity included, before the lookup, so the three
            // outcomes below only have to append their own text.
            desde = m.capturedEnd();
            const std::optional<QRgb> color = porNombre(m.captured(1));
            if (!color) {
                // noquote keeps out the quotation marks and escapes that QDebug puts round a
                // QString.
                qWarning().noquote() << QStringLiteral("[AppPalette] Color desconocido: ") + m.captured(0);
                // The mark goes back whole: "@nada/50" comes out as "@nada/50", with its opacity,
                // so the wrong name can be found in the finished sheet too.
                out += m.captured(0);
            } else if (m.capturedLength(2) > 0) {
                // Group 2 has length 0 when the mark has no slash part, so this branch means an
                // opacity was written, even if it is "/0".
                const QColor c = QColor::fromRgba(*color);
                // The percentage becomes a fraction: "@black/50" gives rgba(0,0,0,0.5) and
                // "@white/8" gives rgba(255,255,255,0.08). The colour's own alpha is not used.
                // Each arg fills the lowest place still open, so the calls have to stay in the
                // order red, green, blue, opacity.
                out += QStringLiteral("rgba(%1,%2,%3,%4)")
                           .arg(c.red())
                           .arg(c.green())
                           .arg(c.blue())
                           .arg(QString::number(m.captured(2).toInt() / 100.0));
            } else {
                // No opacity in the mark: "@primaryDisabled" gives #93a3d8.
                out += css(*color);
            }
        }
        // The tail after the last mark. With no marks at all desde is still 0, so this copies the
        // whole template unchanged.
        out += QStringView(plantilla).mid(desde);
        return out;
    }
};
