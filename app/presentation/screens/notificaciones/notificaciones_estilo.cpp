#include "presentation/screens/notificaciones/notificaciones_estilo.h"

#include "core/theme/app_palette.h"
#include "presentation/screens/auth/auth_widgets.h"

using namespace Qt::StringLiterals;

namespace NotificacionesEstilo {

QString css(QRgb color, double opacidad) {
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(float(opacidad));
    return u"rgba(%1,%2,%3,%4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 2);
}

QLabel* texto(const QString& t, QWidget* parent, int px, int peso, QRgb color) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    AuthWidgets::fuente(l, px, peso);
    l->setStyleSheet(u"color:%1;background:transparent;"_s.arg(css(color)));
    return l;
}

QPushButton* boton(const QString& t, QRgb color, bool borde, QWidget* parent) {
    auto* b = new QPushButton(t, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    if (borde)
        b->setStyleSheet(u"QPushButton{background:transparent;color:%1;border:1.5px solid %1;border-radius:10px;"
                         "font-weight:700;padding:6px 10px;}QPushButton:disabled{color:%2;border-color:%2;}"_s
                             .arg(css(color), css(color, 0.4)));
    else
        b->setStyleSheet(u"QPushButton{background:%1;color:%2;border:none;border-radius:10px;font-weight:700;"
                         "padding:6px 10px;}QPushButton:disabled{background:%3;}"_s
                             .arg(css(color), css(AppPalette::kWhite), css(color, 0.45)));
    return b;
}

QString dinero(double monto) { return u"$"_s + QString::number(monto, 'f', 2); }

}  // namespace NotificacionesEstilo
