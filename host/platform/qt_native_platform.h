/*
 * Declares the Qt version of the platform calls. Console allocation and COM have no counterpart
 * here and are answered inline, while the rest is implemented in the source file.
 */
#pragma once
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QObject>

#include <memory>

#include "platform/native_platform.h"

// Portable implementation: the theme value lives in the per-user settings file
// <config>/cobalu/Personalize.ini (key "AppsUseLightTheme").
class QtNativePlatform : public NativePlatform {
public:
    QtNativePlatform();
    ~QtNativePlatform() override;
    bool attachParentConsole() override;
    bool isDebuggerPresent() override;
    // False makes AttachDebugConsole return at once, before it flushes the streams.
    bool allocConsole() override { return false; }
    void coInitialize() override {}
    void coUninitialize() override {}
    std::optional<QStringList> commandLineArguments() override;
    int monitorDpiNearest(const QPoint& point) override;
    std::optional<quint32> readAppsUseLightTheme() override;
    void watchThemeChanges(std::function<void()> onChange) override;
    void setImmersiveDarkMode(QWidget* window, bool dark) override;

    static QString themeSettingsPath();
private:
    // Null until watchThemeChanges() is called; destroying the watcher also drops its connections
    // and the callback they hold.
    std::unique_ptr<QFileSystemWatcher> watcher_;
};
