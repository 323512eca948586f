/*
 * Lays out an amber strip with a white calendar icon beside a white text. The strip holds no
 * ticket data: the caller passes the finished text, and the label is the only place it is stored,
 * so reading it back returns what was last set.
 */
#include "presentation/screens/kds/widgets/kds_banner_agendado.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

KdsBannerAgendado::KdsBannerAgendado(QWidget* parent) : UiSuperficie(QColor::fromRgba(AppPalette::kAmber500), {}, 0, parent) {
    setObjectName(u"bannerAgendado"_s);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(10, 6, 10, 6);
    fila->setSpacing(AppTokens::kSpaceXs + 2);
    auto* icono = new UiIcono(AppGlyphs::calendar(), 14, this);
    icono->setColor(Qt::white);
    texto_ = new QLabel(this);
    texto_->setWordWrap(true);
    KdsEstilo::texto(texto_, Qt::white, AppTokens::kTextCaption + 1, 800);
    fila->addWidget(icono, 0, Qt::AlignVCenter);
    // The stretch gives the label all the width the icon leaves, and long texts wrap within it.
    fila->addWidget(texto_, 1);
}

void KdsBannerAgendado::setTexto(const QString& texto) { texto_->setText(texto); }

QString KdsBannerAgendado::texto() const { return texto_->text(); }
