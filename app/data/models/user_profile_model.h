#pragma once
// The signed-in user's `profiles` row read with "negocios" (its `bloqueado`) and
// "empleados_negocio" (the person's employee rows).

#include <QtCore/QJsonObject>

#include "domain/entities/user_profile.h"

class UserProfileModel {
public:
    static UserProfile fromJson(const QJsonObject& row);
};
