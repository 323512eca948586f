/*
 * Paints a small link with an icon, "Nota" or "Ver nota", optionally after a separator text in its
 * own font and colour. The setters store what to show and ask for a new layout and repaint;
 * `sizeHint` and `paintEvent` use the same measures, so they must change together.
 */
#include "presentation/screens/cart/enlace_nota.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <array>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

namespace {

constexpr int kIcono = 12;
constexpr int kSeparacion = 4;

QColor tinta(bool conNota) { return conNota ? QColor(AppTheme::kWarning) : QColor(AppTheme::kPrimaryBlue); }

// Both icons, made once for every line.
const QIcon& icono(bool conNota) {
    // Built on the first call, when a link is created, and not at program start, where icons could
    // not be made yet.
    static const std::array<QIcon, 2> iconos{AppIcons::icon(AppIcons::edit(), tinta(false), kIcono),
                                             AppIcons::icon(AppIcons::info(), tinta(true), kIcono)};
    return iconos[conNota ? 1 : 0];
}

}  // namespace

EnlaceNota::EnlaceNota(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    fuente_ = AppTheme::current().font(12, QFont::DemiBold);
    setText(QStringLiteral("Nota"));
    setIcon(icono(false));
    setIconSize(QSize(kIcono, kIcono));
}

void EnlaceNota::setConNota(bool conNota) {
    if (conNota == conNota_ && !text().isEmpty()) return;
    conNota_ = conNota;
    setText(conNota ? QStringLiteral("Ver nota") : QStringLiteral("Nota"));
    setIcon(icono(conNota));
    // The two texts differ in width, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

void EnlaceNota::setSeparador(const QString& texto, const QColor& color, const QFont& fuente, int espacio) {
    separador_ = texto;
    colorSeparador_ = color;
    fuenteSeparador_ = fuente;
    espacio_ = espacio;
    updateGeometry();
    update();
}

// Used for both the size and the drawing, so the link starts right where room was reserved. The
// gap counts only with a separator.
int EnlaceNota::anchoSeparador() const {
    if (separador_.isEmpty()) return 0;
    return QFontMetrics(fuenteSeparador_).horizontalAdvance(separador_) + espacio_;
}

QSize EnlaceNota::sizeHint() const {
    const QFontMetrics fm(fuente_);
    int alto = std::max(kIcono, fm.height());
    if (!separador_.isEmpty()) alto = std::max(alto, QFontMetrics(fuenteSeparador_).height());
    return {anchoSeparador() + kIcono + kSeparacion + fm.horizontalAdvance(text()), alto};
}

void EnlaceNota::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    if (!separador_.isEmpty()) {
        p.setFont(fuenteSeparador_);
        p.setPen(colorSeparador_);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, separador_);
        r.setLeft(r.left() + anchoSeparador());
    }
    // Centres the icon: in a height of 20 it starts at (20 - 12) / 2 = 4.
    const int y = r.top() + (r.height() - kIcono) / 2;
    icon().paint(&p, QRect(r.left(), y, kIcono, kIcono));
    p.setFont(fuente_);
    p.setPen(tinta(conNota_));
    p.drawText(r.adjusted(kIcono + kSeparacion, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}
