/*
 * Turns a modifier group into a fixed card: the constructor reads the group once and keeps no
 * copy, so a changed group needs a new tile. Two static helpers format the limits line and the
 * chip text and need no widget. The two buttons are wired straight to the tile's own signals,
 * which carry no data, so whoever connects to them must know which group the tile was built from.
 */
#include "presentation/screens/catalogo/grupo_modificador_tile.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

QString GrupoModificadorTile::lineaLimites(const GrupoPersonalizacion& g) {
    return u"Min: "_s + QString::number(g.minSelecciones) + u"  ·  Max: "_s + QString::number(g.maxSelecciones) +
           u"  ·  "_s + QString::number(g.opciones.size()) + u" opción(es)"_s;
}

// An extra price of zero or less is left out. A free option "Queso" that is not available gives
// "Queso (Agotado)".
QString GrupoModificadorTile::textoChip(const OpcionPersonalizacion& o) {
    QString t = o.nombre;
    if (o.precioAdicional > 0) t += u"  +"_s + Formato::dinero(o.precioAdicional);
    if (!o.disponible) t += u" (Agotado)"_s;
    return t;
}

GrupoModificadorTile::GrupoModificadorTile(const GrupoPersonalizacion& g, QWidget* parent) : QFrame(parent) {
    // The group id goes into the object name, so tiles in one list can be told apart by look-up or
    // style sheet.
    setObjectName(u"grupo_"_s + g.id);
    setProperty("card", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 10);
    auto* cab = new QHBoxLayout;
    auto* icono = new UiIcono(AppGlyphs::list(), 20);
    icono->setColor(AppTheme::current().primary);
    icono->setDisco(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.1), 36);
    cab->addWidget(icono);
    auto* textos = new QVBoxLayout;
    // The label shows rich text because of the bold tag, so the name is escaped; a "<" in it would
    // otherwise be read as markup.
    auto* nombre = new QLabel(u"<b>"_s + g.nombre.toHtmlEscaped() + u"</b>"_s);
    UiEstilo::fuente(nombre, AppTokens::kTextBody);
    auto* limites = new UiTexto(lineaLimites(g), UiEstilo::Rol::label);
    limites->setObjectName(u"limites"_s);
    textos->addWidget(nombre);
    textos->addWidget(limites);
    cab->addLayout(textos, 1);
    auto* editarBtn = new QToolButton;
    editarBtn->setObjectName(u"editar"_s);
    estilo::icono(editarBtn, AppGlyphs::edit(), 20);
    editarBtn->setToolTip(u"Editar"_s);
    connect(editarBtn, &QToolButton::clicked, this, &GrupoModificadorTile::editar);
    auto* eliminarBtn = new QToolButton;
    eliminarBtn->setObjectName(u"eliminar"_s);
    estilo::icono(eliminarBtn, AppGlyphs::trash(), 20, QColor::fromRgba(AppTheme::kDanger));
    eliminarBtn->setToolTip(u"Eliminar"_s);
    connect(eliminarBtn, &QToolButton::clicked, this, &GrupoModificadorTile::eliminar);
    cab->addWidget(editarBtn);
    cab->addWidget(eliminarBtn);
    col->addLayout(cab);
    // A group without options gets no chip row at all, so no empty layout adds spacing to the
    // card.
    if (!g.opciones.isEmpty()) {
        // The options wrap to as many lines as the width needs.
        auto* chips = new FlowLayout(nullptr, 6, 6);
        for (const OpcionPersonalizacion& o : g.opciones) {
            auto* chip = new UiChip(textoChip(o), o.disponible ? UiEstilo::Tono::neutral : UiEstilo::Tono::danger);
            if (!o.disponible) {
                // font() gives a read-only reference, so the strike-out is set on a copy that is
                // then handed back to the chip.
                QFont tachado = chip->font();
                tachado.setStrikeOut(true);
                chip->setFont(tachado);
            }
            chips->addWidget(chip);
        }
        col->addLayout(chips);
    }
}
