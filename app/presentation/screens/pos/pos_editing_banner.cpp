#include "presentation/screens/pos/pos_editing_banner.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"

PosEditingBanner::PosEditingBanner(const Forma& forma, QWidget* parent) : QFrame(parent) {
    setObjectName(forma.nombre);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(AppPalette::hoja(forma.hoja));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(forma.margenIzquierdo, 8, 8, 8);
    auto* icon = new QLabel(QStringLiteral("\u270E"), this);
    icon->setStyleSheet(AppPalette::hoja(QStringLiteral("font-family: 'DejaVu Sans'; font-size: 18px; color: @amber700;")));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* label = new QLabel(QStringLiteral("EDITANDO PEDIDO"), this);
    label->setStyleSheet(AppPalette::hoja(QStringLiteral("font-size: 11px; font-weight: 700; color: @amber800;")));
    texts->addWidget(label);
    folio_ = new QLabel(this);
    folio_->setObjectName(forma.nombreFolio);
    folio_->setStyleSheet(AppPalette::hoja(QStringLiteral("font-size: 15px; font-weight: 700; color: @amber900;")));
    texts->addWidget(folio_);
    row->addLayout(texts, 1);
    auto* cancelar = new QPushButton(AppIcons::icon(AppIcons::close(), QColor::fromRgba(AppTheme::kDanger), 14),
                                     QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(forma.nombreCancelar);
    cancelar->setProperty("variant", QStringLiteral("text"));
    cancelar->setStyleSheet(AppPalette::hoja(QStringLiteral("color: @danger; font-weight: 700;")));
    cancelar->setCursor(Qt::PointingHandCursor);
    connect(cancelar, &QPushButton::clicked, this, &PosEditingBanner::cancelar);
    row->addWidget(cancelar);
}

void PosEditingBanner::setFolio(const QString& folio) { folio_->setText(QStringLiteral("#") + folio); }
