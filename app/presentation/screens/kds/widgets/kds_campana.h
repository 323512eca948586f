#pragma once
// The inbox bell of a kitchen display header, with the count on its badge.

#include "presentation/widgets/icon_btn.h"

class NotificationBadge;
class NotificationsProvider;

class KdsCampana : public IconBtn {
    Q_OBJECT
public:
    KdsCampana(int lado, QWidget* parent);

    NotificationBadge* badge() const { return badge_; }
    // The count on the badge (none below 1).
    void setConteo(int n);
    // From now on the count follows the inbox holder.
    void seguir(NotificationsProvider& inbox);

private:
    NotificationBadge* badge_;
};
