/*
 * Stands in for the native platform in the host tests: the public fields feed the answers that the
 * host asks for, and calls about dark mode are recorded for the test to read.
 */
#pragma once
#include <QtWidgets/QWidget>

#include <optional>

#include "platform/native_platform.h"

// A platform whose monitor, theme value and command line a test sets.
class FakePlatform : public NativePlatform {
public:
    int dpi = 96;
    // Without a value, the theme setting reads as absent, which differs from 0.
    std::optional<quint32> theme;
    std::optional<QStringList> args = QStringList{QStringLiteral("cobalu_merkando")};
    int darkModeCalls = 0;
    std::optional<bool> lastDark;
    std::function<void()> themeListener;

    bool attachParentConsole() override { return true; }
    bool isDebuggerPresent() override { return false; }
    bool allocConsole() override { return false; }
    void coInitialize() override {}
    void coUninitialize() override {}
    std::optional<QStringList> commandLineArguments() override { return args; }
    int monitorDpiNearest(const QPoint&) override { return dpi; }
    std::optional<quint32> readAppsUseLightTheme() override { return theme; }
    // Only stored: a test has to call themeListener itself to report a change.
    void watchThemeChanges(std::function<void()> onChange) override { themeListener = std::move(onChange); }
    void setImmersiveDarkMode(QWidget* window, bool dark) override {
        ++darkModeCalls;
        lastDark = dark;
        window->setProperty("immersiveDarkMode", dark);
    }
};
