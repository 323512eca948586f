/*
 * Draws a checkable scheduling chip whose look depends on its form, on being selected and on being
 * closed. `paintEvent` passes the widget's state to `pintar`, which works only from its parameters
 * and can therefore paint a chip on another painter too. The background comes from a cache of
 * pixmaps filled by `fondo`, and the text is drawn over it each time.
 */
#include "presentation/screens/cart/chip_agenda.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPainterPath>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

ChipAgenda::ChipAgenda(Forma forma, const QString& texto, QWidget* parent) : QAbstractButton(parent), forma_(forma) {
    setText(texto);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    fuente_ = fuenteDe(forma_);
}

QFont ChipAgenda::fuenteDe(Forma forma) {
    return AppTheme::current().font(forma == Forma::dia ? 12 : 13, forma == Forma::dia ? QFont::Bold : QFont::DemiBold);
}

// Only the day form is dimmed when closed. The flag does not disable the button, it just repaints
// it.
void ChipAgenda::setCerrado(bool cerrado) {
    cerrado_ = cerrado;
    setProperty("cerrado", cerrado);
    update();
}

// Measured in a 400 by 400 box so that texts with line breaks count their full height; a text of
// 40 by 15 gives a chip of 56 by 27.
QSize ChipAgenda::sizeHint() const {
    const QFontMetrics fm(fuente_);
    const QRect r = fm.boundingRect(QRect(0, 0, 400, 400), Qt::AlignCenter, text());
    return {r.width() + 16, r.height() + 12};
}

namespace {

// A chip's rounded fill and border, painted once per form, state and size.
QPixmap fondo(ChipAgenda::Forma forma, bool sel, QSize size, qreal dpr) {
    static QHash<QString, QPixmap> fondos;
    // Whatever alters the pixels must be part of this key, or one chip would get another's
    // background. The pixel ratio is included so that each screen density has its own copy.
    const QString clave = QStringLiteral("%1|%2|%3x%4@%5")
                              .arg(int(forma))
                              .arg(sel)
                              .arg(size.width())
                              .arg(size.height())
                              .arg(dpr);
    const auto it = fondos.constFind(clave);
    if (it != fondos.constEnd()) return *it;
    QColor relleno, borde;
    double grosor = 1;
    double radio = 14;
    if (forma == ChipAgenda::Forma::dia) {
        relleno = sel ? QColor(AppTheme::kInk) : QColor(AppPalette::kGray100);
        borde = sel ? QColor(AppTheme::kInk) : AppTheme::withAlpha(AppTheme::kMuted, 0.2);
    } else {
        relleno = sel ? AppTheme::withAlpha(AppPalette::kAmber500, 0.14) : QColor(Qt::white);
        borde = sel ? QColor(AppPalette::kAmber500) : AppTheme::withAlpha(AppTheme::kMuted, 0.25);
        grosor = 1.5;
        radio = 10;
    }
    // Allocated in device pixels but painted in logical ones: 56 by 27 at ratio 2 takes 112 by 54.
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so the box shrinks by half its width, 0.75 for a 1.5 border;
    // otherwise the outer half would be cut off.
    const QRectF caja = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2);
    QPainterPath camino;
    camino.addRoundedRect(caja, radio, radio);
    p.fillPath(camino, relleno);
    p.setPen(QPen(borde, grosor));
    p.drawPath(camino);
    p.end();
    // Keeps the cache at 65 entries or fewer by emptying it whole; sizes still in use are painted
    // again when next needed.
    if (fondos.size() > 64) fondos.clear();
    fondos.insert(clave, pm);
    return pm;
}

}  // namespace

void ChipAgenda::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintar(p, rect(), forma_, isChecked(), cerrado_, text(), devicePixelRatioF());
}

void ChipAgenda::pintar(QPainter& p, const QRect& caja, Forma forma, bool sel, bool cerrado, const QString& texto,
                        qreal dpr) {
    // Opacity, font and pen are restored at the end, so a caller painting several chips gets its
    // painter back unchanged.
    p.save();
    if (forma == Forma::dia && cerrado) p.setOpacity(0.45);
    p.drawPixmap(caja.topLeft(), fondo(forma, sel, caja.size(), dpr));
    QFont f = fuenteDe(forma);
    QColor tinta;
    if (forma == Forma::dia) {
        tinta = sel ? QColor(Qt::white) : QColor(AppPalette::kGray700);
    } else {
        tinta = sel ? QColor(AppPalette::kAmber500) : QColor(AppPalette::kGray700);
        if (sel) f.setWeight(QFont::ExtraBold);
    }
    p.setFont(f);
    p.setPen(tinta);
    p.drawText(caja, Qt::AlignCenter, texto);
    p.restore();
}
