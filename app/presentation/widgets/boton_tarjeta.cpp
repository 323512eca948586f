/*
 * Takes the button's size from the layout placed inside it, because QPushButton measures only its
 * own text and icon; without a layout each size method falls back to the base class.
 */
#include "presentation/widgets/boton_tarjeta.h"

#include <QtWidgets/QLayout>

BotonTarjeta::BotonTarjeta(QWidget* parent) : QPushButton(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool BotonTarjeta::hasHeightForWidth() const { return layout() != nullptr; }

int BotonTarjeta::heightForWidth(int width) const {
    if (!layout()) return QPushButton::heightForWidth(width);
    // With a minimum height of 60, content that needs 45 at this width gives 60, and content that
    // needs 80 gives 80.
    return std::max(minimumHeight(), layout()->totalHeightForWidth(width));
}

QSize BotonTarjeta::sizeHint() const {
    if (!layout()) return QPushButton::sizeHint();
    const QSize hint = layout()->totalSizeHint();
    return {hint.width(), std::max(minimumHeight(), hint.height())};
}

QSize BotonTarjeta::minimumSizeHint() const {
    if (!layout()) return QPushButton::minimumSizeHint();
    return {layout()->totalMinimumSize().width(), minimumHeight()};
}
