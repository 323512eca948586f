/*
 * Sizes a bottom sheet by shares of its parent's height and lets the pointer change that height. A
 * press on the handle or the strip above it records the start and the limits, moves resize the
 * sheet or slide it down, and the release either dismisses it or stores the new share in current_.
 * From then on heightIn() and sizeHint() use that share in place of the initial one. A pressY_ of
 * 0 or more marks a drag in progress.
 */
#include "presentation/widgets/draggable_sheet.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/theme/app_theme.h"

namespace {

// Samples older than this do not count for the release speed.
constexpr quint64 kVentanaMs = 100;

}  // namespace

DraggableSheet::DraggableSheet(QWidget* body, QWidget* parent) : BottomSheet(parent), body_(body) {
    setObjectName(QStringLiteral("bottomSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(0);
    handle_ = new QWidget(this);
    handle_->setObjectName(QStringLiteral("sheetHandle"));
    handle_->setFixedHeight(20);
    handle_->setCursor(Qt::SizeVerCursor);
    auto* hl = new QVBoxLayout(handle_);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QFrame(handle_);
    bar->setFixedSize(40, 5);
    bar->setProperty("sheetHandle", true);
    hl->addWidget(bar, 0, Qt::AlignHCenter | Qt::AlignTop);
    col->addWidget(handle_);
    body_->setParent(this);
    col->addWidget(body_, 1);
    handle_->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
}

void DraggableSheet::setHeights(double initial, double min, double max) {
    initial_ = std::clamp(initial, 0.0, 1.0);
    min_ = std::clamp(min, 0.0, 1.0);
    max_ = std::clamp(max, 0.0, 1.0);
    // Swapped limits are put in order, but 0 means "no limit" and must stay in its place.
    if (min_ > 0 && max_ > 0 && min_ > max_) std::swap(min_, max_);
    // New shares discard the height left by an earlier drag.
    current_ = -1;
}

int DraggableSheet::areaHeight() const { return parentWidget() ? parentWidget()->height() : height(); }

int DraggableSheet::heightIn(int width, int area) const {
    // Mid-drag the pointer owns the height.
    if (pressY_ >= 0) return height();
    // The share left by a drag wins over the initial one.
    const double share = current_ >= 0 ? current_ : initial_;
    int h = 0;
    if (share > 0) {
        h = qRound(share * area);
    } else {
        // Content height: in an area of 800, content of 900 is cut to 720 without a max, and
        // content that reports no height gets 320.
        h = contentHeight(width);
        if (h <= 0) h = area * 2 / 5;
        h = qMin(h, max_ > 0 ? qRound(max_ * area) : area * 9 / 10);
    }
    if (min_ > 0) h = qMax(h, qRound(min_ * area));
    if (max_ > 0) h = qMin(h, qRound(max_ * area));
    return h;
}

QSize DraggableSheet::sizeHint() const {
    QSize s = BottomSheet::sizeHint();
    const double share = current_ >= 0 ? current_ : initial_;
    if (share > 0 && parentWidget()) s.setHeight(qRound(parentWidget()->height() * share));
    return s;
}

void DraggableSheet::press(const QMouseEvent* m) {
    pressY_ = m->globalPosition().y();
    startHeight_ = height();
    const int area = areaHeight();
    // Both limits include the starting height, so lo_ <= startHeight_ <= hi_ holds and the clamp
    // in alturaPara() is valid. Without a min, lo_ is the starting height and a downward drag is
    // overshoot from the first pixel.
    lo_ = min_ > 0 ? qMin(startHeight_, qRound(min_ * area)) : startHeight_;
    hi_ = max_ > 0 ? qMax(startHeight_, qRound(max_ * area)) : startHeight_;
    muestras_ = {Muestra{pressY_, m->timestamp()}};
}

QPair<int, int> DraggableSheet::alturaPara(double y) const {
    // Screen y grows downwards, so moving down shrinks the sheet. From 400 with lo_ 240, a pointer
    // 200 lower gives raw 200: height 240 and overshoot 40.
    const int raw = startHeight_ - qRound(y - pressY_);
    const int h = std::clamp(raw, lo_, hi_);
    return {h, qMax(0, lo_ - raw)};
}

void DraggableSheet::drag(const QMouseEvent* m) {
    const double y = m->globalPosition().y();
    muestras_.append(Muestra{y, m->timestamp()});
    while (muestras_.size() > 2 && m->timestamp() - muestras_.first().t > kVentanaMs) muestras_.removeFirst();
    const auto [h, over] = alturaPara(y);
    // The bottom edge stays on the area's edge until the lowest height; after that the overshoot
    // pushes the whole sheet down without shrinking it.
    setGeometry(x(), areaHeight() - h + over, width(), h);
}

void DraggableSheet::release(const QMouseEvent* m) {
    const double y = m->globalPosition().y();
    const quint64 t = m->timestamp();
    // Speed over the last samples inside the window; none when the pointer rested.
    double speed = 0;
    // Oldest sample first, so the speed is an average over up to 100 ms: 50 px in 40 ms is 1250
    // px/s, enough to close.
    for (const Muestra& s : muestras_) {
        if (t > s.t && t - s.t <= kVentanaMs) {
            speed = (y - s.y) * 1000.0 / double(t - s.t);
            break;
        }
    }
    const auto [h, over] = alturaPara(y);
    // Only after alturaPara(), which still needs pressY_; before any new geometry, so that
    // heightIn() stops returning the dragged height.
    pressY_ = -1;
    muestras_.clear();
    // With lo_ 240 an overshoot above 60 closes the sheet; a sheet that is not dismissible goes
    // back to its lowest height below.
    if (isDismissible() && (over > lo_ / 4 || speed >= kFlingSpeed)) {
        dismiss();
        return;
    }
    const int area = areaHeight();
    // Kept as a share so the height follows a later resize of the window. With no limits the drag
    // cannot change the height, and the content goes on deciding it.
    if (area > 0 && (min_ > 0 || max_ > 0)) current_ = double(h) / area;
    setGeometry(x(), area - h, width(), h);
}

bool DraggableSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched != handle_) return BottomSheet::eventFilter(watched, event);
    // Only the mouse cases below read m; for other events the cast pointer is not used.
    auto* m = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton) return false;
        press(m);
        return true;
    case QEvent::MouseMove:
        if (pressY_ < 0) return false;
        drag(m);
        return true;
    case QEvent::MouseButtonRelease:
        if (pressY_ < 0) return false;
        release(m);
        return true;
    default: return false;
    }
}

// The strip above the handle drags the sheet too.
void DraggableSheet::mousePressEvent(QMouseEvent* event) {
    // The handle starts under an 8 px margin and is 20 px high, so presses at y up to 27 start a
    // drag.
    if (event->button() == Qt::LeftButton && event->position().y() <= handle_->geometry().bottom()) {
        press(event);
        event->accept();
        return;
    }
    BottomSheet::mousePressEvent(event);
}

void DraggableSheet::mouseMoveEvent(QMouseEvent* event) {
    if (pressY_ >= 0) {
        drag(event);
        event->accept();
        return;
    }
    BottomSheet::mouseMoveEvent(event);
}

void DraggableSheet::mouseReleaseEvent(QMouseEvent* event) {
    if (pressY_ >= 0) {
        release(event);
        event->accept();
        return;
    }
    BottomSheet::mouseReleaseEvent(event);
}

void DraggableSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    BottomSheet::keyPressEvent(event);
}
