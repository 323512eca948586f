/*
 * Tells a scanner's burst from hand typing by the gaps between keys. PageKeyHook passes key events
 * to handleKey, which gathers printable characters in buffer_ and emits detected when Enter closes
 * a fast run.
 */
#include "presentation/screens/pos/wedge_scanner.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

#include "presentation/utils/page_key_hook.h"

WedgeScanner::WedgeScanner(QWidget* page, Clock clock) : BarcodeSource(page), clock_(std::move(clock)) {
    elapsed_.start();
    if (!clock_) clock_ = [this] { return elapsed_.elapsed(); };
    if (page) hook_ = new PageKeyHook(page, [this](QKeyEvent* e) { return handleKey(e); });
}

// The hook's callback captures this, so it must not outlive the scanner; the QPointer is null if
// the hook was deleted earlier.
WedgeScanner::~WedgeScanner() { delete hook_.data(); }

bool WedgeScanner::handleKey(QKeyEvent* event) {
    // A key's own time where the platform gives one: a busy interface thread may
    // handle a burst late, but its keys keep the times they were typed at.
    const bool propia = event->timestamp() != 0;
    const qint64 now = propia ? qint64(event->timestamp()) : clock_();
    // Times are compared only when both come from the same source. After a key at 1000, one at
    // 1050 is fast and one at 1051 is not.
    const bool rapido = lastKeyMs_ >= 0 && propia == lastKeyPropia_ && now >= lastKeyMs_ && now - lastKeyMs_ <= kMaxGapMs;
    lastKeyPropia_ = propia;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QString code = buffer_.trimmed();
        buffer_.clear();
        lastKeyMs_ = -1;
        if (rapido && code.size() >= kMinLength) {
            emit detected(code);
            return true;
        }
        return false;
    }
    const QString text = event->text();
    const bool imprimible = text.size() == 1 && text.at(0).isPrint() &&
                            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!imprimible) {
        buffer_.clear();
        lastKeyMs_ = -1;
        return false;
    }
    if (!rapido) buffer_.clear();
    buffer_ += text;
    lastKeyMs_ = now;
    return false;
}
