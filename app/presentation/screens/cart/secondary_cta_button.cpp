#include "presentation/screens/cart/secondary_cta_button.h"

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

SecondaryCtaButton::SecondaryCtaButton(const QString& label, const QString& iconSymbol, std::function<void()> action,
                                       int height, QWidget* parent)
    : QPushButton(label, parent), icon_(iconSymbol) {
    setObjectName(QStringLiteral("SecondaryCtaButton"));
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::current().font(14, QFont::Bold));
    const QColor blue(AppTheme::kPrimaryBlue);
    if (!iconSymbol.isEmpty()) {
        setIcon(AppIcons::icon(iconSymbol, blue, 18));
        setIconSize(QSize(18, 18));
    }
    setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1.5px solid %1;"
                                 " border-radius: 16px; padding: 0 10px; }"
                                 "QPushButton:pressed { background: %2; }")
                      .arg(AppTheme::css(blue), AppTheme::css(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.08))));
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] {
        Haptics::light();
        if (action) action();
    });
}
