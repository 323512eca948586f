#pragma once
// The top-level native window: a Qt widget that turns its events into window
// messages for its Win32Window.

#include <QtWidgets/QWidget>

class Win32Window;

class NativeWindow : public QWidget {
    Q_OBJECT
public:
    explicit NativeWindow(Win32Window* owner);
    void detachOwner() { owner_ = nullptr; }
    Win32Window* owner() const { return owner_; }
protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
private:
    Win32Window* owner_;
};
