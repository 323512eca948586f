/*
 * Stores the active section key; a reset scrolls first, so the requested key is the last one set.
 */
#include "presentation/screens/pos/pos_scroll_controller.h"

#include <QtWidgets/QScrollBar>

void PosScrollController::setActiveKey(const std::optional<QString>& key) {
    if (key == activeKey_) return;
    activeKey_ = key;
    emit activeKeyChanged();
}

void PosScrollController::resetToTop(const QString& key) {
    if (bar_) bar_->setValue(0);
    setActiveKey(key);
}
