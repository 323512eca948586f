#pragma once
// Carries out an update of the installed program: downloads the release
// package, checks its SHA-256, unpacks it into a staging folder, starts the
// external updater with the paths it needs, waits for its handshake and ends
// the process so the updater can replace the files. Reads at the next start
// the result the updater left.
//
// Refusals beyond the plain steps: no install without an expected digest; the
// package only over https (plain http only to this machine); archive entries
// that are absolute, carry a drive letter or leave the staging folder refuse
// the whole package; the version text is reduced to [0-9A-Za-z._+-] before it
// names a file.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;

// A failure that stops an update; its text is shown as the error.
struct UpdateError : std::runtime_error {
    using std::runtime_error::runtime_error;
    QString text() const { return QString::fromUtf8(what()); }
};

class WindowsUpdaterService : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString workFolder;      // <temp>/cobalu_pos_update when empty
        QString executablePath;  // the running program when empty
        qint64 processId = 0;    // this process when 0
        int handshakeTimeoutMs = 5000;
        int pollMs = 200;
        // Starts the updater detached; false when it could not be started.
        std::function<bool(const QString& program, const QStringList& args)> startDetached;
        // Ends the process (exit code 0 after the handshake).
        std::function<void(int code)> exitProcess;
        std::function<void(const QString&)> log;  // debug output when empty
    };

    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit WindowsUpdaterService(QObject* parent = nullptr) : WindowsUpdaterService(Options(), parent) {}
    explicit WindowsUpdaterService(Options options, QObject* parent = nullptr);
    ~WindowsUpdaterService() override;

    QString workFolder() const { return options_.workFolder; }
    QString stagingFolder() const;
    static QString updaterFileName();     // "updater.exe" on Windows, "updater" elsewhere
    static QString updaterRunFileName();  // "updater_run.exe" / "updater_run"

    // The result object left by the updater (and deletes its file), or none.
    std::optional<QJsonObject> checkPreviousUpdateResult();
    // The downloaded file, or none when cancelled. Throws UpdateError.
    QCoro::Task<std::optional<QString>> downloadReleaseZip(QString url, Progress progress, QString version);
    void cancelDownload();
    // Throws UpdateError on a missing digest, a missing file or a mismatch.
    QCoro::Task<> verifySha256(std::optional<QString> expected, QString file);
    // The staging folder; throws UpdateError.
    QCoro::Task<QString> extractToStaging(QString file);
    // Ends the process after the updater's handshake; throws UpdateError otherwise.
    QCoro::Task<> executeHandoffAndRestart(QString version);

    // The version text as it may appear in a file name.
    static QString safeVersionForFileName(const QString& version);
    // Whether an archive entry name stays inside the folder it is unpacked to.
    static bool isSafeEntryName(const QString& name);
    // https, or http to this machine.
    static bool isAllowedDownloadUrl(const QString& url);

private:
    void log(const QString& line) const;
    QString zipPath(const QString& version) const;

    Options options_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> activeReply_;
    bool isCancelled_ = false;
};
