/*
 * A bell button whose badge mirrors the inbox count, either set by hand or kept current by
 * seguir().
 */
#include "presentation/screens/kds/widgets/kds_campana.h"

#include "core/theme/app_glyphs.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/widgets/notification_badge.h"

using namespace Qt::StringLiterals;

KdsCampana::KdsCampana(int lado, QWidget* parent) : IconBtn(AppGlyphs::bell(), u"Notificaciones"_s, lado, parent) {
    setObjectName(u"kdsNotificaciones"_s);
    badge_ = new NotificationBadge(0);
    // Clicks on the badge must reach the button beneath it.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setBadge(badge_);
}

void KdsCampana::setConteo(int n) { badge_->setCount(n); }

void KdsCampana::seguir(NotificationsProvider& inbox) {
    // Read once now, since the signal only reports later changes.
    setConteo(inbox.notificacionesCount());
    connect(&inbox, &NotificationsProvider::changed, this, [this, &inbox] { setConteo(inbox.notificacionesCount()); });
}
