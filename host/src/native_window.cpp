/*
 * Translates Qt events into window messages and passes them to Win32Window::WindowProcedure. Only
 * activation is forwarded, not deactivation, and events without a counterpart go to QWidget alone.
 */
#include "src/native_window.h"

#include <QtGui/QCloseEvent>

#include "src/win32_window.h"
#include "src/window_messages.h"

NativeWindow::NativeWindow(Win32Window* owner) : QWidget(nullptr), owner_(owner) {}

bool NativeWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        // Unlike the other cases, QWidget handles the resize before the message is sent; returning
        // here keeps the final call from processing it twice.
        QWidget::event(event);
        Win32Window::WindowProcedure(this, kMsgSize, 0, 0);
        return true;
    case QEvent::WindowActivate:
        Win32Window::WindowProcedure(this, kMsgActivate, 1, 0);
        break;
    case QEvent::ScreenChangeInternal:
        Win32Window::WindowProcedure(this, kMsgDpiChanged, 0, 0);
        break;
    case QEvent::ApplicationFontChange:
        Win32Window::WindowProcedure(this, kMsgFontChange, 0, 0);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void NativeWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    Win32Window::WindowProcedure(this, kMsgDestroy, 0, 0);
}
