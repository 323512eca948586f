#pragma once
// The program's self-update: one check at start, the outcome of the previous
// attempt, the count of failed attempts across starts, and download,
// verification, unpacking and hand-off when the user asks for it.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/app_version_info.h"

class CheckAppUpdateUseCase;
class DevicePreferences;
class WindowsUpdaterService;

enum class UpdaterStatus { initial, checking, upToDate, updateAvailable, downloading, installing, error };
QString toString(UpdaterStatus status);  // "UpdaterStatus.upToDate"

struct AutoUpdaterState {
    UpdaterStatus status = UpdaterStatus::initial;
    std::optional<AppVersionInfo> latestVersion;
    QString currentVersion;
    bool isMandatory = false;
    bool canPostpone = false;
    double progress = 0;
    qint64 downloadedBytes = 0;
    qint64 totalBytes = 0;
    std::optional<QString> errorMessage;
    QString statusMessage;
    std::optional<QString> previousUpdateMessage;

    bool shouldBlockUi() const;
    // "3.4 MB" or "3.4 / 12.0 MB".
    QString downloadedMbText() const;
};

class AutoUpdaterProvider : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFailuresKey = "cobalu_pos_update_consecutive_failures";
    static constexpr const char* kPlataforma = "windows_pos";

    AutoUpdaterProvider(CheckAppUpdateUseCase& check, WindowsUpdaterService& updater, DevicePreferences& prefs,
                        QObject* parent = nullptr);

    const AutoUpdaterState& state() const { return state_; }
    bool shouldBlockUi() const { return state_.shouldBlockUi(); }

    // Never throw.
    QCoro::Task<> checkForUpdates();
    QCoro::Task<> startDownloadAndInstall();
    void cancelDownload();
    // Leaves the update screen when the update is optional or may be put off.
    void dismissOptional();

signals:
    void changed();

private:
    void setState(AutoUpdaterState next);
    QCoro::Task<> storeFailures(int count);

    CheckAppUpdateUseCase& check_;
    WindowsUpdaterService& updater_;
    DevicePreferences& prefs_;
    AutoUpdaterState state_;
    bool busy_ = false;
};
