/*
 * Tells the host by signals when to close or change dismissibility; only the first finish code is
 * sent, repeats are dropped.
 */
#include "presentation/widgets/adaptive_content.h"

AdaptiveContent::AdaptiveContent(QWidget* parent) : QWidget(parent) {}

void AdaptiveContent::finish(int code) {
    if (finished_) return;
    finished_ = true;
    emit finishRequested(code);
}

void AdaptiveContent::setDismissible(bool dismissible) {
    if (dismissible_ == dismissible) return;
    dismissible_ = dismissible;
    emit dismissibleChanged(dismissible);
}
