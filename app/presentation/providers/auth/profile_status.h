/*
 * Gives each stage of a profile load a fixed text of the form ProfileStatus.name.
 */
#pragma once
// Load state of the signed-in user's profile.

#include <QtCore/QString>

enum class ProfileStatus { initial, loading, loaded, notFound, error };

inline QString profileStatusText(ProfileStatus s) {
    switch (s) {
    case ProfileStatus::initial: return QStringLiteral("ProfileStatus.initial");
    case ProfileStatus::loading: return QStringLiteral("ProfileStatus.loading");
    case ProfileStatus::loaded: return QStringLiteral("ProfileStatus.loaded");
    case ProfileStatus::notFound: return QStringLiteral("ProfileStatus.notFound");
    case ProfileStatus::error: return QStringLiteral("ProfileStatus.error");
    }
    // Only a value outside the enumerators gets here; without a default, compilers can warn of an
    // unhandled stage.
    return {};
}
