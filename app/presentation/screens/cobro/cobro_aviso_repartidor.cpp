/*
 * Builds an amber panel with a warning icon and a fixed title over a line of text that changes.
 * The constructor lays out the parts, and mostrar then sets both the text and whether the panel is
 * seen. The constructor itself does not hide the panel, so the owner has to call mostrar to settle
 * its first state.
 */
#include "presentation/screens/cobro/cobro_aviso_repartidor.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/cobro/cobro_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

CobroAvisoRepartidor::CobroAvisoRepartidor(QWidget* parent)
    : UiSuperficie(QColor::fromRgba(AppPalette::kAmber50), QColor::fromRgba(AppPalette::kAmber500), AppTokens::kRadiusM,
                   parent) {
    setObjectName(u"avisoRepartidor"_s);
    const QColor tinta = QColor::fromRgba(AppPalette::kAmber800);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTokens::kSpaceM + 2, AppTokens::kSpaceS + 2, AppTokens::kSpaceM + 2, AppTokens::kSpaceS + 2);
    col->setSpacing(AppTokens::kSpaceXs);
    auto* cabeza = new QHBoxLayout();
    cabeza->setSpacing(AppTokens::kSpaceS);
    auto* icono = new UiIcono(AppGlyphs::warning(), 18, this);
    icono->setColor(tinta);
    cabeza->addWidget(icono);
    auto* titulo = CobroEstilo::etiqueta(this, u"avisoTitulo"_s, tinta, AppTokens::kTextBody, 800);
    titulo->setText(u"ATENCIÓN CAJERO"_s);
    cabeza->addWidget(titulo, 1);
    col->addLayout(cabeza);
    texto_ = CobroEstilo::etiqueta(this, u"avisoTexto"_s, tinta);
    col->addWidget(texto_);
}

void CobroAvisoRepartidor::mostrar(const std::optional<QString>& aviso) {
    // Visibility depends on the optional holding a value, not on its text: an empty string still
    // shows the panel. Without a value the old text stays in the hidden label.
    setVisible(aviso.has_value());
    if (aviso) texto_->setText(*aviso);
}
