/*
 * Draws one group of options as a heading over a column of rows and refreshes them from the
 * configurator's state. The constructor makes a tile per option and ties the three callbacks to
 * that option. The heading's fonts and colours and the badge's text are set only through
 * actualizar(), so it must run once before the block looks complete. Taps leave through the
 * callbacks; counts come back when the owner calls actualizar(), which asks ConfiguradorState and
 * hands each tile a fresh state.
 */
#include "presentation/screens/pos/grupo_interactivo.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/screens/pos/modificador_opcion_tile.h"
#include "presentation/screens/pos/configurador_state.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"

using namespace Qt::StringLiterals;

// The first test that matches wins: the group's own label, then repetition, then the counts.
// Without repetition, min 1 and max 1 give "Elige 1 opción", 2 and 2 give "Elige 2", 0 and 1 give
// "Opcional", and 1 and 3 give "Hasta 3". A max below 1 means no limit only when repetition is
// allowed.
QString GrupoInteractivo::subtitulo(const GrupoPersonalizacion& g) {
    const int max = g.maxSelecciones;
    const int min = g.minSelecciones;
    if (g.etiquetaDistintiva && !g.etiquetaDistintiva->isEmpty()) return *g.etiquetaDistintiva;
    if (g.permitirRepeticion && max < 1) return u"Sin límite (puedes repetir)"_s;
    if (g.permitirRepeticion) return u"Hasta "_s + QString::number(max) + u" (puedes repetir)"_s;
    if (max == 1 && min == 1) return u"Elige 1 opción"_s;
    if (min > 0 && max == min) return u"Elige "_s + QString::number(max);
    if (max < 2) return u"Opcional"_s;
    return u"Hasta "_s + QString::number(max);
}

GrupoInteractivo::GrupoInteractivo(const GrupoPersonalizacion& grupo, Acciones acciones, QWidget* parent)
    : QWidget(parent), grupo_(grupo) {
    setObjectName(u"grupo_"_s + grupo.id);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 4);
    col->setSpacing(6);
    auto* cabeza = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    textos->setSpacing(1);
    nombre_ = new QLabel(grupo.nombre.toUpper(), this);
    subtitulo_ = new QLabel(subtitulo(grupo), this);
    textos->addWidget(nombre_);
    textos->addWidget(subtitulo_);
    cabeza->addLayout(textos, 1);
    badge_ = new UiPildora(QString(), QColor::fromRgba(AppPalette::kEmerald500), this);
    badge_->setTamanoTexto(AppTokens::kTextCaption);
    badge_->setOpacidadFondo(0.16);
    badge_->setVisible(grupo.minSelecciones > 0);
    cabeza->addWidget(badge_, 0, Qt::AlignTop);
    col->addLayout(cabeza);
    col->addWidget(UiEstilo::divisor(this));
    const bool unica = ConfiguradorState::esUnicaObligatoria(grupo);
    for (const OpcionPersonalizacion& o : grupo.opciones) {
        ModificadorOpcionTile::Acciones a;
        // `o` refers to the element inside the group's list, so these callbacks hold only while
        // the group lives and its list is not changed.
        a.toggle = [f = acciones.toggle, &o] { f(o); };
        a.incrementar = [f = acciones.incrementar, &o] { f(o); };
        a.decrementar = [f = acciones.decrementar, &o] { f(o); };
        auto* tile = new ModificadorOpcionTile(o, std::move(a), this);
        ModificadorOpcionTile::Estado e;
        e.repite = grupo.permitirRepeticion;
        e.unicaObligatoria = unica;
        tile->setEstado(e);
        tiles_.append(tile);
        col->addWidget(tile);
    }
}

QString GrupoInteractivo::badgeText() const { return grupo_.minSelecciones > 0 ? u"obligatorio"_s : QString(); }

void GrupoInteractivo::actualizar(const ConfiguradorState& s, bool enError) {
    // The heading is restyled on the first call and when the error flag flips. pintado_ is needed
    // because enError_ starts false, so a first call without error would look like no change.
    const bool repintar = !pintado_ || enError != enError_;
    enError_ = enError;
    pintado_ = true;
    if (repintar) pintarCabeza();
    const bool unica = ConfiguradorState::esUnicaObligatoria(grupo_);
    // Asked once, as the answer is for the whole group and goes to each of its tiles.
    const bool puede = s.puedeAgregar(grupo_);
    for (ModificadorOpcionTile* t : tiles_) {
        ModificadorOpcionTile::Estado e;
        e.count = s.countOf(grupo_.id, t->opcion().id);
        e.repite = grupo_.permitirRepeticion;
        e.unicaObligatoria = unica;
        e.puedeAgregar = puede;
        t->setEstado(e);
    }
}

void GrupoInteractivo::pintarCabeza() {
    const bool enError = enError_;
    const QColor rojo = QColor::fromRgba(AppPalette::kRed500);
    UiEstilo::fuente(nombre_, AppTokens::kTextLabel, QFont::ExtraBold, 0.5);
    UiEstilo::colorTexto(nombre_, enError ? rojo : QColor::fromRgba(AppTheme::kInk));
    UiEstilo::fuente(subtitulo_, 12);
    UiEstilo::colorTexto(subtitulo_, enError ? rojo : QColor::fromRgba(AppTheme::kMuted));
    // Without a minimum the constructor has hidden the badge, so it needs no text.
    if (grupo_.minSelecciones > 0) {
        badge_->setTexto(u"obligatorio"_s);
        badge_->setIcono(enError ? AppGlyphs::warning() : AppGlyphs::check());
        badge_->setColor(enError ? rojo : QColor::fromRgba(AppPalette::kEmerald500));
    }
}
