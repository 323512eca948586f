#pragma once
// Installed and released versions of the program.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

struct AppVersionInfo;  // the release record of the update check

class AutoUpdaterRepository {
public:
    virtual ~AutoUpdaterRepository() = default;

    virtual QCoro::Task<QString> getCurrentAppVersion() = 0;
    virtual QCoro::Task<int> getCurrentBuildNumber() = 0;
    // The latest active release for the platform, or none.
    virtual QCoro::Task<std::optional<AppVersionInfo>> getLatestVersion(QString plataforma) = 0;
};
