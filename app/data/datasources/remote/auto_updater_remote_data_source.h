#pragma once
// The newest active release of a platform from `versiones_app`.

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/app_version_info.h"

namespace backendkit {
class BackendClient;
}

class AutoUpdaterRemoteDataSource {
public:
    static constexpr const char* kPlataforma = "windows_pos";

    explicit AutoUpdaterRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}
    virtual ~AutoUpdaterRemoteDataSource() = default;

    // None when there is no release or anything fails (the check then reports
    // the program as up to date).
    virtual QCoro::Task<std::optional<AppVersionInfo>> getLatestVersion(QString plataforma = QString::fromLatin1(kPlataforma));

private:
    backendkit::BackendClient& client_;
};
