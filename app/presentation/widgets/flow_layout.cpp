/*
 * Places items left to right and starts a new row when the next one no longer fits. Measuring and
 * placing share one routine, arrange(): heightForWidth() runs it without touching the items, and
 * setGeometry() runs it again to move them, so the height promised for a width matches the rows
 * drawn at that width.
 */
#include "presentation/widgets/flow_layout.h"

#include <QtWidgets/QWidget>

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// takeAt(0) shortens the list until it returns null, which ends the loop. The items are freed
// here; the widgets belong to their parent.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }
int FlowLayout::count() const { return int(items_.size()); }
QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }
QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// The widest single item sets the minimum width, since the others can wrap below it.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        // Asks about the parent rather than the screen, so rows can be measured before the window
        // is shown while hidden widgets take no room.
        if (item->widget() && !item->widget()->isVisibleTo(item->widget()->parentWidget())) continue;
        const QSize hint = item->sizeHint();
        int next = x + hint.width() + hSpacing_;
        // The trailing spacing is left out of the test. With a width of 100, spacing 8 and items
        // 40 wide, the second ends at 88 and stays, and the third would end at 136 and wraps. The
        // rowHeight test keeps an item wider than the area from leaving an empty row above it.
        if (next - hSpacing_ > area.right() + 1 && rowHeight > 0) {
            x = area.x();
            y += rowHeight + vSpacing_;
            next = x + hint.width() + hSpacing_;
            rowHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), QSize(qMin(hint.width(), area.width()), hint.height())));
        x = next;
        rowHeight = qMax(rowHeight, hint.height());
    }
    // Subtracting rect.y() makes the result a height, whatever the origin of the rectangle.
    return y + rowHeight - rect.y() + m.bottom();
}
