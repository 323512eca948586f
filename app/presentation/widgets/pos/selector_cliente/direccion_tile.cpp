/*
 * Draws one saved address as a clickable card. The contents are set once in the constructor and
 * the address is not kept, so a changed address needs a new tile. A click on the card emits
 * seleccionada and the pencil emits editar; neither carries the address, so whoever connects them
 * must know which one the tile stands for.
 */
#include "presentation/widgets/pos/selector_cliente/direccion_tile.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

// Matches parts of the text regardless of case, and the first match wins: "Casa y oficina" gets
// the house, "Oficina centro" the store, and "Bodega" the map pin.
QString DireccionTile::icono(const QString& tipo) {
    const QString t = tipo.toLower();
    if (t.contains(u"casa"_s)) return AppGlyphs::home();
    if (t.contains(u"trabajo"_s) || t.contains(u"oficina"_s)) return AppGlyphs::store();
    return AppGlyphs::mapPin();
}

// Falls back step by step: summary with the references on a second line, then the summary or the
// references alone, then a note that a map location exists, and last a fixed text. The map note
// therefore appears just when both texts are empty, and it needs both coordinates.
QString DireccionTile::subtitulo(const DireccionCliente& d) {
    const QString resumen = d.resumen();
    const QString refs = d.referencias.value_or(QString()).trimmed();
    if (!resumen.isEmpty()) return refs.isEmpty() ? resumen : resumen + u"\n"_s + refs;
    if (!refs.isEmpty()) return refs;
    if (d.latitud && d.longitud) return u"Ubicación en mapa guardada"_s;
    return u"Sin calle/colonia especificados"_s;
}

DireccionTile::DireccionTile(DireccionCliente d, QWidget* parent) : QFrame(parent) {
    // The id makes the object name distinct for each address, so a given tile can be found by
    // name.
    setObjectName(u"direccion_"_s + d.idDireccion);
    setProperty("card", true);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
    auto* ic = new UiIcono(icono(d.tipoDomicilio), 18, this);
    ic->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    row->addWidget(ic, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* cabeza = new QHBoxLayout;
    auto* titulo = new QLabel(d.tipoDomicilio, this);
    titulo->setFont(AppTheme::current().font(13, QFont::Bold));
    cabeza->addWidget(titulo);
    if (d.esPredeterminada) {
        auto* badge = new UiPildora(u"Predeterminada"_s, QColor::fromRgba(AppPalette::kGreen800), this);
        badge->setObjectName(u"predeterminada"_s);
        badge->setTamanoTexto(10);
        badge->setOpacidadFondo(0.14);
        cabeza->addWidget(badge);
    }
    cabeza->addStretch(1);
    col->addLayout(cabeza);
    auto* sub = new QLabel(subtitulo(d), this);
    sub->setObjectName(u"subtitulo"_s);
    sub->setProperty("role", u"muted"_s);
    sub->setWordWrap(true);
    col->addWidget(sub);
    // Marks that a link exists without showing its address; a missing or empty link adds no row.
    if (d.linkMaps && !d.linkMaps->isEmpty()) {
        auto* enlace = new QHBoxLayout;
        enlace->setSpacing(4);
        enlace->addWidget(new UiIcono(AppGlyphs::link(), 12, this));
        auto* l = new QLabel(u"Con enlace Maps"_s, this);
        l->setProperty("role", u"caption"_s);
        enlace->addWidget(l);
        enlace->addStretch(1);
        col->addLayout(enlace);
    }
    // The text column takes the spare width, which keeps the pencil and the arrow at the right
    // edge.
    row->addLayout(col, 1);
    auto* editar = new QPushButton(this);
    editar->setObjectName(u"editar"_s);
    editar->setToolTip(u"Editar dirección"_s);
    editar->setIcon(AppIcons::icon(AppGlyphs::edit(), QColor::fromRgba(AppTheme::kPrimaryBlue), 18));
    editar->setIconSize(QSize(18, 18));
    UiEstilo::variante(editar, UiEstilo::Variante::text);
    // Forwards the click from signal to signal. Inside this constructor the plain name editar is
    // the local button, so the signal is named with its class.
    connect(editar, &QPushButton::clicked, this, &DireccionTile::editar);
    row->addWidget(editar);
    row->addWidget(new UiIcono(AppGlyphs::chevronRight(), 16, this));
}

void DireccionTile::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    // Selection happens on release, and just with the left button inside the card, so dragging off
    // the card before letting go cancels it. A normal click on the pencil is consumed by that
    // button and does not select the address as well.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit seleccionada();
}
