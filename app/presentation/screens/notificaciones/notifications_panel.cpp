/*
 * Wraps the shared inbox view in a white column with a thin border and a shadow. The constructor
 * builds everything once; the panel keeps no state but the pointer to the view, which does the
 * actual work.
 */
#include "presentation/screens/notificaciones/notifications_panel.h"

#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/notificaciones/notificaciones_estilo.h"
#include "presentation/screens/notificaciones/notifications_inbox_view.h"
#include <QtWidgets/QHBoxLayout>
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;
namespace E = NotificacionesEstilo;

NotificationsPanel::NotificationsPanel(AppContainer& container, std::function<void()> onCerrar, QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"NotificationsPanel"_s);
    // Only a maximum: the surrounding layout may still make the panel narrower.
    setMaximumWidth(kWidth);
    // A white panel with a hairline edge, against the window's right side.
    auto* fondo = new QHBoxLayout(this);
    fondo->setContentsMargins(0, 0, 0, 0);
    auto* superficie = new UiSuperficie(AppTheme::withAlpha(AppPalette::kWhite, 0.95), QColor::fromRgba(AppPalette::kSlate200), 0, this);
    fondo->addWidget(superficie, 1);
    auto* sombra = new QGraphicsDropShadowEffect(this);
    sombra->setBlurRadius(18);
    // The shadow is shifted left, towards the content the panel stands beside.
    sombra->setOffset(-4, 0);
    sombra->setColor(QColor::fromRgba(AppPalette::kSlate400));
    setGraphicsEffect(sombra);
    auto* col = new QVBoxLayout(superficie);
    col->setContentsMargins(0, 0, 0, 0);
    // The view takes over the close callback, so the panel never calls it itself.
    view_ = new NotificationsInboxView(container, NotificationsInboxView::Forma::panel, std::move(onCerrar), superficie);
    col->addWidget(view_);
}
