/*
 * Runs the self-update as a state machine whose whole state is one AutoUpdaterState value, copied,
 * changed and published through setState. checkForUpdates first settles the outcome of the
 * previous attempt and the stored failure count, then asks the use case for a newer release and
 * leaves it in latestVersion. startDownloadAndInstall needs that release and walks through
 * download, hash check, unpacking and hand-off, with busy_ keeping a second run out. Both are
 * coroutines that may resume after the provider is gone, so they test a QPointer after an await
 * before touching members again.
 */
#include "presentation/providers/updater/auto_updater_provider.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include "core/storage/device_preferences.h"
#include "data/services/windows_updater_service.h"
#include "domain/errors/error_text.h"
#include "domain/usecases/check_app_update_use_case.h"

// The enum value is the index into names, so the two lists must keep the same order and length;
// updateAvailable is 3 and gives "UpdaterStatus.updateAvailable".
QString toString(UpdaterStatus status) {
    static const char* names[] = {"initial", "checking", "upToDate", "updateAvailable", "downloading", "installing", "error"};
    return QStringLiteral("UpdaterStatus.") + QString::fromLatin1(names[int(status)]);
}

// An error blocks only once a release is known: a first check that fails lets the user go on
// working, while a failed download or install keeps the update screen up.
bool AutoUpdaterState::shouldBlockUi() const {
    switch (status) {
    case UpdaterStatus::updateAvailable:
    case UpdaterStatus::downloading:
    case UpdaterStatus::installing: return true;
    case UpdaterStatus::error: return latestVersion.has_value();
    default: return false;
    }
}

// Divides by 1048576 and keeps one decimal: 1572864 bytes of 12582912 read "1.5 / 12.0 MB". With a
// total of 0 the size is unknown and only the received part is shown.
QString AutoUpdaterState::downloadedMbText() const {
    const QString got = QString::number(double(downloadedBytes) / 1048576.0, 'f', 1);
    if (totalBytes > 0)
        return got + QStringLiteral(" / ") + QString::number(double(totalBytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
    return got + QStringLiteral(" MB");
}

// The three services are held by reference and must outlive the provider.
AutoUpdaterProvider::AutoUpdaterProvider(CheckAppUpdateUseCase& check, WindowsUpdaterService& updater,
                                         DevicePreferences& prefs, QObject* parent)
    : QObject(parent), check_(check), updater_(updater), prefs_(prefs) {}

// Replaces the state before emitting, so a slot that reads state() sees the new values.
void AutoUpdaterProvider::setState(AutoUpdaterState next) {
    state_ = std::move(next);
    emit changed();
}

// Swallows a failed write with a warning, so trouble with the preferences does not turn an update
// check into an error.
QCoro::Task<> AutoUpdaterProvider::storeFailures(int count) {
    try {
        co_await prefs_.setInt(QString::fromLatin1(kFailuresKey), count);
    } catch (const std::exception& e) {
        qWarning("[AutoUpdaterProvider] contador de fallos: %s", e.what());
    }
}

QCoro::Task<> AutoUpdaterProvider::checkForUpdates() {
    QPointer<AutoUpdaterProvider> self(this);
    AutoUpdaterState s = state_;
    s.status = UpdaterStatus::checking;
    s.errorMessage.reset();
    setState(s);
    try {
        // A counter that was never stored counts as 0.
        int failures = prefs_.getInt(QString::fromLatin1(kFailuresKey)).value_or(0);
        // With no previous result to report, the count stays as it was read.
        if (const auto result = updater_.checkPreviousUpdateResult()) {
            const QString status = result->value(QStringLiteral("status")).toString();
            const QString version = result->value(QStringLiteral("version")).toString();
            const QString error = result->value(QStringLiteral("error")).toString();
            if (status == u"success") {
                failures = 0;
                co_await storeFailures(0);
                s.previousUpdateMessage = QStringLiteral("Cobalu POS se actualizó exitosamente a la versión ") + version +
                                          QStringLiteral(".");
            } else if (status == u"rolled_back" || status == u"failed") {
                // One more failure on top of the stored count: a stored 1 becomes 2, which is
                // enough for canPostpone below.
                ++failures;
                co_await storeFailures(failures);
                s.previousUpdateMessage = QStringLiteral("La actualización a la versión ") + version +
                                          QStringLiteral(" no pudo completarse") +
                                          (error.isEmpty() ? QString() : QStringLiteral(": ") + error) +
                                          QStringLiteral(". Se restauró la versión anterior sin pérdida de datos.");
            }
            if (!self) co_return;
        }
        // From the second failed attempt on, even a mandatory update may be put off, so a machine
        // that cannot install it is not locked out.
        if (failures >= 2) s.canPostpone = true;
        const UpdateCheckResult result = co_await check_.call(QString::fromLatin1(kPlataforma));
        if (!self) co_return;
        s.currentVersion = result.currentVersion;
        // A release flagged as available but without version data is treated as up to date, since
        // there would be nothing to download.
        if (!result.isUpdateAvailable || !result.latestVersion) {
            s.status = UpdaterStatus::upToDate;
            s.statusMessage = QStringLiteral("El sistema está actualizado.");
            // Being current ends the run of failures, whatever the previous attempt reported.
            co_await storeFailures(0);
            if (!self) co_return;
        } else {
            s.latestVersion = result.latestVersion;
            s.isMandatory = result.isMandatory;
            s.status = UpdaterStatus::updateAvailable;
            s.statusMessage = QStringLiteral("Nueva versión ") + result.latestVersion->version + QStringLiteral(" disponible.");
        }
    } catch (const std::exception& e) {
        // s lives in the coroutine frame, but setState needs the provider to be alive.
        if (!self) co_return;
        s.status = UpdaterStatus::error;
        s.errorMessage = QStringLiteral("Error al comprobar actualizaciones: ") + errorText(e);
    }
    setState(s);
}

QCoro::Task<> AutoUpdaterProvider::startDownloadAndInstall() {
    // busy_ is set before the first await, so a second call made during the run returns at once.
    if (!state_.latestVersion || busy_) co_return;
    busy_ = true;
    QPointer<AutoUpdaterProvider> self(this);
    // A private copy keeps address, hash and version consistent for the whole run, even if state_
    // is replaced meanwhile.
    const AppVersionInfo release = *state_.latestVersion;
    AutoUpdaterState s = state_;
    s.status = UpdaterStatus::downloading;
    s.progress = 0;
    s.downloadedBytes = 0;
    // The size announced by the release serves until the download reports a total of its own.
    s.totalBytes = release.tamanoBytes.value_or(0);
    s.statusMessage = QStringLiteral("Descargando paquete de actualización...");
    s.errorMessage.reset();
    setState(s);
    try {
        auto onProgress = [self](qint64 received, qint64 total) {
            if (!self) return;
            // Starts from the current state on each call, so the other fields keep their latest
            // values.
            AutoUpdaterState p = self->state_;
            p.downloadedBytes = received;
            // Without a positive total the previous total and progress stay, which also avoids
            // dividing by zero. 3 MB of 12 MB gives 0.25.
            if (total > 0) {
                p.totalBytes = total;
                p.progress = qBound(0.0, double(received) / double(total), 1.0);
            }
            self->setState(p);
        };
        const std::optional<QString> file = co_await updater_.downloadReleaseZip(release.downloadUrl, onProgress, release.version);
        if (!self) co_return;
        // No file means the download was cancelled; the release is offered again and busy_ is
        // freed for another try.
        if (!file) {
            AutoUpdaterState c = state_;
            c.status = UpdaterStatus::updateAvailable;
            c.statusMessage = QStringLiteral("Descarga cancelada");
            setState(c);
            busy_ = false;
            co_return;
        }
        AutoUpdaterState i = state_;
        i.status = UpdaterStatus::installing;
        i.progress = 1;
        i.statusMessage = QStringLiteral("Verificando firma de integridad (SHA-256)...");
        setState(i);
        // The hash is checked before unpacking; an exception here goes to the handler and skips
        // both extraction and hand-off.
        co_await updater_.verifySha256(release.hashSha256, *file);
        if (!self) co_return;
        i.statusMessage = QStringLiteral("Desempaquetando archivos en área de preparación...");
        setState(i);
        co_await updater_.extractToStaging(*file);
        if (!self) co_return;
        i.statusMessage = QStringLiteral("Iniciando actualizador nativo...");
        setState(i);
        co_await updater_.executeHandoffAndRestart(release.version);
        if (!self) co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        // latestVersion survives in the copy, so the screen stays blocked and the user can start
        // again.
        AutoUpdaterState f = state_;
        f.status = UpdaterStatus::error;
        f.errorMessage = QStringLiteral("Error durante la actualización: ") + errorText(e);
        setState(f);
    }
    busy_ = false;
}

// Shows the cancellation at once. busy_ is left to startDownloadAndInstall, which clears it when
// the pending download returns.
void AutoUpdaterProvider::cancelDownload() {
    updater_.cancelDownload();
    AutoUpdaterState s = state_;
    s.status = UpdaterStatus::updateAvailable;
    s.progress = 0;
    s.statusMessage = QStringLiteral("Descarga cancelada");
    setState(s);
}

void AutoUpdaterProvider::dismissOptional() {
    // A mandatory update can be dismissed only after canPostpone has been granted.
    if (state_.isMandatory && !state_.canPostpone) return;
    AutoUpdaterState s = state_;
    // upToDate is used here to lift the block; latestVersion is kept, so the install can still be
    // started later.
    s.status = UpdaterStatus::upToDate;
    setState(s);
}
