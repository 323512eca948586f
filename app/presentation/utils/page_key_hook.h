#pragma once
// Keys of a page that act from anywhere in the window (F3, Ctrl+F, Escape…),
// but only while the page is on screen and its route is the topmost one:
// no page, dialog or sheet of the navigator above it. A page inside a sheet
// is topmost while that sheet is the last one open and no dialog is.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

class PageKeyHook : public QObject {
    Q_OBJECT
public:
    // The handler sees key-downs only; returning true consumes the key.
    using Handler = std::function<bool(QKeyEvent*)>;

    PageKeyHook(QWidget* page, Handler handler);
    ~PageKeyHook() override;

    static bool isTopmost(const QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> page_;
    Handler handler_;
    const QEvent* lastEvent_ = nullptr;
    QPointer<QWidget> lastReceiver_;
};
