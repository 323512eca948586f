/*
 * Sets up an outlined button whose look is fixed at construction and whose click runs the stored
 * action after the haptic pulse.
 */
#include "presentation/screens/cart/secondary_cta_button.h"

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

SecondaryCtaButton::SecondaryCtaButton(const QString& label, const QString& iconSymbol, std::function<void()> action,
                                       int height, QWidget* parent)
    : UiBoton(label, UiEstilo::Variante::secondary, parent), icon_(iconSymbol) {
    setObjectName(QStringLiteral("SecondaryCtaButton"));
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::current().font(14, QFont::Bold));
    const QColor blue(AppTheme::kPrimaryBlue);
    // With an empty symbol the button shows its label alone.
    if (!iconSymbol.isEmpty()) {
        setIcon(AppIcons::icon(iconSymbol, blue, 18));
        setIconSize(QSize(18, 18));
    }
    // Outlined in the accent, its text and icon in it.
    UiEstilo::colorContorno(this, blue);
    UiEstilo::compacto(this);
    // The lambda owns the action, which lives as long as the connection; an empty one still gives
    // the pulse.
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] {
        Haptics::light();
        if (action) action();
    });
}
