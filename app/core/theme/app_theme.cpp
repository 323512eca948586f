/*
 * Builds the two colour themes and turns one into the application's palette, font and style sheet.
 * install stores the theme in a function-local object that current() reads, then asks styleSheet
 * for the text. styleSheet runs Hoja::reglas twice: unscoped for the chosen theme, and for the
 * other theme under a theme property, so one page can be dark inside a light application. Many
 * rules match dynamic properties set on widgets, such as variant, tone or role. Arrows and check
 * marks are painted to temporary image files, because the rules refer to images by path.
 */
#include "core/theme/app_theme.h"

#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"

#include <QtGui/QPalette>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>

namespace {

// The combo's arrow as an image file the style sheet can point at, drawn once per
// colour at twice its size; empty when no file can be written.
QString flechaCombo(const QColor& color) {
    // Static, so the folder outlives the call: the sheet holds paths into it while the application
    // runs. QTemporaryDir removes the folder when it is destroyed at exit.
    static QTemporaryDir dir;
    if (!dir.isValid()) return {};
    // mid(1) drops the leading #: the dark theme's muted text gives flecha_combo_ff94a3b8.png.
    // Both themes go into one sheet, so their arrows need separate files.
    const QString path = dir.filePath(QStringLiteral("flecha_combo_%1.png").arg(color.name(QColor::HexArgb).mid(1)));
    if (QFile::exists(path)) return path;
    // Twice the 12 by 8 pixels the style rule gives the arrow.
    QImage img(24, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The block ends the painter before save, so that drawing is finished when the pixels are
        // written out.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, 3.2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath chevron;
        chevron.moveTo(3, 4);
        chevron.lineTo(12, 12);
        chevron.lineTo(21, 4);
        p.drawPath(chevron);
    }
    // An empty path makes reglas leave the image rule out.
    return img.save(path) ? path : QString();
}

// Holds the one theme in force. Being local to a function, it is created on first use, so
// current() works before install and gives the light theme until then.
AppTheme& installed() {
    static AppTheme theme = AppTheme::light();
    return theme;
}

}  // namespace

// The title colours are set apart from text and surface because reglas reads them only for the
// title role and the app bar.
AppTheme AppTheme::light() {
    AppTheme t;
    t.mode = Mode::light;
    t.primary = QColor::fromRgba(kPrimaryBlue);
    t.background = QColor::fromRgba(0xFFF8FAFC);
    t.surface = QColor(Qt::white);
    t.text = QColor::fromRgba(kInk);
    t.mutedText = QColor::fromRgba(kMuted);
    t.hintText = QColor::fromRgba(kHint);
    t.border = QColor::fromRgba(kHairline);
    t.titleBar = QColor(Qt::white);
    t.titleText = QColor::fromRgba(kInk);
    return t;
}

// The surface is lighter than the background, so cards stand out from the page by tone. The
// primary is kBrightBlue, not the light theme's kPrimaryBlue.
AppTheme AppTheme::dark() {
    AppTheme t;
    t.mode = Mode::dark;
    t.primary = QColor::fromRgba(kBrightBlue);
    t.background = QColor::fromRgba(0xFF0F172A);
    t.surface = QColor::fromRgba(0xFF1E293B);
    t.text = QColor(Qt::white);
    t.mutedText = QColor::fromRgba(0xFF94A3B8);
    t.hintText = QColor::fromRgba(0xFF64748B);
    // Translucent white, so the line lightens whatever it is drawn on, be it the background, a
    // surface or a raised panel.
    t.border = withAlpha(0xFFFFFFFF, 0.12);
    t.titleBar = QColor::fromRgba(0xFF0F172A);
    t.titleText = QColor(Qt::white);
    return t;
}

// Returns the stored object, not a copy. A reference kept by a caller shows the new colours after
// the next install; a copied theme or colour keeps the old ones.
const AppTheme& AppTheme::current() { return installed(); }

// The size is in pixels, not points, and QFont needs it above 0. weight is a number on Qt's scale,
// such as 400 for normal or 700 for bold; the cast does not check it.
QFont AppTheme::font(int pixelSize, int weight) const {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QString AppTheme::css(const QColor& c) {
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Replaces the alpha the colour came with and does not multiply it. An opacity of 1.5 is held to
// 1, and a negative one to 0.
QColor AppTheme::withAlpha(QRgb color, double opacity) {
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(static_cast<float>(qBound(0.0, opacity, 1.0)));
    return c;
}

namespace {

// A small picture the style sheet can point at (check marks, arrows), drawn once
// per name at twice its size; empty when no file can be written.
template <class Dibujo>
QString imagenHoja(const QString& nombre, QSize lado, Dibujo dibujar) {
    // One folder per drawing lambda, since the template is instantiated for each type: check marks
    // and calendar arrows have separate ones.
    static QTemporaryDir dir;
    if (!dir.isValid()) return {};
    const QString path = dir.filePath(nombre + QStringLiteral(".png"));
    // Only the name decides whether a picture exists, and dibujar is not run again. So the name
    // has to carry everything that changes the drawing.
    if (QFile::exists(path)) return path;
    QImage img(lado * 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Lets dibujar draw in on-screen units: a 12 by 12 drawing fills the 24 by 24 image.
        p.scale(2, 2);
        dibujar(p);
    }
    return img.save(path) ? path : QString();
}

// Returns the path of a tick in the given colour, or an empty string on failure. The points leave
// room for the 2 unit pen inside the 12 unit square.
QString marcaCheck(const QColor& color) {
    return imagenHoja(QStringLiteral("check_%1").arg(color.name(QColor::HexArgb).mid(1)), QSize(12, 12), [&](QPainter& p) {
        QPen pen(color, 2.0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath path;
        path.moveTo(2.5, 6.5);
        path.lineTo(5, 9);
        path.lineTo(9.5, 3.5);
        p.drawPath(path);
    });
}

// Both arrows share one lambda and so one folder. Without the side in the file name, the second
// arrow asked for would get the first one's picture.
QString flechaCalendario(const QColor& color, bool izquierda) {
    return imagenHoja(QStringLiteral("flecha_cal_%1_%2").arg(izquierda).arg(color.name(QColor::HexArgb).mid(1)), QSize(16, 16),
                      [&](QPainter& p) {
                          QPen pen(color, 2.0);
                          pen.setCapStyle(Qt::RoundCap);
                          pen.setJoinStyle(Qt::RoundJoin);
                          p.setPen(pen);
                          QPainterPath path;
                          // The shapes mirror each other about x = 8, the middle of the square: 10
                          // becomes 6 and 5.5 becomes 10.5.
                          if (izquierda) {
                              path.moveTo(10, 3.5);
                              path.lineTo(5.5, 8);
                              path.lineTo(10, 12.5);
                          } else {
                              path.moveTo(6, 3.5);
                              path.lineTo(10.5, 8);
                              path.lineTo(6, 12.5);
                          }
                          p.drawPath(path);
                      });
}

// Tints of a meaning colour: the background and text of chips and tinted cards.
struct Tinte {
    // Chips take the ground and text, tinted cards the ground and border, and toned labels only
    // the text.
    QColor fondo, texto, borde;
};

// The rules of one theme: a theme with the tokens in reach.
struct Hoja : AppTheme, AppTokens {
    // Copies the theme, so t may be a temporary. The using lines settle which base a name comes
    // from: one declared in both would be ambiguous and not compile.
    explicit Hoja(const AppTheme& t) : AppTheme(t) {}
    using AppTheme::kRadius;
    using AppTheme::kRadiusIcon;
    using AppTheme::kRadiusPill;
    using AppTheme::kSpaceL;
    using AppTheme::kSpaceM;
    using AppTheme::kSpaceS;
    using AppTheme::kSpaceXl;
    using AppTheme::kSpaceXs;
    QString reglas(const QString& scope) const;
};

// Returns this theme's rules as one string; scope is empty or ends in a space. Order carries
// meaning: Qt picks the more specific selector, counting an attribute and a state such as :hover
// alike, and between equals the later rule wins. Several states below rest on that, so moving a
// rule can change how a hovered, selected or disabled widget looks.
QString Hoja::reglas(const QString& scope) const {
    const bool oscuro = isDark();
    // Every selector of a comma list goes under the scope.
    auto regla = [&](const QString& selectores, const QString& cuerpo) {
        // Splits at every comma, so a selector cannot hold one inside an attribute value.
        // Prefixing only the first part would let the others restyle the whole application.
        QStringList partes = selectores.split(QLatin1Char(','));
        for (QString& p : partes) p = scope + p.trimmed();
        return partes.join(QStringLiteral(", ")) + QStringLiteral(" { ") + cuerpo + QStringLiteral(" }\n");
    };
    auto c = [](QRgb rgb) { return css(QColor::fromRgba(rgb)); };
    // The light theme paints solid: claro as ground, fuerte as text and a slightly darker claro as
    // border. The dark theme lays medio over what is behind, 18 % for the ground and 35 % for the
    // border, with textoOscuro as text.
    auto tinte = [&](QRgb claro, QRgb medio, QRgb fuerte, QRgb textoOscuro) -> Tinte {
        if (oscuro) return {withAlpha(medio, 0.18), QColor::fromRgba(textoOscuro), withAlpha(medio, 0.35)};
        return {QColor::fromRgba(claro), QColor::fromRgba(fuerte), QColor::fromRgba(claro).darker(106)};
    };
    // The names are the values widgets give to the tone and chip properties. A tone added here
    // reaches cards, labels and chips at once.
    const QList<std::pair<QString, Tinte>> tonos{
        {QStringLiteral("neutral"), tinte(AppPalette::kSlate100, AppPalette::kSlate400, AppPalette::kSlate600, AppPalette::kSlate300)},
        {QStringLiteral("primary"), tinte(AppPalette::kBlue50, kBrightBlue, AppPalette::kBlue700, AppPalette::kBlue300)},
        {QStringLiteral("info"), tinte(AppPalette::kSky50, AppPalette::kSky500, AppPalette::kSky600, AppPalette::kBlue300)},
        {QStringLiteral("success"), tinte(AppPalette::kGreen50, kSuccess, AppPalette::kGreen700, AppPalette::kGreen300)},
        {QStringLiteral("warning"), tinte(AppPalette::kAmber50, AppPalette::kAmber500, AppPalette::kAmber800, AppPalette::kAmber300)},
        {QStringLiteral("danger"), tinte(AppPalette::kRed50, kDanger, AppPalette::kRed700, AppPalette::kRed300)},
    };
    // For error texts, error borders and danger text buttons. Filled danger buttons use kDanger in
    // both themes.
    const QColor danger = oscuro ? QColor::fromRgba(AppPalette::kRed400) : QColor::fromRgba(kDanger);
    // darker(115) divides the brightness by 1.15, while lighter(125) multiplies it by 1.25:
    // hovering brightens and pressing darkens.
    const QColor pressed = primary.darker(115);
    const QColor hover = primary.lighter(oscuro ? 112 : 125);
    const QColor deshabilitadoFondo = oscuro ? withAlpha(0xFFFFFFFF, 0.08) : withAlpha(kMuted, 0.18);
    const QColor deshabilitadoTexto = oscuro ? withAlpha(0xFFFFFFFF, 0.38) : mutedText;
    // For what stands above the page: dialogs, sheets, menus and calendars.
    const QColor elevado = oscuro ? QColor::fromRgba(kPanelRaised) : surface;
    const QColor sutil = oscuro ? withAlpha(0xFFFFFFFF, 0.06) : QColor::fromRgba(AppPalette::kSlate50);
    // Inputs and secondary buttons take this only in the light theme and use border in the dark
    // one; the sheet handle takes it in both.
    const QColor bordeFuerte = oscuro ? withAlpha(0xFFFFFFFF, 0.2) : QColor::fromRgba(AppPalette::kSlate200);

    QString s;
    // Pages, cards, dividers.
    s += regla(QStringLiteral("QWidget[page=\"true\"]"), QStringLiteral("background: %1;").arg(css(background)));
    s += regla(QStringLiteral("QFrame[card=\"true\"], QFrame[card=\"outlined\"]"),
               QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;").arg(css(surface), css(border)).arg(kRadius));
    s += regla(QStringLiteral("QFrame[card=\"flat\"]"),
               QStringLiteral("background: %1; border: none; border-radius: %2px;").arg(css(sutil)).arg(kRadius));
    // The added tone attribute outranks the plain card rule, so ground and border change and the
    // radius stays. Cards marked outlined or flat take no tone.
    for (const auto& [tono, t] : tonos)
        s += regla(QStringLiteral("QFrame[card=\"true\"][tone=\"%1\"]").arg(tono),
                   QStringLiteral("background: %1; border: 1px solid %2;").arg(css(t.fondo), css(t.borde)));
    s += regla(QStringLiteral("QFrame[divider=\"true\"]"),
               QStringLiteral("background: %1; border: none; max-height: 1px; min-height: 1px;").arg(css(border)));
    s += regla(QStringLiteral("QFrame[listRow=\"true\"]"),
               QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;").arg(css(surface), css(border)).arg(kRadiusM));
    s += regla(QStringLiteral("QFrame[listRow=\"true\"]:hover"), QStringLiteral("background: %1;").arg(css(sutil)));
    // Ties with the hover rule above and wins by coming later, so a selected row keeps its tint
    // under the cursor.
    s += regla(QStringLiteral("QFrame[listRow=\"true\"][selected=\"true\"]"),
               QStringLiteral("background: %1; border: 1px solid %2;").arg(css(withAlpha(primary.rgba(), 0.08)), css(primary)));
    s += regla(QStringLiteral("QFrame[listRow=\"plain\"]"), QStringLiteral("background: transparent; border: none;"));
    s += regla(QStringLiteral("QDialog[kitDialog=\"true\"]"), QStringLiteral("background: %1;").arg(css(elevado)));
    s += regla(QStringLiteral("QFrame[dialogFrame=\"true\"]"),
               QStringLiteral("background: %1; border-radius: %2px;").arg(css(elevado)).arg(kRadiusL));
    s += regla(QStringLiteral("QFrame[sheetFrame=\"true\"]"),
               QStringLiteral("background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px;").arg(css(elevado)).arg(kRadiusL));
    s += regla(QStringLiteral("QFrame[sheetHandle=\"true\"]"),
               QStringLiteral("background: %1; border-radius: 2px; min-height: 4px; max-height: 4px; min-width: 40px; max-width: 40px;")
                   .arg(css(bordeFuerte)));
    s += regla(QStringLiteral("QScrollArea"), QStringLiteral("background: transparent; border: none;"));
    // A dark page shows through its scroll areas (the application's keep their own fill).
    if (!scope.isEmpty())
        s += regla(QStringLiteral("QScrollArea > QWidget#qt_scrollarea_viewport, QScrollArea > QWidget#qt_scrollarea_viewport > QWidget"),
                   QStringLiteral("background: transparent;"));

    // Text roles and tones.
    // Labels keep their palette colour in the application; a scoped theme sets its own.
    s += regla(QStringLiteral("QLabel"), scope.isEmpty() ? QStringLiteral("background: transparent;")
                                                         : QStringLiteral("background: transparent; color: %1;").arg(css(text)));
    s += regla(QStringLiteral("QLabel[role=\"display\"]"), QStringLiteral("font-size: %1px; font-weight: 800; color: %2;").arg(kTextDisplay).arg(css(text)));
    s += regla(QStringLiteral("QLabel[role=\"headline\"]"), QStringLiteral("font-size: %1px; font-weight: bold; color: %2;").arg(kTextHeadline).arg(css(text)));
    s += regla(QStringLiteral("QLabel[role=\"title\"]"), QStringLiteral("font-size: %1px; font-weight: bold; color: %2;").arg(kTextTitle).arg(css(titleText)));
    s += regla(QStringLiteral("QLabel[role=\"subtitle\"]"), QStringLiteral("font-size: %1px; font-weight: 600; color: %2;").arg(kTextSubtitle).arg(css(text)));
    s += regla(QStringLiteral("QLabel[role=\"body\"]"), QStringLiteral("font-size: %1px; color: %2;").arg(kTextBody).arg(css(text)));
    s += regla(QStringLiteral("QLabel[role=\"label\"]"), QStringLiteral("font-size: %1px; font-weight: 600; color: %2;").arg(kTextLabel).arg(css(mutedText)));
    s += regla(QStringLiteral("QLabel[role=\"muted\"]"), QStringLiteral("color: %1;").arg(css(mutedText)));
    s += regla(QStringLiteral("QLabel[role=\"caption\"]"), QStringLiteral("color: %1; font-size: %2px;").arg(css(mutedText)).arg(kTextCaption));
    s += regla(QStringLiteral("QLabel[role=\"overline\"]"),
               QStringLiteral("color: %1; font-size: %2px; font-weight: bold; letter-spacing: 1px;").arg(css(mutedText)).arg(kTextCaption));
    s += regla(QStringLiteral("QLabel[role=\"error\"]"), QStringLiteral("color: %1; font-size: %2px;").arg(css(danger)).arg(kTextLabel - 1));
    s += regla(QStringLiteral("QLabel[role=\"money\"]"), QStringLiteral("font-size: %1px; font-weight: bold; color: %2;").arg(kTextSubtitle).arg(css(text)));
    // Tone rules tie with the role rules and come after them, so a label with both keeps the
    // role's size and takes the tone's colour.
    s += regla(QStringLiteral("QLabel[tone=\"primary\"]"), QStringLiteral("color: %1;").arg(css(primary)));
    s += regla(QStringLiteral("QLabel[tone=\"muted\"]"), QStringLiteral("color: %1;").arg(css(mutedText)));
    // primary has its own rule above, with the full primary colour; neutral gets no label rule.
    for (const auto& [tono, t] : tonos)
        if (tono != QLatin1String("neutral") && tono != QLatin1String("primary"))
            s += regla(QStringLiteral("QLabel[tone=\"%1\"]").arg(tono), QStringLiteral("color: %1;").arg(css(t.texto)));
    for (const auto& [tono, t] : tonos)
        s += regla(QStringLiteral("QLabel[chip=\"%1\"]").arg(tono),
                   QStringLiteral("background: %1; color: %2; border-radius: %3px; padding: 3px 10px; font-size: 12px; font-weight: 600;")
                       .arg(css(t.fondo), css(t.texto))
                       .arg(kRadiusS + 4));

    // Inputs.
    s += regla(QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit, QTimeEdit, QDateTimeEdit"),
               QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px; padding: 8px %4px; color: %5;"
                              " selection-background-color: %6; selection-color: white;")
                   .arg(css(surface), css(oscuro ? border : bordeFuerte))
                   .arg(kRadius)
                   .arg(kSpaceL)
                   .arg(css(text), css(primary)));
    s += regla(QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QComboBox:focus,"
                              " QDateEdit:focus, QTimeEdit:focus, QDateTimeEdit:focus"),
               QStringLiteral("border: 2px solid %1;").arg(css(primary)));
    s += regla(QStringLiteral("QLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled, QDateEdit:disabled, QTimeEdit:disabled"),
               QStringLiteral("background: %1; color: %2;").arg(css(sutil), css(deshabilitadoTexto)));
    // Comes after the focus rule, with which it ties, so a field in error stays red while the user
    // types in it.
    s += regla(QStringLiteral("QLineEdit[error=\"true\"], QPlainTextEdit[error=\"true\"], QComboBox[error=\"true\"], QSpinBox[error=\"true\"], QDoubleSpinBox[error=\"true\"]"),
               QStringLiteral("border: 2px solid %1;").arg(css(danger)));
    s += regla(QStringLiteral("QComboBox::drop-down, QDateEdit::drop-down, QDateTimeEdit::drop-down"),
               QStringLiteral("subcontrol-origin: padding; subcontrol-position: center right; width: 24px; border: none; background: transparent;"));
    // Without a file no image rule is written, instead of one with an empty url.
    if (const QString flecha = flechaCombo(mutedText); !flecha.isEmpty())
        s += regla(QStringLiteral("QComboBox::down-arrow, QDateEdit::down-arrow, QDateTimeEdit::down-arrow"),
                   QStringLiteral("image: url(\"%1\"); width: 12px; height: 8px;").arg(flecha));
    // The selected entry gets a 12 % tint and the text colour of the others, as %2 fills both
    // places.
    s += regla(QStringLiteral("QComboBox QAbstractItemView"),
               QStringLiteral("background: %1; color: %2; border: 1px solid %3; selection-background-color: %4; selection-color: %2; outline: none;")
                   .arg(css(elevado), css(text), css(border), css(withAlpha(primary.rgba(), 0.12))));

    // Buttons: primary by default, then the variants.
    s += regla(QStringLiteral("QPushButton"),
               QStringLiteral("background: %1; color: white; font-weight: bold; font-size: %2px; border: none; border-radius: %3px; padding: 14px 22px;")
                   .arg(css(primary))
                   .arg(kTextButton)
                   .arg(kRadius));
    // Hover, pressed and disabled tie, so their order is their priority: a button pressed with the
    // mouse is also hovered and has to show the pressed colour.
    s += regla(QStringLiteral("QPushButton:hover"), QStringLiteral("background: %1;").arg(css(hover)));
    s += regla(QStringLiteral("QPushButton:pressed"), QStringLiteral("background: %1;").arg(css(pressed)));
    s += regla(QStringLiteral("QPushButton:disabled"), QStringLiteral("background: %1; color: %2;").arg(css(deshabilitadoFondo), css(deshabilitadoTexto)));
    // A variant ties with the plain :hover, :pressed and :disabled rules and comes later, so it
    // covers the grounds they set. That is why variants bring states of their own: without the
    // next line a secondary button would not react to the cursor.
    s += regla(QStringLiteral("QPushButton[variant=\"secondary\"]"),
               QStringLiteral("background: %1; color: %2; border: 1px solid %3;").arg(css(surface), css(text), css(oscuro ? border : bordeFuerte)));
    s += regla(QStringLiteral("QPushButton[variant=\"secondary\"]:hover"), QStringLiteral("background: %1;").arg(css(sutil)));
    s += regla(QStringLiteral("QPushButton[variant=\"secondary\"]:disabled"), QStringLiteral("background: %1; color: %2;").arg(css(surface), css(deshabilitadoTexto)));
    // The primary colour at 10 %, or 20 % in the dark theme, rising to 16 % or 28 % on hover.
    s += regla(QStringLiteral("QPushButton[variant=\"tonal\"]"),
               QStringLiteral("background: %1; color: %2;").arg(css(withAlpha(primary.rgba(), oscuro ? 0.2 : 0.1)), css(oscuro ? QColor::fromRgba(AppPalette::kBlue300) : primary)));
    s += regla(QStringLiteral("QPushButton[variant=\"tonal\"]:hover"), QStringLiteral("background: %1;").arg(css(withAlpha(primary.rgba(), oscuro ? 0.28 : 0.16))));
    s += regla(QStringLiteral("QPushButton[variant=\"text\"]"),
               QStringLiteral("background: transparent; color: %1; padding: 8px 12px;").arg(css(oscuro ? QColor::fromRgba(AppPalette::kBlue300) : primary)));
    s += regla(QStringLiteral("QPushButton[variant=\"text\"]:hover"), QStringLiteral("background: %1;").arg(css(withAlpha(primary.rgba(), 0.08))));
    // Two attributes outrank the variant's one, so tone recolours a text button. No other button
    // variant has a tone rule.
    s += regla(QStringLiteral("QPushButton[variant=\"text\"][tone=\"danger\"]"), QStringLiteral("color: %1;").arg(css(danger)));
    s += regla(QStringLiteral("QPushButton[variant=\"text\"][tone=\"danger\"]:hover"), QStringLiteral("background: %1;").arg(css(withAlpha(danger.rgba(), 0.08))));
    s += regla(QStringLiteral("QPushButton[variant=\"text\"][tone=\"muted\"]"), QStringLiteral("color: %1;").arg(css(mutedText)));
    // Ties with the toned rules and comes after them, so a disabled danger or muted button also
    // turns to the hint colour.
    s += regla(QStringLiteral("QPushButton[variant=\"text\"]:disabled"), QStringLiteral("background: transparent; color: %1;").arg(css(hintText)));
    s += regla(QStringLiteral("QPushButton[variant=\"success\"]"), QStringLiteral("background: %1;").arg(c(kSuccess)));
    s += regla(QStringLiteral("QPushButton[variant=\"success\"]:hover"), QStringLiteral("background: %1;").arg(c(AppPalette::kGreen700)));
    s += regla(QStringLiteral("QPushButton[variant=\"danger\"]"), QStringLiteral("background: %1;").arg(c(kDanger)));
    s += regla(QStringLiteral("QPushButton[variant=\"danger\"]:hover"), QStringLiteral("background: %1;").arg(c(AppPalette::kRed700)));
    // Needed because the grounds set by these two variants would otherwise cover the plain
    // disabled rule.
    s += regla(QStringLiteral("QPushButton[variant=\"success\"]:disabled, QPushButton[variant=\"danger\"]:disabled"),
               QStringLiteral("background: %1; color: %2;").arg(css(deshabilitadoFondo), css(deshabilitadoTexto)));
    // A busy button keeps its colour under its spinner.
    s += regla(QStringLiteral("QPushButton[busy=\"true\"]:disabled"), QStringLiteral("background: %1; color: white;").arg(css(primary)));
    // The busy rule above also matches these variants and comes after their disabled rule. Without
    // this line and the next, a busy danger or success button would turn to the primary colour.
    s += regla(QStringLiteral("QPushButton[variant=\"danger\"][busy=\"true\"]:disabled"), QStringLiteral("background: %1;").arg(c(kDanger)));
    s += regla(QStringLiteral("QPushButton[variant=\"success\"][busy=\"true\"]:disabled"), QStringLiteral("background: %1;").arg(c(kSuccess)));
    s += regla(QStringLiteral("QPushButton[variant=\"secondary\"][busy=\"true\"]:disabled, QPushButton[variant=\"text\"][busy=\"true\"]:disabled,"
                              " QPushButton[variant=\"tonal\"][busy=\"true\"]:disabled"),
               QStringLiteral("background: %1;").arg(css(sutil)));
    // Sizes come after the variants, so their padding also wins over the one a text button sets.
    s += regla(QStringLiteral("QPushButton[tamano=\"small\"]"), QStringLiteral("padding: 8px 14px; font-size: %1px; border-radius: %2px;").arg(kTextLabel).arg(kRadiusM));
    s += regla(QStringLiteral("QPushButton[tamano=\"large\"]"), QStringLiteral("padding: 18px 24px; font-size: %1px;").arg(kTextSubtitle + 1));
    s += regla(QStringLiteral("QPushButton[chip=\"true\"]"),
               QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: 6px 14px; font-size: %5px; font-weight: 600;")
                   .arg(css(surface), css(text), css(oscuro ? border : bordeFuerte))
                   .arg(15)
                   .arg(kTextLabel));
    s += regla(QStringLiteral("QPushButton[chip=\"true\"]:hover"), QStringLiteral("background: %1;").arg(css(sutil)));
    // Comes after the hover rule, so a checked chip keeps its tint under the cursor.
    s += regla(QStringLiteral("QPushButton[chip=\"true\"]:checked"),
               QStringLiteral("background: %1; color: %2; border: 1px solid %2;").arg(css(withAlpha(primary.rgba(), oscuro ? 0.25 : 0.1)), css(oscuro ? QColor::fromRgba(AppPalette::kBlue300) : primary)));
    s += regla(QStringLiteral("QWidget[appBar=\"true\"]"), QStringLiteral("background: %1; border-bottom: 1px solid %2;").arg(css(titleBar), css(border)));
    // A radius of 19 makes a circle of a button 38 pixels wide and high.
    s += regla(QStringLiteral("QToolButton[round=\"true\"], QPushButton[round=\"true\"]"),
               QStringLiteral("background: %1; border: none; border-radius: 19px; padding: 0;").arg(css(oscuro ? withAlpha(0xFFFFFFFF, 0.08) : QColor::fromRgba(AppPalette::kSlate100))));
    s += regla(QStringLiteral("QToolButton[round=\"true\"]:hover, QPushButton[round=\"true\"]:hover"),
               QStringLiteral("background: %1;").arg(css(oscuro ? withAlpha(0xFFFFFFFF, 0.14) : QColor::fromRgba(AppPalette::kSlate200))));
    // The PIN pad's keys: white cards with ink digits; dimmed digits in the hint colour.
    s += regla(QStringLiteral("QPushButton[pinKey=\"true\"]"),
               QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: 0; font-size: 26px; font-weight: 600;")
                   .arg(css(surface), css(text), css(oscuro ? border : withAlpha(kInk, 0.15)))
                   .arg(kRadius));
    s += regla(QStringLiteral("QPushButton[pinKey=\"true\"]:pressed"), QStringLiteral("background: %1;").arg(css(withAlpha(primary.rgba(), 0.12))));
    // Ties with the pressed rule and comes later, so a dimmed key does not show the pressed tint.
    s += regla(QStringLiteral("QPushButton[pinKey=\"true\"][atenuada=\"true\"], QPushButton[pinKey=\"true\"]:disabled"),
               QStringLiteral("background: %1; color: %2;").arg(css(surface), css(hintText)));
    s += regla(QStringLiteral("QToolButton"), QStringLiteral("background: transparent; border: none; color: %1; border-radius: %2px; padding: 6px;").arg(css(text)).arg(kRadiusM));
    s += regla(QStringLiteral("QToolButton:hover"), QStringLiteral("background: %1;").arg(css(sutil)));

    // Check boxes, radios.
    const QString check = marcaCheck(QColor(Qt::white));
    s += regla(QStringLiteral("QCheckBox, QRadioButton"), scope.isEmpty() ? QStringLiteral("spacing: 10px; background: transparent;")
                                                                          : QStringLiteral("color: %1; spacing: 10px; background: transparent;").arg(css(text)));
    s += regla(QStringLiteral("QCheckBox::indicator"),
               QStringLiteral("width: 18px; height: 18px; border: 2px solid %1; border-radius: 6px; background: %2;").arg(css(oscuro ? bordeFuerte : QColor::fromRgba(AppPalette::kSlate400)), css(surface)));
    // If the mark could not be written, the rule goes out without an image and the solid fill
    // alone shows the checked state.
    s += regla(QStringLiteral("QCheckBox::indicator:checked"),
               QStringLiteral("border: 2px solid %1; background: %1;%2").arg(css(primary), check.isEmpty() ? QString() : QStringLiteral(" image: url(\"%1\");").arg(check)));
    s += regla(QStringLiteral("QCheckBox::indicator:disabled"), QStringLiteral("border-color: %1; background: %2;").arg(css(deshabilitadoFondo), css(sutil)));
    s += regla(QStringLiteral("QRadioButton::indicator"),
               QStringLiteral("width: 16px; height: 16px; border: 2px solid %1; border-radius: 10px; background: %2;").arg(css(oscuro ? bordeFuerte : QColor::fromRgba(AppPalette::kSlate400)), css(surface)));
    // Checked or not, the circle measures 20 pixels: 8 plus two borders of 6 here, 16 plus two of
    // 2 above. Changing only one of them would make the button change size when it is checked.
    s += regla(QStringLiteral("QRadioButton::indicator:checked"),
               QStringLiteral("width: 8px; height: 8px; border: 6px solid %1; border-radius: 10px; background: white;").arg(css(primary)));

    // Tabs: text with a line under the selected one.
    s += regla(QStringLiteral("QTabWidget::pane"), QStringLiteral("border: none; border-top: 1px solid %1; background: transparent;").arg(css(border)));
    s += regla(QStringLiteral("QTabWidget::tab-bar"), QStringLiteral("left: 0px;"));
    s += regla(QStringLiteral("QTabBar"), QStringLiteral("background: transparent; qproperty-drawBase: 0;"));
    // The transparent 3 pixel lower border holds the place of the selected tab's line, so the text
    // does not move when the selection changes.
    s += regla(QStringLiteral("QTabBar::tab"),
               QStringLiteral("background: transparent; color: %1; border: none; border-bottom: 3px solid transparent; padding: 10px 14px;"
                              " font-size: %2px; font-weight: 600; min-height: 20px;")
                   .arg(css(mutedText))
                   .arg(kTextLabel + 1));
    s += regla(QStringLiteral("QTabBar::tab:selected"), QStringLiteral("color: %1; border-bottom: 3px solid %1;").arg(css(oscuro ? QColor::fromRgba(AppPalette::kBlue300) : primary)));
    s += regla(QStringLiteral("QTabBar::tab:hover:!selected"), QStringLiteral("color: %1;").arg(css(text)));
    s += regla(QStringLiteral("QTabBar::tab:disabled"), QStringLiteral("color: %1;").arg(css(hintText)));
    s += regla(QStringLiteral("QTabBar[tabs=\"pills\"]::tab"),
               QStringLiteral("border: none; border-radius: %1px; padding: 8px 16px; margin: 2px; background: %2;").arg(kRadiusM).arg(css(sutil)));
    s += regla(QStringLiteral("QTabBar[tabs=\"pills\"]::tab:selected"),
               QStringLiteral("border: none; background: %1; color: white;").arg(css(primary)));
    // Its transparent border ties with the plain selected rule and comes later, which hides the
    // line; the next rule brings it back, 2 pixels high.
    s += regla(QStringLiteral("QTabBar[tabs=\"compact\"]::tab"),
               QStringLiteral("padding: 8px 7px; font-size: 12px; border-bottom: 2px solid transparent;"));
    s += regla(QStringLiteral("QTabBar[tabs=\"compact\"]::tab:selected"),
               QStringLiteral("border-bottom: 2px solid %1;").arg(css(oscuro ? QColor::fromRgba(AppPalette::kBlue300) : primary)));
    s += regla(QStringLiteral("QTabBar QToolButton"), QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;").arg(css(surface), css(border)));
    s += regla(QStringLiteral("QTabBar::scroller"), QStringLiteral("width: 64px;"));

    // Calendars of the date pickers: no native grey.
    s += regla(QStringLiteral("QCalendarWidget"), QStringLiteral("background: %1;").arg(css(elevado)));
    // qt_calendar_navigationbar, like the month button names below, is an object name Qt gives its
    // own child widget. If Qt changed it, the rule would stop matching without any error.
    s += regla(QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar"),
               QStringLiteral("background: %1; border-bottom: 1px solid %2; min-height: 40px;").arg(css(elevado), css(border)));
    s += regla(QStringLiteral("QCalendarWidget QToolButton"),
               QStringLiteral("color: %1; background: transparent; font-size: %2px; font-weight: bold; padding: 6px 10px; border-radius: 8px;")
                   .arg(css(text))
                   .arg(kTextBody + 1));
    s += regla(QStringLiteral("QCalendarWidget QToolButton:hover"), QStringLiteral("background: %1;").arg(css(sutil)));
    s += regla(QStringLiteral("QCalendarWidget QToolButton::menu-indicator"), QStringLiteral("image: none; width: 0px;"));
    // Qt applies a qproperty value once, when it polishes the widget, and not on each state
    // change, so a :hover version of this icon would have no effect.
    if (const QString izq = flechaCalendario(text, true); !izq.isEmpty())
        s += regla(QStringLiteral("QCalendarWidget QToolButton#qt_calendar_prevmonth"), QStringLiteral("qproperty-icon: url(\"%1\"); qproperty-iconSize: 16px;").arg(izq));
    if (const QString der = flechaCalendario(text, false); !der.isEmpty())
        s += regla(QStringLiteral("QCalendarWidget QToolButton#qt_calendar_nextmonth"), QStringLiteral("qproperty-icon: url(\"%1\"); qproperty-iconSize: 16px;").arg(der));
    s += regla(QStringLiteral("QCalendarWidget QSpinBox"), QStringLiteral("padding: 2px 6px; border-radius: 8px; min-width: 60px;"));
    s += regla(QStringLiteral("QCalendarWidget QMenu"), QStringLiteral("background: %1; color: %2;").arg(css(elevado), css(text)));
    s += regla(QStringLiteral("QCalendarWidget QAbstractItemView"),
               QStringLiteral("background: %1; color: %2; selection-background-color: %3; selection-color: white; outline: none; font-size: %4px;")
                   .arg(css(elevado), css(text), css(primary))
                   .arg(kTextBody));
    s += regla(QStringLiteral("QCalendarWidget QAbstractItemView:disabled"), QStringLiteral("color: %1;").arg(css(hintText)));

    // Menus, progress, scroll bars, tooltips.
    s += regla(QStringLiteral("QMenu"),
               QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: 6px;").arg(css(elevado), css(text), css(border)).arg(kRadiusM));
    s += regla(QStringLiteral("QMenu::item"), QStringLiteral("padding: 8px 16px; border-radius: 8px;"));
    s += regla(QStringLiteral("QMenu::item:selected"), QStringLiteral("background: %1;").arg(css(withAlpha(primary.rgba(), 0.1))));
    s += regla(QStringLiteral("QProgressBar"),
               QStringLiteral("background: %1; border: none; border-radius: 4px; max-height: 8px; min-height: 8px;").arg(css(withAlpha(kMuted, 0.18))));
    s += regla(QStringLiteral("QProgressBar::chunk"), QStringLiteral("background: %1; border-radius: 4px;").arg(css(primary)));
    // 77 of 255 is about 30 % white, for a bar that lies on the primary colour.
    s += regla(QStringLiteral("QProgressBar[onPrimary=\"true\"]"), QStringLiteral("background: rgba(255,255,255,77);"));
    s += regla(QStringLiteral("QProgressBar[onPrimary=\"true\"]::chunk"), QStringLiteral("background: white;"));
    // Only bars with the thin property change. The 6 pixel width less a margin of 1 on each side
    // leaves 4 for the handle, so its radius of 2 gives round ends.
    s += regla(QStringLiteral("QScrollBar[thin=\"true\"]:vertical"), QStringLiteral("width: 6px; background: transparent; margin: 4px 1px;"));
    s += regla(QStringLiteral("QScrollBar[thin=\"true\"]::handle:vertical"),
               QStringLiteral("background: %1; border-radius: 2px; min-height: 32px;").arg(css(oscuro ? withAlpha(0xFFFFFFFF, 0.25) : withAlpha(0xFF0F172A, 0.27))));
    s += regla(QStringLiteral("QScrollBar[thin=\"true\"]::add-line:vertical, QScrollBar[thin=\"true\"]::sub-line:vertical"), QStringLiteral("height: 0;"));
    s += regla(QStringLiteral("QScrollBar[thin=\"true\"]::add-page:vertical, QScrollBar[thin=\"true\"]::sub-page:vertical"), QStringLiteral("background: transparent;"));
    s += regla(QStringLiteral("QScrollBar[thin=\"true\"]:horizontal"), QStringLiteral("height: 6px; background: transparent; margin: 1px 4px;"));
    s += regla(QStringLiteral("QScrollBar[thin=\"true\"]::handle:horizontal"),
               QStringLiteral("background: %1; border-radius: 2px; min-width: 32px;").arg(css(oscuro ? withAlpha(0xFFFFFFFF, 0.25) : withAlpha(0xFF0F172A, 0.27))));
    s += regla(QStringLiteral("QScrollBar[thin=\"true\"]::add-line:horizontal, QScrollBar[thin=\"true\"]::sub-line:horizontal"), QStringLiteral("width: 0;"));
    s += regla(QStringLiteral("QScrollBar[thin=\"true\"]::add-page:horizontal, QScrollBar[thin=\"true\"]::sub-page:horizontal"), QStringLiteral("background: transparent;"));
    return s;
}

}  // namespace

// Joins this theme's rules, unscoped, with the other theme's under its scope, so the sheet carries
// both whichever is installed. A widget that asks for the theme already installed matches no
// scoped rule and keeps the unscoped ones.
QString AppTheme::styleSheet() const {
    QString s = Hoja(*this).reglas(QString());
    // The other theme under an ancestor that asks for it.
    const AppTheme otro = isDark() ? light() : dark();
    // The trailing space means "descendant of": the rules reach widgets below the marked one, not
    // the marked one itself.
    const QString ambito = otro.isDark() ? QStringLiteral("*[theme=\"dark\"] ") : QStringLiteral("*[theme=\"light\"] ");
    // Covers the marked widget itself, which the scoped rules miss. The second selector is for a
    // marked page: its two attributes outrank the unscoped page rule, whose background would
    // otherwise win.
    s += QStringLiteral("*[theme=\"%1\"], QWidget[page=\"true\"][theme=\"%1\"] { background: %2; color: %3; }\n")
             .arg(otro.isDark() ? QStringLiteral("dark") : QStringLiteral("light"), css(otro.background), css(otro.text));
    // The scope adds an attribute to each selector, so inside the marked widget these rules
    // outrank their unscoped twins.
    s += Hoja(otro).reglas(ambito);
    s += QStringLiteral("QToolTip { color: white; background: %1; border: none; padding: 4px 8px; }\n").arg(css(QColor::fromRgba(kInk)));
    return s;
}

// Stores the theme, then hands Qt the palette, font and sheet. It can be called again to change
// theme; code that copied colours from current() has to read them again.
void AppTheme::install(QApplication& app, const AppTheme& theme) {
    installed() = theme;
    // Serves what the sheet leaves open, such as label text in the unscoped rules. setColor
    // without a group sets the active, inactive and disabled colours alike, so the palette itself
    // does not grey disabled widgets.
    QPalette p;
    p.setColor(QPalette::Window, theme.background);
    p.setColor(QPalette::WindowText, theme.text);
    p.setColor(QPalette::Base, theme.surface);
    p.setColor(QPalette::AlternateBase, theme.background);
    p.setColor(QPalette::Text, theme.text);
    p.setColor(QPalette::PlaceholderText, theme.hintText);
    p.setColor(QPalette::Button, theme.surface);
    p.setColor(QPalette::ButtonText, theme.text);
    p.setColor(QPalette::Highlight, theme.primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor::fromRgba(kInk));
    p.setColor(QPalette::ToolTipText, Qt::white);
    app.setPalette(p);
    app.setFont(theme.bodyFont());
    // Setting the sheet makes Qt restyle the existing widgets, so it comes last, with palette and
    // font in place.
    app.setStyleSheet(theme.styleSheet());
}

// Fixed text for vertical bars, with no thin property needed. The handle is 0F172A at 70 of 255,
// about 27 %, like the light theme's thin handle, and does not follow the installed theme.
QString AppTheme::barraDesplazamientoDelgada() {
    return QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 4px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(15,23,42,70); border-radius: 2px; min-height: 32px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");
}
