#include "core/theme/app_theme.h"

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
    static QTemporaryDir dir;
    if (!dir.isValid()) return {};
    const QString path = dir.filePath(QStringLiteral("flecha_combo_%1.png").arg(color.name(QColor::HexArgb).mid(1)));
    if (QFile::exists(path)) return path;
    QImage img(24, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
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
    return img.save(path) ? path : QString();
}

AppTheme& installed() {
    static AppTheme theme = AppTheme::light();
    return theme;
}

}  // namespace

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

AppTheme AppTheme::dark() {
    AppTheme t;
    t.mode = Mode::dark;
    t.primary = QColor::fromRgba(kBrightBlue);
    t.background = QColor::fromRgba(0xFF0F172A);
    t.surface = QColor::fromRgba(0xFF1E293B);
    t.text = QColor(Qt::white);
    t.mutedText = QColor::fromRgba(0xFF94A3B8);
    t.hintText = QColor::fromRgba(0xFF64748B);
    t.border = withAlpha(0xFFFFFFFF, 0.12);
    t.titleBar = QColor::fromRgba(0xFF0F172A);
    t.titleText = QColor(Qt::white);
    return t;
}

const AppTheme& AppTheme::current() { return installed(); }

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

QColor AppTheme::withAlpha(QRgb color, double opacity) {
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(static_cast<float>(qBound(0.0, opacity, 1.0)));
    return c;
}

QString AppTheme::styleSheet() const {
    const QString primaryCss = css(primary);
    QColor pressed = primary.darker(115);
    QString s;
    s += QStringLiteral("QWidget[page=\"true\"] { background: %1; }\n").arg(css(background));
    s += QStringLiteral("QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: %3px; }\n")
             .arg(css(surface), css(border))
             .arg(kRadius);
    s += QStringLiteral(
             "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox { background: %1; border: 1px solid %2;"
             " border-radius: %3px; padding: 8px %4px; color: %5; }\n")
             .arg(css(surface), css(border))
             .arg(kRadius)
             .arg(kSpaceL)
             .arg(css(text));
    // A drop-down left to the platform style is framed in its own shadow colours
    // beside the rounded field: the style sheet draws it, with the theme's arrow.
    s += QStringLiteral("QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
                        " width: 24px; border: none; background: transparent; }\n");
    if (const QString flecha = flechaCombo(mutedText); !flecha.isEmpty())
        s += QStringLiteral("QComboBox::down-arrow { image: url(\"%1\"); width: 12px; height: 8px; }\n").arg(flecha);
    s += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QComboBox:focus"
                        " { border: 2px solid %1; }\n")
             .arg(primaryCss);
    s += QStringLiteral(
             "QPushButton { background: %1; color: white; font-weight: bold; font-size: 15px; border: none;"
             " border-radius: %2px; padding: 14px 22px; }\n"
             "QPushButton:pressed { background: %3; }\n"
             "QPushButton:disabled { background: %4; color: %5; }\n")
             .arg(primaryCss)
             .arg(kRadius)
             .arg(css(pressed), css(withAlpha(kMuted, 0.25)), css(mutedText));
    s += QStringLiteral(
             "QPushButton[variant=\"text\"] { background: transparent; color: %1; padding: 8px 12px; }\n"
             "QPushButton[variant=\"text\"]:disabled { color: %2; }\n")
             .arg(primaryCss, css(hintText));
    s += QStringLiteral("QPushButton[variant=\"success\"] { background: %1; }\n").arg(css(QColor::fromRgba(kSuccess)));
    s += QStringLiteral("QPushButton[variant=\"danger\"] { background: %1; }\n").arg(css(QColor::fromRgba(kDanger)));
    s += QStringLiteral("QPushButton[variant=\"secondary\"] { background: %1; color: %2; border: 1px solid %3; }\n")
             .arg(css(surface), css(text), css(border));
    s += QStringLiteral("QLabel { background: transparent; }\n");
    s += QStringLiteral("QLabel[role=\"title\"] { font-size: 18px; font-weight: bold; color: %1; }\n").arg(css(titleText));
    s += QStringLiteral("QLabel[role=\"muted\"] { color: %1; }\n").arg(css(mutedText));
    s += QStringLiteral("QLabel[role=\"caption\"] { color: %1; font-size: 11px; }\n").arg(css(mutedText));
    s += QStringLiteral("QFrame[divider=\"true\"] { background: %1; border: none; max-height: 1px; min-height: 1px; }\n")
             .arg(css(border));
    s += QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; max-height: 8px; min-height: 8px; }\n"
                        "QProgressBar::chunk { background: %2; border-radius: 4px; }\n")
             .arg(css(withAlpha(kMuted, 0.18)), primaryCss);
    s += QStringLiteral("QScrollArea { background: transparent; border: none; }\n");
    s += QStringLiteral("QToolTip { color: white; background: %1; border: none; padding: 4px 8px; }\n")
             .arg(css(QColor::fromRgba(kInk)));
    return s;
}

void AppTheme::install(QApplication& app, const AppTheme& theme) {
    installed() = theme;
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
    app.setStyleSheet(theme.styleSheet());
}

QString AppTheme::pestanasSubrayadas(const QColor& texto, const QColor& activo, const QString& relleno, int letraPx,
                                     int lineaPx) {
    return QStringLiteral("QTabBar::tab { padding: %1; color: %2; font-size: %3px; font-weight: 600; border: none;"
                          " border-bottom: %4px solid transparent; background: transparent; }"
                          " QTabBar::tab:selected { color: %5; border-bottom: %4px solid %5; }")
        .arg(relleno, css(texto))
        .arg(letraPx)
        .arg(lineaPx)
        .arg(css(activo));
}

QString AppTheme::barraDesplazamientoDelgada() {
    return QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 4px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(15,23,42,70); border-radius: 2px; min-height: 32px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");
}
