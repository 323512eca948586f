#include "presentation/screens/cart/primary_cta_button.h"

#include <QtGui/QPainter>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

PrimaryCtaButton::PrimaryCtaButton(const QString& label, const QString& iconSymbol, std::function<void()> action,
                                   int height, QWidget* parent)
    : UiBoton(label, UiEstilo::Variante::primary, parent), icon_(iconSymbol) {
    setObjectName(QStringLiteral("PrimaryCtaButton"));
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::current().font(15, QFont::Bold));
    if (!iconSymbol.isEmpty()) {
        setIcon(AppIcons::icon(iconSymbol, Qt::white, 18));
        setIconSize(QSize(18, 18));
    }
    UiEstilo::compacto(this);
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] {
        Haptics::medium();
        if (action) action();
    });
}

void PrimaryCtaButton::paintEvent(QPaintEvent* event) {
    UiBoton::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF a(width() - 16, height() / 2.0);
    p.drawLine(a + QPointF(-5, -5), a);
    p.drawLine(a + QPointF(-5, 5), a);
}
