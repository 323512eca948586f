#pragma once
// Shows a picker or configurator the way the width asks: a centred dialog at
// 750 logical pixels or more, a draggable bottom sheet below, both on the
// shell's navigator, and awaits its end.
//
//   auto* body = new ConfiguradorPanel(...);          // an AdaptiveContent
//   const int code = co_await presentAdaptive(this, body);
//   // read body's values here: it is deleted later, not yet
//
// The result is the code given to AdaptiveContent::finish, 0 when dismissed.

#include <QCoro/QCoroTask>

class AdaptiveContent;
class QWidget;

struct AdaptiveOptions {
    int dialogMaxWidth = 560;  // 0: the content's own width
    // The sheet's shares of the window's height: where it opens (0: the
    // content's height) and how far its handle drags it down and up (0: no
    // further than where it opened).
    double sheetHeightFactor = 0;
    double sheetMinFactor = 0;
    double sheetMaxFactor = 0;
    bool alwaysDialog = false;  // a dialog on every window width
};

// The width the decision reads: the navigator's view, else the context's window.
double adaptiveWidth(const QWidget* context);
QCoro::Task<int> presentAdaptive(QWidget* context, AdaptiveContent* content, AdaptiveOptions options = {});
