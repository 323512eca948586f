/*
 * Works as one large button that shows the active group's icon, name and balance and opens the
 * group picker when clicked. Its paintEvent draws nothing, so what is seen comes from the child
 * labels. The data stays in ErpProvider: its changed signal calls refrescar(), which fills the
 * labels again, and the picker receives the same provider.
 */
#include "presentation/screens/erp/widgets/erp_group_selector_title.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/modal_selector_grupo.h"
#include "presentation/utils/erp_icon_helper.h"

#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

ErpGroupSelectorTitle::ErpGroupSelectorTitle(ErpProvider& erp, QWidget* parent) : QAbstractButton(parent), erp_(erp) {
    setObjectName(u"ErpGroupSelectorTitle"_s);
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceS, 2, AppTheme::kSpaceS, 2);
    col->setSpacing(0);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(6);
    fila->addStretch();
    icono_ = new UiTextoColor(ErpIcono{ErpIconHelper::kGrupos}.texto(), QColor::fromRgba(AppPalette::kEmerald500),
                              AppGlyphs::font(16), this);
    fila->addWidget(icono_);
    nombre_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate200), 14, QFont::DemiBold, this);
    nombre_->setObjectName(u"nombreGrupoActivo"_s);
    // This limit is also the width at which refrescar() cuts the name.
    nombre_->setMaximumWidth(220);
    fila->addWidget(nombre_);
    auto* flecha = new UiIcono(AppGlyphs::chevronDown(), 14, this);
    flecha->setColor(QColor::fromRgba(AppPalette::kSlate400));
    fila->addWidget(flecha);
    fila->addStretch();
    col->addLayout(fila);
    balance_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate50), 20, QFont::Bold, this);
    balance_->setObjectName(u"balanceActivo"_s);
    balance_->setAlignment(Qt::AlignCenter);
    col->addWidget(balance_);
    connect(&erp_, &ErpProvider::changed, this, &ErpGroupSelectorTitle::refrescar);
    // The returned task is not awaited; the picker goes on by itself after the click handler
    // returns.
    connect(this, &QAbstractButton::clicked, this, [this] { (void)ModalSelectorGrupo::show(this, erp_); });
    refrescar();
}

QSize ErpGroupSelectorTitle::sizeHint() const { return layout()->sizeHint(); }

// The tooltip holds the whole name, while the label may show it cut with an ellipsis.
QString ErpGroupSelectorTitle::nombreMostrado() const { return nombre_->toolTip(); }
QString ErpGroupSelectorTitle::balanceMostrado() const { return balance_->text(); }

void ErpGroupSelectorTitle::refrescar() {
    // No selected group means the total of all: it takes the general groups glyph and the emerald
    // colour, and the name and balance come from the provider in both cases.
    const std::optional<GrupoNegocio> g = erp_.selectedGrupo();
    const ErpIcono icono = g ? ErpIconHelper::getIcon(g->icono) : ErpIcono{ErpIconHelper::kGrupos};
    const QColor color = g ? ErpIconHelper::parseColor(g->color) : QColor::fromRgba(AppPalette::kEmerald500);
    icono_->setText(icono.texto());
    // The cast holds because the constructor creates icono_ as a UiTextoColor; the member is
    // declared as QLabel, which has no setColor().
    static_cast<UiTextoColor*>(icono_)->setColor(color);
    const QString nombre = erp_.nombreGrupoActivo();
    nombre_->setToolTip(nombre);
    nombre_->setText(nombre_->fontMetrics().elidedText(nombre, Qt::ElideRight, nombre_->maximumWidth()));
    balance_->setText(Formato::dinero(erp_.balanceActivo()));
    // New texts change the layout's size hint, so the parent layout is told to ask for it again.
    updateGeometry();
}
