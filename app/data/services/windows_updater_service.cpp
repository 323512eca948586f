/*
 * Takes a release package from its download to the hand-off to an external updater program. The
 * caller runs the steps in order: downloadReleaseZip yields the file, verifySha256 compares its
 * digest, extractToStaging unpacks it, and executeHandoffAndRestart starts the updater and ends
 * the process. The steps do not call one another; they meet through the file path the caller
 * passes on and through fixed names under options_.workFolder. Failures that stop a step are
 * thrown as UpdateError, while a cancelled download returns no value. checkPreviousUpdateResult
 * stands apart and reads what an earlier updater run left in the same folder.
 */
#include "data/services/windows_updater_service.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <zip.h>

#include <coroutine>
#include <cstdlib>
#include <utility>
#include <memory>

namespace {

// Wakes a waiting download on new data or on its end: one resume per wait,
// however many signals arrive, and none after the download is gone.
class ReplyWaker : public QObject {
    Q_OBJECT
public:
    // metaDataChanged wakes the download as soon as the headers are in, so the status can be
    // judged before any body data arrives.
    explicit ReplyWaker(QNetworkReply* reply) {
        connect(reply, &QNetworkReply::readyRead, this, &ReplyWaker::wake);
        connect(reply, &QNetworkReply::finished, this, &ReplyWaker::wake);
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyWaker::wake);
    }
    struct Wait {
        ReplyWaker* waker;
        bool await_ready() const noexcept { return false; }
        // There is room for one handle, so only one coroutine may wait on a waker at a time.
        void await_suspend(std::coroutine_handle<> h) noexcept { waker->waiting_ = h; }
        void await_resume() const noexcept {}
    };
    Wait next() { return Wait{this}; }

private:
    void wake() {
        // A signal that finds nobody waiting is dropped, so the waiting side must look at the
        // reply's state again before each wait.
        if (!waiting_) return;
        // Clearing the handle first means that readyRead and finished arriving together queue one
        // resume, not two; resuming the same suspension twice would be undefined behaviour.
        const std::coroutine_handle<> h = std::exchange(waiting_, nullptr);
        // The queued call resumes the coroutine from the event loop, outside the reply's own
        // signal emission, so the coroutine is free to destroy the reply. With this object as
        // context, the call is discarded if the waker dies first.
        QMetaObject::invokeMethod(this, [h] { h.resume(); }, Qt::QueuedConnection);
    }
    std::coroutine_handle<> waiting_;
};

// Suspends the coroutine while the event loop keeps running; the timer lives in the coroutine
// frame and so lasts through the wait.
QCoro::Task<> sleepMs(int ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await qCoro(&timer, &QTimer::timeout);
}

}  // namespace

#include "windows_updater_service.moc"

// Replaces each unset option with its default, so the other methods use options_ without testing
// for empty values. The log callback is the exception: log() tests it on each call.
WindowsUpdaterService::WindowsUpdaterService(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    if (options_.workFolder.isEmpty()) options_.workFolder = QDir::tempPath() + QStringLiteral("/cobalu_pos_update");
    if (options_.executablePath.isEmpty()) options_.executablePath = QCoreApplication::applicationFilePath();
    if (options_.processId == 0) options_.processId = QCoreApplication::applicationPid();
    if (!options_.startDetached)
        options_.startDetached = [](const QString& program, const QStringList& args) {
            QProcess process;
            process.setProgram(program);
            process.setArguments(args);
            process.setStandardInputFile(QProcess::nullDevice());
            process.setStandardOutputFile(QProcess::nullDevice());
            process.setStandardErrorFile(QProcess::nullDevice());
            return process.startDetached();
        };
    if (!options_.exitProcess) options_.exitProcess = [](int code) { std::exit(code); };
}

// network_ is created without a parent and so is freed here; it is still null when no download got
// that far.
WindowsUpdaterService::~WindowsUpdaterService() { delete network_; }

void WindowsUpdaterService::log(const QString& line) const {
    if (options_.log) options_.log(line);
    else qDebug().noquote() << line;
}

QString WindowsUpdaterService::updaterFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("updater.exe");
#else
    return QStringLiteral("updater");
#endif
}

QString WindowsUpdaterService::updaterRunFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("updater_run.exe");
#else
    return QStringLiteral("updater_run");
#endif
}

QString WindowsUpdaterService::stagingFolder() const { return options_.workFolder + QStringLiteral("/staging"); }

// Replaces each character outside the permitted set with an underscore: "1.2.0/beta 3" becomes
// "1.2.0_beta_3", while "" and ".." become "desconocida". Versions that differ only in replaced
// characters share one file name.
QString WindowsUpdaterService::safeVersionForFileName(const QString& version) {
    QString out;
    for (const QChar c : version) {
        const bool ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        c == u'.' || c == u'_' || c == u'+' || c == u'-';
        out += ok ? c : QChar(u'_');
    }
    // A name of dots alone would point at a folder.
    if (out.isEmpty() || out.count(u'.') == out.size()) out = QStringLiteral("desconocida");
    return out;
}

QString WindowsUpdaterService::zipPath(const QString& version) const {
    return options_.workFolder + QStringLiteral("/release_") + safeVersionForFileName(version) + QStringLiteral(".zip");
}

bool WindowsUpdaterService::isAllowedDownloadUrl(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty()) return false;
    if (u.scheme() == u"https") return true;
    if (u.scheme() != u"http") return false;
    if (u.host() == u"localhost") return true;
    // A host that is not a literal IP address gives a null QHostAddress, so plain http to any name
    // other than localhost is refused.
    const QHostAddress address(u.host());
    return !address.isNull() && address.isLoopback();
}

// Walks the name part by part and tracks the depth below the unpacking folder. "a/../b" goes 1, 0,
// 1 and passes; "a/../../b" reaches -1 and is refused at once; "a/.." ends at 0, which names the
// folder itself, and is refused too.
bool WindowsUpdaterService::isSafeEntryName(const QString& raw) {
    QString name = raw;
    // Backslashes count as separators, so a climb written as "..\x" is seen on every platform.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) return false;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch()) return false;
    if (name.contains(QChar(0))) return false;
    int depth = 0;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == u".") continue;
        if (part == u"..") {
            if (--depth < 0) return false;
            continue;
        }
        if (part.contains(QLatin1Char(':'))) return false;  // alternate streams and drive-relative names
        ++depth;
    }
    return depth > 0;
}

// A file that cannot be read or parsed is logged and reported as no result, and it stays in place
// until executeHandoffAndRestart removes it. A valid object is returned once, since its file is
// deleted.
std::optional<QJsonObject> WindowsUpdaterService::checkPreviousUpdateResult() {
    const QString path = options_.workFolder + QStringLiteral("/update_result.json");
    QFile file(path);
    if (!file.exists()) return std::nullopt;
    try {
        if (!file.open(QIODevice::ReadOnly)) throw UpdateError(file.errorString().toStdString());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError) throw UpdateError(error.errorString().toStdString());
        if (!doc.isObject()) throw UpdateError("el contenido no es un objeto JSON");
        // Windows does not delete a file that is still open, so it is closed first.
        file.close();
        QFile::remove(path);
        return doc.object();
    } catch (const std::exception& e) {
        log(QStringLiteral("Aviso al leer update_result.json: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> WindowsUpdaterService::downloadReleaseZip(QString url, Progress progress,
                                                                              QString version) {
    // Clears the mark of an earlier cancel; a cancelDownload made before this call therefore has
    // no effect on it.
    isCancelled_ = false;
    if (!isAllowedDownloadUrl(url))
        throw UpdateError("La dirección de descarga de la actualización no es segura (se requiere https): " +
                          url.toStdString());
    if (!network_) network_ = new QNetworkAccessManager();
    QDir().mkpath(options_.workFolder);
    const QString path = zipPath(version);
    if (QFile::exists(path)) QFile::remove(path);

    QNetworkRequest request{QUrl(url)};
    // The coroutine owns the reply, and activeReply_ only lets cancelDownload reach it. The waker
    // is declared later and so is destroyed first.
    std::unique_ptr<QNetworkReply> reply(network_->get(request));
    activeReply_ = reply.get();
    ReplyWaker waker(reply.get());
    QFile out(path);
    qint64 received = 0;
    auto forget = [this] { activeReply_.clear(); };
    auto cancelled = [&]() -> std::optional<QString> {
        out.close();
        QFile::remove(path);
        forget();
        return std::nullopt;
    };
    try {
        bool statusChecked = false;
        // Each round ends the download, handles one chunk of at most 64 KiB, or waits. The
        // continue after a chunk drains the buffered data before isFinished() is asked, so bytes
        // that arrive together with the end are not lost.
        while (true) {
            if (isCancelled_) co_return cancelled();
            // The attribute is unset until the headers arrive and then reads as 0. The file is
            // opened only after a 2xx status, so the body of an error page never reaches it.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (!statusChecked && status != 0) {
                if (status < 200 || status > 299)
                    throw UpdateError("Error al descargar archivo: código HTTP " + std::to_string(status));
                statusChecked = true;
                if (!out.open(QIODevice::WriteOnly))
                    throw UpdateError("No se pudo escribir el paquete: " + out.errorString().toStdString());
            }
            if (statusChecked && reply->bytesAvailable() > 0) {
                const QByteArray chunk = reply->read(64 * 1024);
                if (out.write(chunk) != chunk.size())
                    throw UpdateError("No se pudo escribir el paquete: " + out.errorString().toStdString());
                received += chunk.size();
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                // A total of 0 tells the callback that the server gave no length.
                if (progress) progress(received, length.isValid() ? length.toLongLong() : 0);
                continue;
            }
            if (reply->isFinished()) break;
            co_await waker.next();
        }
        // The cancel is tested before the reply's error, because an aborted reply reports an error
        // as well.
        if (isCancelled_) co_return cancelled();
        if (reply->error() != QNetworkReply::NoError) throw UpdateError(reply->errorString().toStdString());
        if (!statusChecked) throw UpdateError("Error al descargar archivo: sin respuesta del servidor");
        out.flush();
        out.close();
        forget();
        co_return path;
    } catch (const std::exception& e) {
        // An error raised after a cancel counts as the cancel: the caller gets no value instead of
        // an exception.
        if (isCancelled_) co_return cancelled();
        log(QStringLiteral("Error en downloadReleaseZip: ") + QString::fromUtf8(e.what()));
        out.close();
        forget();
        throw;
    }
}

// abort() makes the reply emit finished, which wakes the waiting loop. The flag is set first, so
// the loop finds it on resuming and removes the partial file.
void WindowsUpdaterService::cancelDownload() {
    isCancelled_ = true;
    if (activeReply_) activeReply_->abort();
    activeReply_.clear();
}

QCoro::Task<> WindowsUpdaterService::verifySha256(std::optional<QString> expected, QString file) {
    // toHex() yields lower-case digits, so the expected text is trimmed and lowered to match; a
    // digest published in capitals is accepted.
    const QString want = expected.value_or(QString()).trimmed().toLower();
    if (want.isEmpty())
        throw UpdateError("La actualización no trae su huella SHA-256 publicada; no se instala un paquete sin verificar.");
    QFile f(file);
    if (!f.exists()) throw UpdateError("El archivo ZIP no existe para verificación: " + file.toStdString());
    if (!f.open(QIODevice::ReadOnly)) throw UpdateError("El archivo ZIP no se pudo leer: " + file.toStdString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    const QString got = QString::fromLatin1(hash.result().toHex());
    if (got != want)
        throw UpdateError(("La verificación de integridad SHA-256 falló. Esperado: " + want + ", Obtenido: " + got +
                           ". El archivo descargado podría estar corrupto o incompleto.")
                              .toStdString());
    log(QStringLiteral("Verificación SHA-256 exitosa: ") + got);
    co_return;
}

QCoro::Task<QString> WindowsUpdaterService::extractToStaging(QString file) {
    const QString staging = stagingFolder();
    // Files left by an earlier unpacking would otherwise mix with this release.
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging)) throw UpdateError("No se pudo crear la carpeta de staging: " + staging.toStdString());
    log(QStringLiteral("Extrayendo archivo ZIP a staging: ") + staging);

    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!archive) throw UpdateError("El paquete de actualización no es un archivo ZIP válido.");
    // zip_discard closes the archive without writing to it, also when an exception leaves the
    // method.
    std::unique_ptr<zip_t, decltype(&zip_discard)> guard(archive, &zip_discard);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // Every name is checked before anything is written.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // An unreadable name becomes an empty string, which isSafeEntryName refuses; the second
        // loop can therefore use the name pointer without a null test.
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!isSafeEntryName(name))
            throw UpdateError("El paquete de actualización contiene una ruta no permitida: " + name.toStdString());
    }
    // canonicalPath() resolves symbolic links and is empty for a missing folder, so it comes after
    // mkpath.
    const QString root = QDir(staging).canonicalPath();
    for (zip_int64_t i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + name);
        // Checks the resolved path as well as the name. The slash matters: with root "/t/staging",
        // a bare prefix test would let "/t/staging2/x" through.
        if (!target.startsWith(root + QLatin1Char('/')))
            throw UpdateError("El paquete de actualización contiene una ruta no permitida: " + name.toStdString());
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(target);
            continue;
        }
        // An archive may list a file without listing its folder, so the parent is created from the
        // file's own path.
        QDir().mkpath(QFileInfo(target).absolutePath());
        zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry) throw UpdateError("No se pudo leer del paquete: " + name.toStdString());
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entryGuard(entry, &zip_fclose);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly)) throw UpdateError("No se pudo escribir: " + target.toStdString());
        char buffer[64 * 1024];
        zip_int64_t n = 0;
        while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, n) != n) throw UpdateError("No se pudo escribir: " + target.toStdString());
        }
        // zip_fread returns 0 at the end of the entry and a negative value on failure, so the two
        // are told apart only after the loop.
        if (n < 0) throw UpdateError("El paquete de actualización está dañado: " + name.toStdString());
        // Keep the executable bit of programs packed on this platform.
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // Archives made on Unix keep the file mode in the upper 16 bits, where 0100 is the owner's
        // execute bit: mode 0755 has it, 0644 does not.
        if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0100))
            out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    // Counts top-level items only, hidden ones included.
    const int entries = int(QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size());
    if (entries == 0) throw UpdateError("La extracción de staging resultó en una carpeta vacía.");
    log(QStringLiteral("Extracción en staging completada con %1 elementos raíz.").arg(entries));
    co_return staging;
}

QCoro::Task<> WindowsUpdaterService::executeHandoffAndRestart(QString version) {
    const QFileInfo exe(options_.executablePath);
    const QString installFolder = exe.absolutePath();
    const QString staging = stagingFolder();
    if (!QFileInfo(staging).isDir())
        throw UpdateError("No se encontró la carpeta de staging para aplicar la actualización.");
    // The installed updater is preferred over one that came in the package.
    QString updater = installFolder + QLatin1Char('/') + updaterFileName();
    if (!QFileInfo::exists(updater)) updater = staging + QLatin1Char('/') + updaterFileName();
    if (!QFileInfo::exists(updater))
        throw UpdateError("No se encontró el ejecutable updater.exe ni en la instalación ni en el paquete de actualización.");
    // The updater runs as a copy in the work folder, so the installed updater file is not in use
    // while the installation is being replaced.
    const QString run = options_.workFolder + QLatin1Char('/') + updaterRunFileName();
    // QFile::copy does not overwrite, so a copy left from an earlier update would make the next
    // line fail.
    QFile::remove(run);
    if (!QFile::copy(updater, run)) throw UpdateError("No se pudo preparar el actualizador: " + run.toStdString());
    QFile(run).setPermissions(QFile(updater).permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    const QString flag = options_.workFolder + QStringLiteral("/updater_ready.flag");
    // A flag left from an earlier run would pass for this updater's handshake and end the process
    // too early. The old result goes too, so that it cannot be taken for this run's.
    QFile::remove(flag);
    QFile::remove(options_.workFolder + QStringLiteral("/update_result.json"));
    // The program path is split in two: for "/opt/pos/app", --target is "/opt/pos" and --exe is
    // "app".
    const QStringList args{QStringLiteral("--pid"),     QString::number(options_.processId),
                           QStringLiteral("--source"),  staging,
                           QStringLiteral("--target"),  installFolder,
                           QStringLiteral("--exe"),     exe.fileName(),
                           QStringLiteral("--version"), version,
                           QStringLiteral("--workdir"), options_.workFolder};
    log(QStringLiteral("Lanzando updater nativo: ") + run + QStringLiteral(" con args: ") + args.join(QLatin1Char(' ')));
    if (!options_.startDetached(run, args)) throw UpdateError("No se pudo iniciar el actualizador nativo.");
    QPointer<WindowsUpdaterService> self(this);
    QElapsedTimer watch;
    watch.start();
    // The flag is looked for before the first sleep and then once per pollMs; the defaults of 5000
    // and 200 ms give about 25 looks. If none finds it, the method throws and this program keeps
    // running.
    while (watch.elapsed() < options_.handshakeTimeoutMs) {
        if (QFileInfo::exists(flag)) {
            log(QStringLiteral("Handshake exitoso con updater.exe. Cerrando proceso del POS de forma segura."));
            // The default exitProcess does not return; the co_return serves a supplied callback
            // that does.
            options_.exitProcess(0);
            co_return;
        }
        // The event loop runs during the sleep and may destroy this object, so self is tested
        // before the loop condition reads options_ again.
        co_await sleepMs(options_.pollMs);
        if (!self) co_return;
    }
    throw UpdateError(
        "El actualizador nativo no confirmó su inicialización dentro del tiempo límite (5 s). La aplicación Cobalu POS NO "
        "se cerrará para prevenir interrupciones operativas.");
}
