/*
 * Ties the engine's life to the window's. Opening creates the view controller with a new engine,
 * registers the plug-ins and attaches the view; closing destroys the controller. Messages go on to
 * Win32Window, with font changes also reaching the engine while there is one.
 */
#include "src/host_window.h"

#include "engine/engine.h"
#include "engine/view_controller.h"
#include "src/register_plugin_set.h"

HostWindow::HostWindow(NativePlatform& platform, const EngineProject& project)
    : Win32Window(platform), project_(project) {}

HostWindow::~HostWindow() {
    controller_.reset();
}

bool HostWindow::OnOpened() {
    if (!Win32Window::OnOpened()) return false;
    const QRect frame = ClientRect();
    // Frees any earlier controller first; assignment alone would build the new engine while the
    // old one still existed.
    controller_.reset();
    controller_ = std::make_unique<ViewController>(frame.width(), frame.height(), std::make_unique<Engine>(project_));
    if (!controller_->engine() || !controller_->view()) return false;
    RegisterPluginSet(controller_->engine());
    AttachContent(controller_->view());
    // Set before forceRedraw(), so the frame requested there can already lead to Present().
    controller_->setNextFrameCallback([this]() { Present(); });
    controller_->forceRedraw();
    return true;
}

void HostWindow::OnClosed() {
    if (controller_) {
        // Moving it out leaves controller_ null during the teardown, so a message arriving
        // meanwhile skips the engine.
        auto released = std::move(controller_);
        released.reset();
    }
}

MessageResult HostWindow::HandleMessage(WindowHandle window, unsigned message, quintptr wparam, qintptr lparam) {
    if (message == kMsgFontChange && controller_ && controller_->engine()) controller_->engine()->reloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}
