#pragma once
// Whether the newest release is newer than the installed program, and
// whether it must be installed.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include "domain/entities/update_check_result.h"

class AutoUpdaterRepository;

class CheckAppUpdateUseCase {
public:
    explicit CheckAppUpdateUseCase(AutoUpdaterRepository& repository) : repository_(repository) {}

    QCoro::Task<UpdateCheckResult> call(QString plataforma);

    // Builds first when both are above 0; equal builds and missing ones fall to the texts.
    static bool isNewerVersion(int currentBuild, const QString& currentVersion, int latestBuild,
                               const QString& latestVersion);
    // 1, 0 or -1 over three numeric components; "+build" suffixes and extra parts ignored.
    static int compareSemver(const QString& a, const QString& b);

private:
    AutoUpdaterRepository& repository_;
};
