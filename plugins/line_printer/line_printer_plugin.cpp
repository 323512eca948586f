// Channels "cobalu/line_printer" (sending raw printer bytes) and
// "cobalu/line_printer/discovery" (scans).
//
// Methods:
//   sendNetwork {host, port, bytes}: TCP, connect within 5 s, write, flush, close.
//   connect {kind: "usb"|"bluetooth", target, folder} → handle (int) or false.
//   send {handle, bytes} → bool; disconnect {handle}.
//   listUsb {folder} → names of the printer devices in the folder.
//   bluetoothAvailable → bool.
// USB printers are the character devices of the kernel's printer driver inside
// the device folder: only existing non-regular files inside it are opened,
// write-only and never created. No Bluetooth adapter is served here.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

#include <QCoro/QCoroAbstractSocket>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "plugins/plugin_registrations.h"

namespace {

constexpr int kConnectTimeoutMs = 5000;
// Limits each single wait for progress, not the whole job: a long print may take longer as long as
// data keeps moving.
constexpr int kWriteTimeoutMs = 10000;

// The device path for `target` when it is a printer device inside `folder`.
std::optional<QString> devicePath(const QString& folder, const QString& target) {
    // The target must be a bare name, so anything that could walk out of the folder is refused
    // before the disk is touched.
    if (folder.isEmpty() || target.isEmpty() || target.contains(QLatin1Char('/')) || target == QLatin1String(".") ||
        target == QLatin1String(".."))
        return std::nullopt;
    // Both paths are made canonical, so the comparison below also holds when the folder itself is
    // a link. canonicalFilePath() is empty for a path that does not exist.
    const QString carpeta = QFileInfo(folder).canonicalFilePath();
    if (carpeta.isEmpty()) return std::nullopt;
    // A link to another device in the same folder is accepted, and the path returned is that of
    // its destination. Entries of subfolders are refused, as their parent differs.
    const QString ruta = QFileInfo(QDir(carpeta).filePath(target)).canonicalFilePath();
    // A link leading out of the folder is refused like a missing device.
    if (ruta.isEmpty() || QFileInfo(ruta).absolutePath() != carpeta) return std::nullopt;
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return std::nullopt;
    // Named pipes are accepted besides character devices; regular files, directories, block
    // devices and sockets are not.
    if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) return std::nullopt;
    return ruta;
}

QStringList usbDevices(const QString& folder) {
    QStringList out;
    // QDir::System is needed because Qt leaves device files and pipes out of a listing without it.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& n : names)
        if (devicePath(folder, n)) out.append(n);
    return out;
}

// Handles come from a rising counter and are not reused after a disconnect, so an old handle
// cannot reach a device opened later.
struct Connections {
    QHash<int, int> fds;  // handle → file descriptor
    int next = 1;
};

// The arguments are taken by value because the coroutine goes on after its caller has returned. It
// answers result exactly once on every path.
QCoro::Task<> sendNetwork(QString host, int port, QByteArray bytes, MethodResult result) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, static_cast<quint16>(port));
    const bool conectado = co_await qCoro(*socket).waitForConnected(kConnectTimeoutMs);
    if (!conectado) {
        // A socket that is still trying counts as timed out. One that has already given up, as
        // when the port refuses, reports its own error text.
        const QString motivo = socket->error() == QAbstractSocket::SocketTimeoutError || socket->state() != QAbstractSocket::UnconnectedState
            ? QStringLiteral("Tiempo de espera agotado al conectar con %1:%2").arg(host).arg(port)
            : socket->errorString();
        socket->abort();
        result.error(QStringLiteral("socket"), motivo);
        co_return;
    }
    // write() only fills the socket's buffer, so the loop below waits until bytesToWrite() reaches
    // 0 before the job counts as sent.
    bool fallo = socket->write(bytes) != bytes.size();
    while (!fallo && socket->bytesToWrite() > 0) {
        if (!co_await qCoro(*socket).waitForBytesWritten(kWriteTimeoutMs)) fallo = true;
    }
    // A printer that closes the connection itself is reported as a failure even if the buffer has
    // emptied.
    if (fallo || socket->error() == QAbstractSocket::RemoteHostClosedError) {
        // Read before the closing steps, which could set a different error.
        const QString motivo = socket->errorString();
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState) co_await qCoro(*socket).waitForDisconnected(kConnectTimeoutMs);
        result.error(QStringLiteral("socket"), motivo);
        co_return;
    }
    socket->disconnectFromHost();
    // If the socket closed at once there is nothing left to wait for. The outcome of the wait is
    // not checked and does not change the answer.
    if (socket->state() != QAbstractSocket::UnconnectedState) co_await qCoro(*socket).waitForDisconnected(kConnectTimeoutMs);
    result.success(true);
}

// Writes everything to a non-blocking descriptor, waiting while the device is full.
QCoro::Task<bool> writeAll(int fd, QByteArray bytes) {
    qsizetype hecho = 0;
    while (hecho < bytes.size()) {
        // The device may take just part of the data: if 4096 of 10000 bytes are accepted, the next
        // write starts at 4096 with 5904 left.
        const ssize_t n = ::write(fd, bytes.constData() + hecho, static_cast<size_t>(bytes.size() - hecho));
        if (n > 0) {
            hecho += n;
            continue;
        }
        // A signal interrupted the call before anything was written, so it is repeated at once.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The device is full: suspend until the descriptor is writable again, without blocking
            // the event loop. The notifier lives for this one wait.
            QSocketNotifier notifier(static_cast<qintptr>(fd), QSocketNotifier::Write);
            const auto listo = co_await qCoro(&notifier, &QSocketNotifier::activated, std::chrono::milliseconds(kWriteTimeoutMs));
            if (!listo) co_return false;
            continue;
        }
        // Any other error ends the job, and so does a write of 0 bytes. Earlier parts may already
        // have reached the printer.
        co_return false;
    }
    co_return true;
}

QCoro::Task<> send(std::shared_ptr<Connections> conns, int handle, QByteArray bytes, MethodResult result) {
    // A handle that is unknown or already disconnected gives -1 and is answered with false, not
    // with an error.
    const int fd = conns->fds.value(handle, -1);
    if (fd < 0) {
        result.success(false);
        co_return;
    }
    const bool ok = co_await writeAll(fd, std::move(bytes));
    result.success(ok);
}

// One USB scan: the devices now, then those that appear while it runs.
class UsbScan : public QObject {
public:
    UsbScan(QString folder, std::shared_ptr<EventSink> sink) : folder_(std::move(folder)), sink_(std::move(sink)) {
        // Devices already present are sent straight from the constructor.
        emitNew();
        // A folder that does not exist is not watched, so such a scan reports nothing and stays
        // open until it is cancelled or replaced.
        if (QFileInfo(folder_).isDir()) {
            watcher_.addPath(folder_);
            connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { emitNew(); });
        }
    }

private:
    // The watcher tells only that the folder changed, so it is listed again and seen_ filters out
    // known names. A printer that is unplugged and returns under the same name is not announced
    // twice in one scan.
    void emitNew() {
        for (const QString& n : usbDevices(folder_)) {
            if (seen_.contains(n)) continue;
            seen_.insert(n);
            // The bare name serves as the address too, because connect takes it as target together
            // with the folder.
            sink_->success(QVariantMap{{QStringLiteral("name"), n}, {QStringLiteral("address"), n}});
        }
    }
    QString folder_;
    std::shared_ptr<EventSink> sink_;
    QFileSystemWatcher watcher_;
    QSet<QString> seen_;
};

}  // namespace

COBALU_PLUGIN_EXPORT void LinePrinterPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    // Shared by the handler and every running send, so the table lives as long as any of them
    // needs it.
    auto conns = std::make_shared<Connections>();
    MethodChannel channel(registrar->messenger(), QStringLiteral("cobalu/line_printer"), BinaryMessenger::Side::Platform);
    channel.setMethodCallHandler([conns](const MethodCall& call, MethodResult result) {
        const QVariantMap args = call.arguments.toMap();
        const QString method = call.method;
        if (method == QLatin1String("sendNetwork")) {
            // The returned task is not kept: the coroutine starts at once, runs on by itself and
            // answers through result.
            sendNetwork(args.value(QStringLiteral("host")).toString(), args.value(QStringLiteral("port")).toInt(),
                        args.value(QStringLiteral("bytes")).toByteArray(), result);
        } else if (method == QLatin1String("connect")) {
            if (args.value(QStringLiteral("kind")).toString() != QLatin1String("usb")) {
                result.success(false);
                return;
            }
            const auto ruta = devicePath(args.value(QStringLiteral("folder")).toString(),
                                         args.value(QStringLiteral("target")).toString());
            if (!ruta) {
                result.success(false);
                return;
            }
            // O_NONBLOCK is what lets writeAll see a full device as EAGAIN instead of hanging; it
            // also makes opening a pipe without a reader fail at once. O_CLOEXEC keeps child
            // processes from inheriting the descriptor, and without O_CREAT no file is ever made.
            const int fd = ::open(QFile::encodeName(*ruta).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                result.success(false);
                return;
            }
            const int handle = conns->next++;
            conns->fds.insert(handle, fd);
            result.success(handle);
        } else if (method == QLatin1String("send")) {
            send(conns, args.value(QStringLiteral("handle")).toInt(), args.value(QStringLiteral("bytes")).toByteArray(),
                 result);
        } else if (method == QLatin1String("disconnect")) {
            // take() removes the entry and gives 0 for an unknown handle, so a repeated disconnect
            // closes nothing and still answers true.
            const int fd = conns->fds.take(args.value(QStringLiteral("handle")).toInt());
            if (fd > 0) ::close(fd);
            result.success(true);
        } else if (method == QLatin1String("listUsb")) {
            result.success(usbDevices(args.value(QStringLiteral("folder")).toString()));
        } else if (method == QLatin1String("bluetoothAvailable")) {
            result.success(false);
        } else {
            result.notImplemented();
        }
    });

    // One slot shared by the listen and cancel callbacks, holding at most one scan at a time.
    auto scan = std::make_shared<std::unique_ptr<UsbScan>>();
    EventChannel(registrar->messenger(), QStringLiteral("cobalu/line_printer/discovery"), BinaryMessenger::Side::Platform)
        .setStreamHandler({[scan](const QVariant& arguments, std::shared_ptr<EventSink> sink) {
                               const QVariantMap args = arguments.toMap();
                               // The former scan is destroyed first, so its watcher stops
                               // reporting to the old sink before a new scan begins.
                               scan->reset();
                               if (args.value(QStringLiteral("kind")).toString() == QLatin1String("usb")) {
                                   *scan = std::make_unique<UsbScan>(args.value(QStringLiteral("folder")).toString(), sink);
                               } else {
                                   // No Bluetooth adapter on this machine: the scan ends at once.
                                   QTimer::singleShot(0, [sink] { sink->endOfStream(); });
                               }
                               return QString();
                           },
                           [scan](const QVariant&) { scan->reset(); }});
}
