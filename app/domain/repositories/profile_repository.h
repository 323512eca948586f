/*
 * Abstract, awaited lookup of a profile by uid; the answer is optional, so callers must handle its
 * absence.
 */
#pragma once
// The signed-in user's profile.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/user_profile.h"

class ProfileRepository {
public:
    virtual ~ProfileRepository() = default;

    virtual QCoro::Task<std::optional<UserProfile>> getProfile(QString uid) = 0;
};
