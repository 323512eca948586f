/*
 * A card around one vertical layout, with its look set by the "card" property and a tone through
 * UiEstilo.
 */
#include "presentation/widgets/ui/ui_tarjeta.h"

#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"

UiTarjeta::UiTarjeta(QWidget* parent) : QFrame(parent) {
    setProperty("card", true);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    layout_->setSpacing(AppTheme::kSpaceS);
}

void UiTarjeta::setRelleno(int px) { layout_->setContentsMargins(px, px, px, px); }

void UiTarjeta::setTono(UiEstilo::Tono tono) { UiEstilo::tono(this, tono); }

// Both states keep the property set: "flat", or the same true the constructor gives, so turning
// flat off restores the first look.
void UiTarjeta::setPlana(bool plana) { UiEstilo::propiedad(this, "card", plana ? QVariant(QStringLiteral("flat")) : QVariant(true)); }
