/*
 * Shows a grey pill with a history icon and the number of finished tickets listed below it. The
 * label starts empty, so setConteo() has to be called before the header says anything.
 */
#include "presentation/screens/kds/widgets/kds_historial_header.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

KdsHistorialHeader::KdsHistorialHeader(QWidget* parent) : QWidget(parent) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 8, 0, 8);
    auto* pill = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate200), {}, 12, this);
    pill->setObjectName(u"historialPill"_s);
    auto* dentro = new QHBoxLayout(pill);
    dentro->setContentsMargins(12, 4, 12, 4);
    const QColor gris = QColor::fromRgba(AppPalette::kSlate600);
    auto* icono = new UiIcono(AppGlyphs::history(), 13, pill);
    icono->setColor(gris);
    texto_ = new QLabel(pill);
    texto_->setObjectName(u"historialTexto"_s);
    UiEstilo::colorTexto(texto_, gris);
    UiEstilo::fuente(texto_, AppTokens::kTextCaption, 800);
    dentro->addWidget(icono);
    dentro->addWidget(texto_);
    // Equal stretches on both sides keep the pill centred at its natural width.
    fila->addStretch(1);
    fila->addWidget(pill);
    fila->addStretch(1);
}

// The wording comes from the static texto(), so other code can obtain the same string without a
// widget: 5 gives "ÚLTIMOS 5 TERMINADOS".
void KdsHistorialHeader::setConteo(int n) { texto_->setText(texto(n)); }
