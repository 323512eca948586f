#pragma once
// Base class of a native top-level window.

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

#include "src/window_messages.h"

class NativePlatform;
class QWidget;

class Win32Window {
public:
    struct Point { int x; int y; };
    struct Size { int width; int height; };

    explicit Win32Window(NativePlatform& platform);
    virtual ~Win32Window();

    // Origin and size in logical pixels (96 per inch).
    bool Open(const QString& title, const Point& origin, const Size& size);
    bool Present();
    void Close();
    void SetExitOnClose(bool exitOnClose) { exitOnClose_ = exitOnClose; }
    QRect ClientRect() const;
    void AttachContent(QWidget* content);
    void ApplyTitleBarTheme(WindowHandle window);

    WindowHandle handle() const;
    QWidget* content() const { return content_; }

    // Live window objects and whether the window class is registered.
    static int liveWindowCount();
    static bool windowClassRegistered();

    // Entry from the native window for every message.
    static MessageResult WindowProcedure(WindowHandle window, unsigned message, quintptr wparam, qintptr lparam);

protected:
    virtual MessageResult HandleMessage(WindowHandle window, unsigned message, quintptr wparam, qintptr lparam);
    virtual bool OnOpened();
    virtual void OnClosed();
    NativePlatform& platform() { return platform_; }

private:
    NativePlatform& platform_;
    QPointer<NativeWindow> window_;
    QPointer<QWidget> content_;
    bool exitOnClose_ = false;
};
