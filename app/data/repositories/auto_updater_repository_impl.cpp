/*
 * Tells which version and build are installed and which release is the latest. Both getters for
 * the installed program go through packageInfo, which keeps the source's outcome, and replace an
 * unusable part with a fallback constant. The latest release is asked of the remote data source at
 * each call.
 */
#include "data/repositories/auto_updater_repository_impl.h"

#include <QtCore/QCoreApplication>

#include "data/datasources/remote/auto_updater_remote_data_source.h"
#include "domain/entities/app_version_info.h"

AutoUpdaterRepositoryImpl::AutoUpdaterRepositoryImpl(AutoUpdaterRemoteDataSource& remote, PackageInfoSource source)
    : remote_(remote), source_(std::move(source)) {
    // The default reads the application version when it is first needed, so QCoreApplication must
    // have it set by then.
    if (!source_) {
        source_ = []() -> QCoro::Task<PackageInfo> {
            co_return fromVersionResource(QCoreApplication::applicationVersion());
        };
    }
}

AutoUpdaterRepositoryImpl::PackageInfo AutoUpdaterRepositoryImpl::fromVersionResource(const QString& text) {
    const int plus = text.indexOf(QLatin1Char('+'));
    if (plus < 0) return {text.trimmed(), QString()};
    return {text.left(plus).trimmed(), text.mid(plus + 1).trimmed()};
}

QCoro::Task<std::optional<AutoUpdaterRepositoryImpl::PackageInfo>> AutoUpdaterRepositoryImpl::packageInfo() {
    if (!cached_) {
        try {
            cached_ = std::optional<PackageInfo>(co_await source_());
        } catch (...) {
            // Records a failure as an answer, so the source is not asked again; a plain
            // std::nullopt would mean not asked yet.
            cached_ = std::optional<PackageInfo>();
        }
    }
    co_return *cached_;
}

QCoro::Task<QString> AutoUpdaterRepositoryImpl::getCurrentAppVersion() {
    const auto info = co_await packageInfo();
    if (!info || info->version.isEmpty()) co_return QString::fromLatin1(kFallbackVersion);
    co_return info->version;
}

QCoro::Task<int> AutoUpdaterRepositoryImpl::getCurrentBuildNumber() {
    const auto info = co_await packageInfo();
    if (!info) co_return kFallbackBuild;
    bool ok = false;
    // "128" gives 128; "", "12b" and "0" give the fallback.
    const int n = info->buildNumber.toInt(&ok, 10);
    co_return ok && n > 0 ? n : kFallbackBuild;
}

QCoro::Task<std::optional<AppVersionInfo>> AutoUpdaterRepositoryImpl::getLatestVersion(QString plataforma) {
    co_return co_await remote_.getLatestVersion(plataforma);
}
