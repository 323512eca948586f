/*
 * Asks for the active release with the highest build number of one platform and gives nothing when
 * that cannot be had.
 */
#include "data/datasources/remote/auto_updater_remote_data_source.h"

#include "backendkit/backend_client.h"
#include "data/models/app_version_model.h"

QCoro::Task<std::optional<AppVersionInfo>> AutoUpdaterRemoteDataSource::getLatestVersion(QString plataforma) {
    try {
        // Descending order with a limit of one: of active builds 40, 42 and 41, only 42 comes
        // back.
        const std::optional<QJsonObject> row = co_await client_.from(QStringLiteral("versiones_app"))
                                                   .select(QStringLiteral("*"))
                                                   .eq(QStringLiteral("plataforma"), plataforma)
                                                   .eq(QStringLiteral("activo"), true)
                                                   .order(QStringLiteral("build_number"), false)
                                                   .limit(1)
                                                   .maybeSingle();
        if (!row) co_return std::nullopt;
        // Converted inside the try, so a throwing conversion also gives none.
        co_return AppVersionModel::fromMap(*row);
    } catch (...) {
        co_return std::nullopt;
    }
}
