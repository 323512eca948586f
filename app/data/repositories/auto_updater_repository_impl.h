/*
 * Declares the repository that reports the installed version and build, with fallbacks, and passes
 * on the latest release from the remote data source.
 */
#pragma once
// Installed version from the program's version resource ("1.1.27+128"),
// releases from the back end.

#include <QtCore/QString>

#include <functional>
#include <optional>

#include "domain/repositories/auto_updater_repository.h"

class AutoUpdaterRemoteDataSource;

class AutoUpdaterRepositoryImpl : public AutoUpdaterRepository {
public:
    struct PackageInfo {
        QString version;
        QString buildNumber;
    };
    // Asked once; throws when the platform cannot tell.
    using PackageInfoSource = std::function<QCoro::Task<PackageInfo>()>;

    // The two fallbacks apply separately: "1.1.27" without a build part reports version 1.1.27
    // with build 119.
    static constexpr const char* kFallbackVersion = "1.1.18";
    static constexpr int kFallbackBuild = 119;

    explicit AutoUpdaterRepositoryImpl(AutoUpdaterRemoteDataSource& remote, PackageInfoSource source = {});

    QCoro::Task<QString> getCurrentAppVersion() override;
    QCoro::Task<int> getCurrentBuildNumber() override;
    QCoro::Task<std::optional<AppVersionInfo>> getLatestVersion(QString plataforma) override;

    // "1.1.27+128" → {"1.1.27", "128"}.
    static PackageInfo fromVersionResource(const QString& text);

private:
    QCoro::Task<std::optional<PackageInfo>> packageInfo();
    // Held by reference, so the data source must outlive this object.
    AutoUpdaterRemoteDataSource& remote_;
    PackageInfoSource source_;
    // Outer optional empty: not asked yet. Inner one empty: asked, and the source failed.
    std::optional<std::optional<PackageInfo>> cached_;
};
