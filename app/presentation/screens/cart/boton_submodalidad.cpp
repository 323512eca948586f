/*
 * Lays out a fixed-height card from its own rectangle: the icon box hangs from the left edge and
 * the two text lines fill what remains, while QAbstractButton turns presses into clicks.
 */
#include "presentation/screens/cart/boton_submodalidad.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_theme.h"
#include "presentation/screens/cart/modality_tile_mobile.h"

BotonSubmodalidad::BotonSubmodalidad(OrderModality icono, const QString& titulo, const QString& subtitulo, QRgb color,
                                     QWidget* parent)
    : QAbstractButton(parent), icono_(icono), titulo_(titulo), subtitulo_(subtitulo), color_(color) {
    // paintEvent draws titulo_ itself; the base class's text is for whatever asks the button for
    // its text, such as accessibility.
    setText(titulo);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(64);
}

void BotonSubmodalidad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& t = AppTheme::current();
    // The inset is half of the 1.5 outline, so the stroke is not cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    p.fillPath(path, AppTheme::withAlpha(color_, isDown() ? 0.14 : 0.08));
    p.setPen(QPen(AppTheme::withAlpha(color_, 0.28), 1.5));
    p.drawPath(path);
    const QRectF iconBox(box.left() + 12, box.center().y() - 13, 26, 26);
    ModalityTileMobile::paintIcon(p, icono_, iconBox, QColor(color_));
    // The 18 is the 10 gap after the icon plus 8 at the right: a 160 wide card leaves 102.5 for
    // the texts.
    const QRectF texts(iconBox.right() + 10, box.top() + 10, box.right() - iconBox.right() - 18, box.height() - 20);
    p.setPen(QColor(color_));
    p.setFont(t.font(14, QFont::Bold));
    p.drawText(QRectF(texts.left(), texts.top(), texts.width(), texts.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(titulo_, Qt::ElideRight, int(texts.width())));
    p.setPen(QColor(AppTheme::kMuted));
    p.setFont(t.font(11));
    p.drawText(QRectF(texts.left(), texts.center().y(), texts.width(), texts.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(subtitulo_, Qt::ElideRight, int(texts.width())));
}
