/*
 * Stacks an icon, a title and a subtitle in a centred column on top of a button, and paints the
 * button's face itself. The children let the mouse through, so hovering and pressing belong to the
 * button, and the paint reads both states to pick its fill.
 */
#include "presentation/widgets/ui/ui_zona_carga.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

UiZonaCarga::UiZonaCarga(const QString& icono, const QString& titulo, const QString& subtitulo, QWidget* parent)
    : BotonTarjeta(parent) {
    setCursor(Qt::PointingHandCursor);
    // Asks for a repaint when the pointer enters or leaves, which the hover tint in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    auto* col = new QVBoxLayout(this);
    col->setAlignment(Qt::AlignCenter);
    col->setContentsMargins(AppTokens::kSpaceL, AppTokens::kSpaceL, AppTokens::kSpaceL, AppTokens::kSpaceL);
    auto* ic = new UiIcono(icono, 36, this);
    ic->setColor(AppTheme::current().primary);
    col->addWidget(ic, 0, Qt::AlignHCenter);
    titulo_ = new QLabel(titulo, this);
    titulo_->setWordWrap(true);
    titulo_->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(titulo_, AppTokens::kTextSubtitle, QFont::Bold);
    UiEstilo::colorTexto(titulo_, AppTheme::current().text);
    auto* sub = new QLabel(subtitulo, this);
    sub->setWordWrap(true);
    sub->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(sub, AppTokens::kTextLabel);
    UiEstilo::colorTexto(sub, AppTheme::current().mutedText);
    for (QWidget* w : {static_cast<QWidget*>(ic), static_cast<QWidget*>(titulo_), static_cast<QWidget*>(sub)}) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The icon is already in the column with its own alignment, so only the two labels are
        // added here.
        if (w != ic) col->addWidget(w);
    }
}

void UiZonaCarga::paintEvent(QPaintEvent*) {
    // By hand: the application's button style would fill it primary.
    const AppTheme& t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    // The 2-pixel pen is centred on the path; without the 1-pixel inset the outer half of the
    // border would be clipped.
    forma.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), AppTokens::kRadius, AppTokens::kRadius);
    p.fillPath(forma, underMouse() || isDown() ? QColor::fromRgba(AppPalette::kBlue50) : t.surface);
    QPen borde(QColor::fromRgba(AppPalette::kBlue300), 2, Qt::DashLine);
    // Dashes are counted in pen widths: 4 and 3 at width 2 are 8 and 6 pixels, before the caps
    // lengthen each dash.
    borde.setDashPattern({4, 3});
    p.setPen(borde);
    p.drawPath(forma);
}
