#pragma once
// The looks of the kitchen cards through the kit, applied only when they change:
// a board of cards is drawn again on every tick, and a polish per card per tick
// is what makes it slow.

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pildora.h"

namespace KdsEstilo {

// A text in a colour and a weight the screen fixes.
inline void texto(QWidget* w, const QColor& color, int px, int peso, bool tachado = false, bool cursiva = false) {
    if (w->palette().color(QPalette::WindowText) != color) UiEstilo::colorTexto(w, color);
    QFont f = AppTheme::current().font(px, peso);
    f.setStrikeOut(tachado);
    f.setItalic(cursiva);
    if (w->font() != f) w->setFont(f);
}

// A button filled in a colour the screen fixes.
inline void relleno(QPushButton* b, const QColor& color) {
    if (b->property("kitRelleno").value<QColor>() != color || b->property("kitContorno").value<QColor>().isValid()) {
        UiEstilo::colorContorno(b, {});
        UiEstilo::colorRelleno(b, color);
    }
}

// A button outlined in a colour the screen fixes.
inline void contorno(QPushButton* b, const QColor& color) {
    if (b->property("kitContorno").value<QColor>() != color) UiEstilo::colorContorno(b, color);
}

// A pill of a solid colour with its text in another.
inline void pildoraSolida(UiPildora* p, const QColor& fondo, const QColor& texto) {
    p->setColor(fondo);
    p->setOpacidadFondo(1.0);
    UiEstilo::colorTexto(p->etiqueta(), texto);
}

// The frame of a card that paints itself: its fill, its border and, when given,
// a strip along its left edge or a band across its top in the card's colour.
struct Marco {
    QColor fondo = QColor(Qt::white);
    QColor borde;
    double anchoBorde = 1;
    int radio = 12;
    QColor franjaIzquierda;  // 4 px wide
    QColor bandaSuperior;
    int altoBanda = 0;
};

inline void pintar(QWidget* w, const Marco& m) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    const double medio = m.anchoBorde / 2.0;
    const QRectF r = QRectF(w->rect()).adjusted(medio, medio, -medio, -medio);
    QPainterPath forma;
    forma.addRoundedRect(r, m.radio, m.radio);
    p.fillPath(forma, m.fondo);
    p.save();
    p.setClipPath(forma);
    if (m.franjaIzquierda.isValid()) p.fillRect(QRectF(r.left(), r.top(), 4, r.height()), m.franjaIzquierda);
    if (m.bandaSuperior.isValid() && m.altoBanda > 0) p.fillRect(QRectF(r.left(), r.top(), r.width(), m.altoBanda), m.bandaSuperior);
    p.restore();
    if (m.borde.isValid() && m.anchoBorde > 0) {
        p.setPen(QPen(m.borde, m.anchoBorde));
        p.setBrush(Qt::NoBrush);
        p.drawPath(forma);
    }
}

// A header bar: white, with a hairline along its lower edge.
inline void pintarCabecera(QWidget* w) {
    QPainter p(w);
    p.fillRect(w->rect(), Qt::white);
    p.fillRect(QRect(0, w->height() - 1, w->width(), 1), QColor::fromRgba(AppPalette::kSlate200));
}

}  // namespace KdsEstilo
