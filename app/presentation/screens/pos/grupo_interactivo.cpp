#include "presentation/screens/pos/grupo_interactivo.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/screens/pos/modificador_opcion_tile.h"
#include "presentation/screens/pos/configurador_state.h"

using namespace Qt::StringLiterals;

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
    badge_ = new QLabel(this);
    badge_->setVisible(grupo.minSelecciones > 0);
    cabeza->addWidget(badge_, 0, Qt::AlignTop);
    col->addLayout(cabeza);
    auto* linea = new QFrame(this);
    linea->setFixedHeight(1);
    linea->setStyleSheet(AppPalette::hoja(u"background: @slate200;"_s));
    col->addWidget(linea);
    const bool unica = ConfiguradorState::esUnicaObligatoria(grupo);
    for (const OpcionPersonalizacion& o : grupo.opciones) {
        ModificadorOpcionTile::Acciones a;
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
    const bool repintar = !pintado_ || enError != enError_;
    enError_ = enError;
    pintado_ = true;
    if (repintar) pintarCabeza();
    const bool unica = ConfiguradorState::esUnicaObligatoria(grupo_);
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
    const QString color = enError ? AppPalette::css(AppPalette::kRed500) : AppPalette::css(AppTheme::kInk);
    nombre_->setStyleSheet(u"color: %1; font-size: 13px; font-weight: 800; letter-spacing: 0.5px;"_s.arg(color));
    subtitulo_->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(enError ? AppPalette::css(AppPalette::kRed500) : AppPalette::css(AppTheme::kMuted)));
    if (grupo_.minSelecciones > 0) {
        const QString c = enError ? AppPalette::css(AppPalette::kRed500) : AppPalette::css(AppPalette::kEmerald500);
        badge_->setText((enError ? AppIcons::warning() : AppIcons::check()) + u" obligatorio"_s);
        badge_->setStyleSheet(u"color: %1; background: %2; border-radius: 8px; padding: 2px 8px; font-size: 11px;"
                              " font-weight: 700;"_s.arg(c, enError ? AppPalette::css(AppPalette::kRed100) : AppPalette::css(AppPalette::kEmerald100)));
    }
}
