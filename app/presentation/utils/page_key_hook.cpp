#include "presentation/utils/page_key_hook.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "presentation/navigation/navigator.h"
#include "presentation/widgets/bottom_sheet.h"

PageKeyHook::PageKeyHook(QWidget* page, Handler handler)
    : QObject(page), page_(page), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
}

PageKeyHook::~PageKeyHook() {
    if (qApp) qApp->removeEventFilter(this);
}

bool PageKeyHook::isTopmost(const QWidget* page) {
    if (!page || !page->isVisible()) return false;
    Navigator* nav = Navigator::navigatorKey();
    if (!nav->openDialogs().isEmpty()) return false;
    // A page inside the last sheet opened is on top of every route.
    const QList<BottomSheet*> sheets = nav->openSheets();
    if (!sheets.isEmpty()) {
        const BottomSheet* last = sheets.last();
        if (last != page && !last->isAncestorOf(page)) return false;
    } else if (QWidget* top = nav->top(); top && nav->exists()) {
        if (top != page && !top->isAncestorOf(page)) return false;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != page->window() && !modal->isAncestorOf(page)) return false;
    // A popup (menu, combo list) keeps its keys.
    if (QApplication::activePopupWidget()) return false;
    return true;
}

bool PageKeyHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::ShortcutOverride) {
        // The next press is a new key, even when it reuses the same address.
        lastEvent_ = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !handler_ || !page_) return false;
    if (!watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* w = static_cast<QWidget*>(watched);
    // A key not taken goes on to the receiver's parent: act on it once.
    if (event == lastEvent_ && lastReceiver_ && !lastReceiver_->isWindow() && w == lastReceiver_->parentWidget()) {
        lastReceiver_ = w;
        return false;
    }
    lastEvent_ = event;
    lastReceiver_ = w;
    if (w->window() != page_->window()) return false;
    if (!isTopmost(page_)) return false;
    return handler_(key);
}
