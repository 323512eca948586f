/*
 * Declares the main window, which owns the view controller and overrides the opening, closing and
 * message steps of Win32Window.
 */
#pragma once
// The main window: hosts the engine's view.

#include <memory>

#include "engine/engine_project.h"
#include "src/win32_window.h"

class ViewController;

class HostWindow : public Win32Window {
public:
    HostWindow(NativePlatform& platform, const EngineProject& project);
    ~HostWindow() override;

    // Null before the window opens and again after it closes.
    ViewController* viewController() const { return controller_.get(); }

protected:
    MessageResult HandleMessage(WindowHandle window, unsigned message, quintptr wparam, qintptr lparam) override;
    bool OnOpened() override;
    void OnClosed() override;

private:
    EngineProject project_;
    // Declared after project_, so it is destroyed before it.
    std::unique_ptr<ViewController> controller_;
};
