/*
 * Compares the installed program with the latest release for a platform and fills one result.
 * Build numbers decide when both are known and differ; otherwise the version texts are compared
 * part by part.
 */
#include "domain/usecases/check_app_update_use_case.h"

#include <QtCore/QStringList>

#include "domain/repositories/auto_updater_repository.h"

QCoro::Task<UpdateCheckResult> CheckAppUpdateUseCase::call(QString plataforma) {
    UpdateCheckResult result;
    result.currentVersion = co_await repository_.getCurrentAppVersion();
    result.currentBuildNumber = co_await repository_.getCurrentBuildNumber();
    const std::optional<AppVersionInfo> latest = co_await repository_.getLatestVersion(plataforma);
    // With no release found, the result carries only the installed version and build.
    if (!latest) co_return result;
    result.isUpdateAvailable =
        isNewerVersion(result.currentBuildNumber, result.currentVersion, latest->buildNumber, latest->version);
    // A release marked mandatory counts only when it is newer than the installed one.
    result.isMandatory = result.isUpdateAvailable && latest->esObligatoria;
    result.latestVersion = latest;
    co_return result;
}

bool CheckAppUpdateUseCase::isNewerVersion(int currentBuild, const QString& currentVersion, int latestBuild,
                                           const QString& latestVersion) {
    if (currentBuild > 0 && latestBuild > 0) {
        if (latestBuild > currentBuild) return true;
        if (latestBuild < currentBuild) return false;
    }
    return compareSemver(latestVersion, currentVersion) > 0;
}

namespace {

// Always yields three numbers, so the comparison can index them freely: "1.4.2+37" gives 1, 4, 2
// and "2.1" gives 2, 1, 0. A piece that is not a whole number becomes 0.
QList<int> components(const QString& text) {
    const QString core = text.section(QLatin1Char('+'), 0, 0).trimmed();
    QList<int> out;
    for (const QString& piece : core.split(QLatin1Char('.'))) {
        bool ok = false;
        const int n = piece.toInt(&ok, 10);
        out.append(ok ? n : 0);
    }
    while (out.size() < 3) out.append(0);
    return out.mid(0, 3);
}

}  // namespace

// Parts compare as numbers, so "1.10.0" is above "1.9.5"; the first difference decides.
int CheckAppUpdateUseCase::compareSemver(const QString& a, const QString& b) {
    const QList<int> x = components(a);
    const QList<int> y = components(b);
    for (int i = 0; i < 3; ++i) {
        if (x[i] > y[i]) return 1;
        if (x[i] < y[i]) return -1;
    }
    return 0;
}
