/*
 * Carries the outcome of an update check as plain data, with defaults that mean no update.
 */
#pragma once
// The answer of the update check.

#include <QtCore/QString>

#include <optional>

#include "domain/entities/app_version_info.h"

struct UpdateCheckResult {
    bool isUpdateAvailable = false;
    bool isMandatory = false;
    // Empty by default, so test it before reading a version from it.
    std::optional<AppVersionInfo> latestVersion;
    QString currentVersion;
    int currentBuildNumber = 0;
};
