#pragma once
// The point of sale's navigation entries for who is acting on the device,
// shared by the phone drawer and the wide layout's rail.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/enums/user_role.h"

enum class PosNavBadge { none, pedidos };
QString toString(PosNavBadge badge);  // "PosNavBadge.pedidos"

struct PosNavItem {
    QString key;
    QString label;
    QString icon;  // a glyph of the icon font
    bool adminOnly = false;
    PosNavBadge badge = PosNavBadge::none;
    bool operator==(const PosNavItem&) const = default;
};

QList<PosNavItem> buildPosNavItems(bool isAdmin, std::optional<UserRole> role, bool serviciosAgenda);

// The badge rule of drawer tiles and header icons: nothing below 1, the
// number up to 99, "99+" above.
QString badgeText(int count);
