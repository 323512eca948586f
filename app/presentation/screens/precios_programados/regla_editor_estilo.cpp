/*
 * Stateless helpers that build or restyle plain Qt widgets with the theme's fonts and colours and
 * the UiEstilo settings. tarjetaConColumna builds on tarjeta, and marcarSegmento repaints a
 * two-way button whenever the choice changes. The widgets made here belong to the parent passed
 * in, but the row from encabezado belongs to no layout until the caller adds it to one.
 */
#include "presentation/screens/precios_programados/regla_editor_estilo.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace regla_editor_estilo {

void tarjeta(QFrame* frame) { UiEstilo::propiedad(frame, "card", true); }

// The column is installed as the frame's own layout, so callers get it back through layout() and
// add their rows there.
QFrame* tarjetaConColumna(const QString& nombre, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(nombre);
    tarjeta(f);
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(8);
    return f;
}

QHBoxLayout* encabezado(const QString& icono, const QString& titulo, const QString& linea, QWidget* parent) {
    const AppTheme& t = AppTheme::current();
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    auto* caja = new UiSuperficie(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.10), {}, 10, parent);
    caja->setFixedSize(38, 38);
    auto* enCaja = new QVBoxLayout(caja);
    enCaja->setContentsMargins(0, 0, 0, 0);
    auto* glifo = new UiIcono(icono, 20, caja);
    glifo->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    enCaja->addWidget(glifo, 0, Qt::AlignCenter);
    // Aligned to the top, the box stays level with the heading when the texts beside it wrap to
    // several lines.
    fila->addWidget(caja, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t1 = new QLabel(titulo, parent);
    t1->setFont(t.font(15, QFont::Bold));
    t1->setWordWrap(true);
    auto* t2 = new QLabel(linea, parent);
    UiEstilo::rol(t2, UiEstilo::Rol::muted);
    t2->setFont(t.font(12));
    t2->setWordWrap(true);
    textos->addWidget(t1);
    textos->addWidget(t2);
    // The stretch gives the texts the width left beside the box, which their word wrap needs.
    fila->addLayout(textos, 1);
    return fila;
}

QLabel* etiqueta(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setFont(AppTheme::current().font(13, QFont::DemiBold));
    l->setWordWrap(true);
    return l;
}

QPushButton* segmento(const QString& texto, QWidget* parent) {
    auto* b = new UiBoton(texto, UiEstilo::Variante::secondary, parent);
    b->setTamano(UiEstilo::Tamano::small);
    UiEstilo::compacto(b);
    b->setMinimumHeight(42);
    b->setMinimumWidth(60);
    // With the width hint ignored, segments of equal stretch in one row come out equally wide
    // whatever their captions, down to the 60 px minimum.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return b;
}

void marcarSegmento(QPushButton* boton, bool elegido, QRgb color) {
    boton->setProperty("elegido", elegido);
    // White with a hairline border until chosen (also on a button not made by segmento).
    UiEstilo::variante(boton, UiEstilo::Variante::secondary);
    UiEstilo::tamano(boton, UiEstilo::Tamano::small);
    // Called for both states, so a button that loses the choice is handed an invalid QColor in
    // place of its earlier colour.
    UiEstilo::colorContorno(boton, elegido ? QColor::fromRgba(color) : QColor());
}

}  // namespace regla_editor_estilo
