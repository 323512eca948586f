#include "presentation/screens/notificaciones/notifications_panel.h"

#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/screens/notificaciones/notificaciones_estilo.h"
#include "presentation/screens/notificaciones/notifications_inbox_view.h"

using namespace Qt::StringLiterals;
namespace E = NotificacionesEstilo;

NotificationsPanel::NotificationsPanel(AppContainer& container, std::function<void()> onCerrar, QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"NotificationsPanel"_s);
    setMaximumWidth(kWidth);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#NotificationsPanel{background:%1;border-left:1px solid %2;}"_s.arg(
        E::css(AppPalette::kWhite, 0.95), E::css(AppPalette::kSlate200)));
    auto* sombra = new QGraphicsDropShadowEffect(this);
    sombra->setBlurRadius(18);
    sombra->setOffset(-4, 0);
    sombra->setColor(QColor::fromRgba(AppPalette::kSlate400));
    setGraphicsEffect(sombra);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    view_ = new NotificationsInboxView(container, NotificationsInboxView::Forma::panel, std::move(onCerrar), this);
    col->addWidget(view_);
}
