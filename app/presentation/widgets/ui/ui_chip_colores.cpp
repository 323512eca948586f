/*
 * Draws a pill with an optional glyph on either side of its text, from colours and a selected flag
 * kept here. sizeHint and paintEvent share the same font, glyph size and gaps and must change
 * together, or the text no longer fits. Setters that change the width also call updateGeometry;
 * the others only repaint.
 */
#include "presentation/widgets/ui/ui_chip_colores.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"

namespace {

constexpr int kAlto = 32;
constexpr int kRelleno = AppTokens::kSpaceM;
constexpr int kIcono = 14;

// The one font for measuring and drawing; the widget's own font() is not used.
QFont fuenteChip() { return AppTheme::current().font(AppTokens::kTextLabel - 1, QFont::DemiBold); }

}  // namespace

UiChipColores::UiChipColores(const QString& texto, QWidget* parent) : QPushButton(texto, parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kAlto);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const AppTheme& t = AppTheme::current();
    colores(t.surface, t.border, t.text, t.primary);
}

void UiChipColores::colores(const QColor& fondo, const QColor& borde, const QColor& texto, const QColor& acento) {
    // The colours start out invalid, so the constructor's call with the theme's colours gets past
    // this test.
    if (fondo == fondo_ && borde == borde_ && texto == texto_ && acento == acento_) return;
    fondo_ = fondo;
    borde_ = borde;
    texto_ = texto;
    acento_ = acento;
    update();
}

void UiChipColores::coloresOscuros(const QColor& acento) {
    // Takes the dark theme whatever the current one is.
    const AppTheme oscuro = AppTheme::dark();
    colores(oscuro.surface, QColor::fromRgba(AppPalette::kSlate700), oscuro.mutedText, acento);
}

void UiChipColores::setAlternable(bool alternable) {
    setCheckable(alternable);
    // UniqueConnection keeps repeated calls from stacking connections; it works here because the
    // slot is a member function, not a lambda.
    if (alternable)
        connect(this, &QPushButton::toggled, this, &UiChipColores::setSeleccionado, Qt::UniqueConnection);
    else
        disconnect(this, &QPushButton::toggled, this, &UiChipColores::setSeleccionado);
}

// Changes the look only. On a checkable chip the checked state stays as it was, so use setChecked
// there to keep the two in step.
void UiChipColores::setSeleccionado(bool seleccionado) {
    if (seleccionado == seleccionado_) return;
    seleccionado_ = seleccionado;
    update();
}

void UiChipColores::setIcono(const QString& glifo, const QColor& color) {
    if (glifo == icono_ && color == colorIcono_) return;
    icono_ = glifo;
    colorIcono_ = color;
    // The glyph adds to the width that sizeHint reports, so the layout has to ask again.
    updateGeometry();
    update();
}

void UiChipColores::setIconoFinal(const QString& glifo) {
    if (glifo == iconoFinal_) return;
    iconoFinal_ = glifo;
    updateGeometry();
    update();
}

QSize UiChipColores::sizeHint() const {
    const double texto = QFontMetricsF(fuenteChip()).horizontalAdvance(text());
    // Without text the gap after the glyph is taken back: 14 + gap - gap leaves 14, and a chip
    // with just this glyph has it centred.
    const double icono = icono_.isEmpty() ? 0 : kIcono + AppTokens::kSpaceXs + (text().isEmpty() ? -AppTokens::kSpaceXs : 0);
    const double final = iconoFinal_.isEmpty() ? 0 : kIcono + AppTokens::kSpaceXs;
    // Rounded up so the last letter is not clipped: a text 40.2 px wide counts as 41, plus the
    // padding on both sides.
    return QSize(int(std::ceil(texto + icono + final)) + 2 * kRelleno, kAlto);
}

void UiChipColores::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fondo = seleccionado_ ? acento_ : fondo_;
    const QColor borde = seleccionado_ ? acento_ : borde_;
    QColor letra = seleccionado_ ? QColor(Qt::white) : texto_;
    if (!isEnabled()) letra.setAlphaF(0.5);
    // Half a pixel in, so the 1 px border falls on whole pixels and stays sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(borde, 1));
    p.setBrush(fondo);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // Wider than it needs (a chip stretched over a grid cell): the content in the middle.
    const double holgura = std::max(0.0, (width() - sizeHint().width()) / 2.0);
    // The spare width is split in two: a chip 120 px wide that needs 80 moves its content in by 20
    // on each side. A narrower one gets no shift.
    QRectF area = QRectF(rect()).adjusted(kRelleno + holgura, 0, -kRelleno - holgura, 0);
    if (!icono_.isEmpty()) {
        p.setFont(AppGlyphs::font(kIcono));
        // The glyph's own colour gives way to white while selected, since it might not show on the
        // accent fill.
        p.setPen(seleccionado_ || !colorIcono_.isValid() ? letra : colorIcono_);
        p.drawText(QRectF(area.left(), area.top(), kIcono, area.height()), Qt::AlignCenter, icono_);
        // Each glyph takes its share off the area, and the text gets what is left between them.
        area.setLeft(area.left() + kIcono + AppTokens::kSpaceXs);
    }
    if (!iconoFinal_.isEmpty()) {
        p.setFont(AppGlyphs::font(kIcono));
        p.setPen(letra);
        p.drawText(QRectF(area.right() - kIcono, area.top(), kIcono, area.height()), Qt::AlignCenter, iconoFinal_);
        area.setRight(area.right() - kIcono - AppTokens::kSpaceXs);
    }
    p.setFont(fuenteChip());
    p.setPen(letra);
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        QColor foco = acento_;
        foco.setAlphaF(0.5);
        p.setPen(QPen(foco, 2));
        p.setBrush(Qt::NoBrush);
        // One pixel further in with a radius one smaller, so the ring runs parallel to the border:
        // at 32 px high the radii are 15.5 and 14.5.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.height() / 2 - 1, r.height() / 2 - 1);
    }
}
