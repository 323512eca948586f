#pragma once
// The operating-system calls the host needs. On Windows they are the Win32,
// COM and registry calls; the implementation here runs on any Qt platform.

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class QWidget;

class NativePlatform {
public:
    virtual ~NativePlatform() = default;

    // Console and COM (no-ops where the platform has none).
    virtual bool attachParentConsole() = 0;
    virtual bool isDebuggerPresent() = 0;
    virtual bool allocConsole() = 0;
    virtual void coInitialize() = 0;
    virtual void coUninitialize() = 0;

    // The process's arguments, program path first, as UTF-16 texts; nullopt
    // when the command line cannot be split.
    virtual std::optional<QStringList> commandLineArguments() = 0;

    // DPI of the monitor nearest to a point (physical coordinates).
    virtual int monitorDpiNearest(const QPoint& point) = 0;

    // The per-user double-word "AppsUseLightTheme"; nullopt when it cannot be read.
    virtual std::optional<quint32> readAppsUseLightTheme() = 0;
    // Called whenever that value may have changed.
    virtual void watchThemeChanges(std::function<void()> onChange) = 0;

    // The window's immersive dark-mode attribute.
    virtual void setImmersiveDarkMode(QWidget* window, bool dark) = 0;
};

// The platform of this machine.
NativePlatform& defaultNativePlatform();
