/*
 * Implements the platform calls with Qt, the terminal test of unistd.h and the /proc status file.
 * The theme value is read from an INI file, and the same path is used for reading and for
 * watching, so a change to the file leads to the callback, after which the value can be read
 * again. Questions that cannot be answered give false or nullopt rather than an error.
 */
#include "platform/qt_native_platform.h"

#include "engine/view_controller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <unistd.h>

QtNativePlatform::QtNativePlatform() = default;
QtNativePlatform::~QtNativePlatform() = default;

bool QtNativePlatform::attachParentConsole() {
    // Started from a terminal: standard output already reaches it.
    return isatty(STDOUT_FILENO) || isatty(STDERR_FILENO);
}

bool QtNativePlatform::isDebuggerPresent() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The prefix is 10 characters long, so mid(10) leaves the process id: "TracerPid:\t0"
        // trims to "0" and means no tracer, while "TracerPid:\t4321" gives true.
        if (line.startsWith("TracerPid:")) return line.mid(10).trimmed() != "0";
    }
    return false;
}

std::optional<QStringList> QtNativePlatform::commandLineArguments() {
    // Qt holds the arguments only once the application object exists, so this must be called after
    // its construction.
    if (!QCoreApplication::instance()) return std::nullopt;
    return QCoreApplication::arguments();
}

int QtNativePlatform::monitorDpiNearest(const QPoint& point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    // screenAt() is null for a point outside every screen; the primary screen then stands in.
    return ViewController::monitorDpi(screen ? screen : QGuiApplication::primaryScreen());
}

QString QtNativePlatform::themeSettingsPath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("cobalu/Personalize.ini"));
}

std::optional<quint32> QtNativePlatform::readAppsUseLightTheme() {
    const QString path = themeSettingsPath();
    if (!QFileInfo::exists(path)) return std::nullopt;
    QSettings settings(path, QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("AppsUseLightTheme"));
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    // The value is parsed as text and must fit 32 unsigned bits: "1" gives 1, while "-1",
    // "4294967296" and "light" give nullopt.
    const qlonglong number = value.toString().toLongLong(&ok);
    if (!ok || number < 0 || number > 0xffffffffLL) return std::nullopt;
    return quint32(number);
}

// Calling this again replaces the watcher, and the earlier callback goes with it.
void QtNativePlatform::watchThemeChanges(std::function<void()> onChange) {
    const QString path = themeSettingsPath();
    // The folder must exist before it can be watched. Watching it as well as the file reveals a
    // settings file that is created later.
    QDir().mkpath(QFileInfo(path).absolutePath());
    watcher_ = std::make_unique<QFileSystemWatcher>();
    watcher_->addPath(QFileInfo(path).absolutePath());
    if (QFileInfo::exists(path)) watcher_->addPath(path);
    auto rearm = [this, path, onChange]() {
        // The watcher drops a file that is deleted or replaced by renaming, so the path is added
        // again before the callback; otherwise later edits of the new file would go unnoticed.
        // Other changes in the folder also call onChange, so a call does not prove that the value
        // changed.
        if (QFileInfo::exists(path) && !watcher_->files().contains(path)) watcher_->addPath(path);
        onChange();
    };
    QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, rearm);
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, rearm);
}

void QtNativePlatform::setImmersiveDarkMode(QWidget* window, bool dark) {
    if (!window) return;
    // Window managers that draw the frame read the theme variant from the
    // window; the attribute is also kept on the window for whoever asks.
    window->setProperty("immersiveDarkMode", dark);
    window->setProperty("_GTK_THEME_VARIANT", dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

NativePlatform& defaultNativePlatform() {
    // Built on the first call and shared by all callers, so the theme watcher it owns lasts beyond
    // wWinMain.
    static QtNativePlatform platform;
    return platform;
}
