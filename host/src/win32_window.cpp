/*
 * Keeps one native top-level window per object, from opening it at a DPI-scaled place to hiding
 * and deleting it. Open first closes any earlier window, then builds the new one, themes its title
 * bar and returns what OnOpened decides. Messages enter through WindowProcedure, which hands them
 * to the owner's HandleMessage; subclasses can override that and the two hooks. The live count and
 * the registered flag are shared by all objects.
 */
#include "src/win32_window.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include "platform/native_platform.h"
#include "src/native_window.h"

namespace {
int gLiveWindows = 0;
bool gWindowClassRegistered = false;
}  // namespace

Win32Window::Win32Window(NativePlatform& platform) : platform_(platform) { ++gLiveWindows; }

Win32Window::~Win32Window() {
    // The count drops before Close so that the last object's Close sees zero and clears the
    // registered flag. During destruction Close reaches this class's OnClosed, not a subclass
    // override.
    --gLiveWindows;
    Close();
}

int Win32Window::liveWindowCount() { return gLiveWindows; }
bool Win32Window::windowClassRegistered() { return gWindowClassRegistered; }

WindowHandle Win32Window::handle() const { return window_.data(); }

bool Win32Window::Open(const QString& title, const Point& origin, const Size& size) {
    Close();
    gWindowClassRegistered = true;

    const int dpi = platform_.monitorDpiNearest(QPoint(origin.x, origin.y));
    const double scale = dpi / 96.0;
    const int x = int(origin.x * scale);
    const int y = int(origin.y * scale);
    const int w = int(size.width * scale);
    const int h = int(size.height * scale);

    auto* window = new NativeWindow(this);
    window->setWindowTitle(title);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Physical pixels: Qt's geometry is in device-independent pixels.
    const double ratio = window->devicePixelRatioF() > 0 ? window->devicePixelRatioF() : 1.0;
    // At 144 dpi a logical width of 800 gives w = 1200; with a pixel ratio of 1.5 Qt receives 800.
    window->setGeometry(int(x / ratio), int(y / ratio), int(w / ratio), int(h / ratio));
    window->setProperty("creationRect", QRect(x, y, w, h));
    window_ = window;
    ApplyTitleBarTheme(window);
    return OnOpened();
}

bool Win32Window::Present() {
    if (!window_) return false;
    const bool wasVisible = window_->isVisible();
    window_->showMaximized();
    return wasVisible;
}

void Win32Window::Close() {
    OnClosed();
    if (window_) {
        NativeWindow* window = window_.data();
        // Cleared before hiding, so a nested Close finds no window to tear down again. Deletion is
        // deferred because Close can run inside a message of this same window.
        window_.clear();
        window->detachOwner();
        window->hide();
        window->deleteLater();
    }
    if (gLiveWindows == 0) gWindowClassRegistered = false;
}

QRect Win32Window::ClientRect() const {
    if (!window_) return {};
    return window_->rect();
}

void Win32Window::AttachContent(QWidget* content) {
    content_ = content;
    if (!window_ || !content) return;
    content->setParent(window_);
    content->setGeometry(ClientRect());
    content->show();
    content->setFocus();
}

void Win32Window::ApplyTitleBarTheme(WindowHandle window) {
    const auto value = platform_.readAppsUseLightTheme();
    if (!value) return;
    // A setting of 0 selects the dark title bar; without a setting the bar stays as it is.
    platform_.setImmersiveDarkMode(window, *value == 0);
}

MessageResult Win32Window::WindowProcedure(WindowHandle window, unsigned message, quintptr wparam, qintptr lparam) {
    if (window && window->owner()) return window->owner()->HandleMessage(window, message, wparam, lparam);
    return 0;
}

MessageResult Win32Window::HandleMessage(WindowHandle window, unsigned message, quintptr wparam, qintptr lparam) {
    switch (message) {
    case kMsgDestroy:
        Close();
        if (exitOnClose_) QCoreApplication::exit(0);
        return 0;
    case kMsgSize:
        if (content_) {
            content_->setGeometry(ClientRect());
            content_->update();
        }
        return 0;
    case kMsgActivate:
        if (content_) content_->setFocus();
        return 0;
    case kMsgDpiChanged:
        // Qt moves and scales the window to the new monitor by itself.
        return 0;
    case kMsgColorizationColorChanged:
        ApplyTitleBarTheme(window);
        return 0;
    default:
        return 0;
    }
}

bool Win32Window::OnOpened() { return true; }
void Win32Window::OnClosed() {}
