/*
 * Keeps a stack of pages and awaits the dialogs and sheets shown over it. Each page, dialog or
 * sheet gets a Completion whose done signal resumes the awaiting coroutine, whether the widget
 * finishes or is destroyed. Changes to pages_ are followed by showTop, which brings the last page
 * forward and lays the sheets out again. The view is attached before pages are pushed, because
 * attach empties the three lists and push adds the widget to the stack only when a view exists.
 */
#include "presentation/navigation/navigator.h"
#include "core/theme/app_tokens.h"

#include <QtGui/QPainter>

#include "core/theme/app_theme.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include "presentation/navigation/breakpoints.h"
#include "presentation/widgets/bottom_sheet.h"

namespace {

// Carries the end of a route to its awaiter, also when the route's widget is
// destroyed without finishing.
class Completion : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Only the first call counts. A widget that finishes and is destroyed afterwards reports its
    // real result, not the fallback value.
    void finish(const QVariant& value) {
        if (finished_) return;
        finished_ = true;
        emit done(value);
    }
signals:
    void done(QVariant value);

private:
    bool finished_ = false;
};

// The dimmed backdrop under an open sheet or dialog; a tap on it dismisses the sheet.
class SheetScrim : public QWidget {
public:
    SheetScrim(QWidget* parent, BottomSheet* sheet) : QWidget(parent), sheet_(sheet) {
        setObjectName(QStringLiteral("modalScrim"));
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppTokens::scrim());
    }
    void mousePressEvent(QMouseEvent*) override {
        // The pointer is null under a dialog, or once the sheet is gone; a tap then does nothing.
        if (sheet_) sheet_->dismiss();
    }
private:
    QPointer<BottomSheet> sheet_;
};

// Only the page on top says how small the window may get: a covered page keeps
// the layout it had when it was covered, and takes the window's size again when
// it shows.
class PilaDePaginas : public QStackedLayout {
public:
    explicit PilaDePaginas(QWidget* parent) : QStackedLayout(parent) {
        // The sizes below depend on the current page, so layouts holding the old ones must ask
        // again when it changes.
        connect(this, &QStackedLayout::currentChanged, this, [this] { invalidate(); });
    }
    QSize minimumSize() const override { return arriba(&QLayoutItem::minimumSize); }
    QSize sizeHint() const override { return arriba(&QLayoutItem::sizeHint); }

private:
    // Measures the current page alone through the given member function and adds the margins. With
    // no page the index is -1, itemAt gives null and the size is 0 by 0.
    QSize arriba(QSize (QLayoutItem::*medida)() const) const {
        const QLayoutItem* item = itemAt(currentIndex());
        if (!item) return QSize(0, 0);
        const QMargins m = contentsMargins();
        return (item->*medida)() + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
};

}  // namespace

#include "navigator.moc"

Navigator* Navigator::navigatorKey() {
    static Navigator* instance = new Navigator();
    return instance;
}

Navigator::Navigator(QObject* parent) : QObject(parent) {}

NavigatorView::NavigatorView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigatorView"));
    stack_ = new PilaDePaginas(this);
    stack_->setContentsMargins(0, 0, 0, 0);
}

void NavigatorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Navigator* nav = Navigator::navigatorKey();
    // A view that is not the attached one must not trigger a layout of the other view's sheets.
    if (nav->view() == this) nav->layoutSheets();
}

// Attaching the same view again keeps the stack. The lists are only emptied here: no widget is
// deleted and no awaiter is given a result.
void Navigator::attach(NavigatorView* view) {
    if (view_ == view) return;
    // A new view starts with an empty stack.
    pages_.clear();
    dialogs_.clear();
    sheets_.clear();
    view_ = view;
    emit changed();
}

void Navigator::showTop() {
    if (!view_ || pages_.isEmpty()) return;
    QWidget* topPage = pages_.last().widget;
    if (topPage) view_->stack()->setCurrentWidget(topPage);
    layoutSheets();
    emit changed();
}

void Navigator::push(QWidget* page) {
    auto* completion = new Completion(this);
    pages_.append(PageEntry{page, completion});
    if (view_) {
        view_->stack()->addWidget(page);
    }
    // Handles a page deleted without pop. The entry is found by its completion because a QPointer
    // to the page is already null when destroyed is emitted.
    connect(page, &QObject::destroyed, completion, [this, completion] {
        completion->finish(QVariant());
        for (int i = 0; i < pages_.size(); ++i) {
            if (pages_[i].completion == completion) {
                pages_.removeAt(i);
                break;
            }
        }
        completion->deleteLater();
        showTop();
    });
    showTop();
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget* page) {
    push(page);
    // The page just pushed is the last entry, so its completion is taken before anything else can
    // be pushed. A page destroyed without a result yields an empty QVariant.
    QPointer<QObject> completion = pages_.last().completion;
    auto* c = static_cast<Completion*>(completion.data());
    const QVariant value = co_await qCoro(c, &Completion::done);
    co_return value;
}

QCoro::Task<QVariant> Navigator::pushOverSheetsForResult(QWidget* page) {
    QList<QPointer<QWidget>> ocultos;
    if (view_)
        for (QObject* child : view_->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            // Only visible ones are hidden and remembered, so a nested call does not show again
            // what an outer call has hidden.
            if (w && w->isVisible() && (dynamic_cast<SheetScrim*>(w) || qobject_cast<BottomSheet*>(w))) {
                w->hide();
                ocultos << w;
            }
        }
    const QVariant value = co_await pushForResult(page);
    for (const QPointer<QWidget>& w : ocultos)
        if (w) w->show();
    // Puts the sheets back above their backdrops and fits them to the view's present size.
    layoutSheets();
    co_return value;
}

void Navigator::removeAt(int index, const QVariant& result) {
    PageEntry entry = pages_.takeAt(index);
    if (entry.widget) {
        // Without this the deferred deletion would run the destroyed handler from push and process
        // the same page twice.
        entry.widget->disconnect(entry.completion);
        if (view_) view_->stack()->removeWidget(entry.widget);
        entry.widget->hide();
        entry.widget->deleteLater();
    }
    if (auto* c = static_cast<Completion*>(entry.completion.data())) {
        // The entry has already left pages_, so whoever receives the result finds the page gone
        // from the stack.
        c->finish(result);
        c->deleteLater();
    }
}

bool Navigator::pop(QVariant result) {
    // The first route stays: at depth 1 nothing happens, while at depth 2 index 1 is removed and
    // index 0 shows again.
    if (pages_.size() <= 1) return false;
    removeAt(int(pages_.size()) - 1, result);
    showTop();
    return true;
}

bool Navigator::popPage(QWidget* page, QVariant result) {
    if (pages_.size() <= 1 || pages_.last().widget != page) {
        emit pageCloseRequested(page);
        return false;
    }
    return pop(std::move(result));
}

namespace {
// Key of the dynamic property that markContentArea sets and canPopPage looks for.
constexpr char kContentArea[] = "navigatorContentArea";
}

void Navigator::markContentArea(QWidget* area) { area->setProperty(kContentArea, true); }

bool Navigator::canPopPage(const QWidget* page) const {
    if (!page) return false;
    // Starts at 1 because the first route cannot be popped.
    for (int i = 1; i < pages_.size(); ++i)
        if (pages_[i].widget == page) return true;
    // The search begins at the parent, so a mark on the page itself does not count.
    for (const QWidget* w = page->parentWidget(); w; w = w->parentWidget())
        if (w->property(kContentArea).toBool()) return true;
    return false;
}

void Navigator::popToFirst() {
    // Closing works on copies, since ending a dialog or sheet can lead back to code that changes
    // the lists.
    const auto dialogs = dialogs_;
    const auto sheets = sheets_;
    // Gone from the lists at once; their awaiters resume right after.
    dialogs_.clear();
    sheets_.clear();
    for (const auto& d : dialogs)
        if (d) {
            d->reject();
            d->hide();
        }
    for (const auto& s : sheets)
        if (s) {
            s->done(0);
            s->hide();
        }
    // Backdrops are hidden at once; showDialog and showSheet delete them when they resume.
    for (QObject* child : view_ ? view_->children() : QObjectList())
        if (auto* scrim = dynamic_cast<SheetScrim*>(child)) scrim->hide();
    while (pages_.size() > 1) removeAt(int(pages_.size()) - 1, QVariant());
    showTop();
}

void Navigator::replaceAll(QWidget* page) {
    popToFirst();
    // popToFirst leaves at most one page, so removing index 0 empties the stack. Its awaiter gets
    // an empty QVariant.
    if (!pages_.isEmpty()) removeAt(0, QVariant());
    push(page);
}

QCoro::Task<int> Navigator::showDialog(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    // The flags are passed along because setParent without them would turn the dialog into a child
    // embedded in the window.
    if (view_ && !dialog->parentWidget()) dialog->setParent(view_->window(), dialog->windowFlags() | Qt::Dialog);
    dialogs_.append(guard);
    // The page behind a modal dialog is dimmed, as under a sheet.
    QPointer<QWidget> scrim;
    // Tested before open(), which makes the dialog window-modal by itself, so the backdrop depends
    // on how the caller set the dialog up.
    if (view_ && dialog->isModal()) {
        scrim = new SheetScrim(view_, nullptr);
        scrim->setGeometry(view_->rect());
        scrim->show();
        scrim->raise();
    }
    auto* completion = new Completion(this);
    connect(dialog, &QDialog::finished, completion, [completion](int r) { completion->finish(r); });
    // A dialog deleted before finishing counts as rejected, so the awaiter still resumes.
    connect(dialog, &QObject::destroyed, completion, [completion] { completion->finish(int(QDialog::Rejected)); });
    dialog->open();
    emit changed();
    const QVariant r = co_await qCoro(completion, &Completion::done);
    completion->deleteLater();
    if (scrim) scrim->deleteLater();
    dialogs_.removeAll(guard);
    dialogs_.removeAll(QPointer<QDialog>());
    // Null when the dialog was destroyed while it was awaited.
    if (guard) {
        guard->hide();
        guard->deleteLater();
    }
    emit changed();
    co_return r.toInt();
}

QCoro::Task<int> Navigator::showSheet(BottomSheet* sheet) {
    QPointer<BottomSheet> guard(sheet);
    // Without a view the sheet stays in its own parent, if it has one.
    QWidget* host = view_ ? static_cast<QWidget*>(view_) : sheet->parentWidget();
    QPointer<QWidget> scrim;
    if (host) {
        // The backdrop is given the sheet, so a tap outside dismisses it. It is created before the
        // sheet is parented, which leaves the sheet above it.
        scrim = new SheetScrim(host, sheet);
        scrim->setGeometry(host->rect());
        scrim->show();
        sheet->setParent(host);
    }
    sheets_.append(guard);
    auto* completion = new Completion(this);
    connect(sheet, &BottomSheet::finished, completion, [completion](int r) { completion->finish(r); });
    connect(sheet, &QObject::destroyed, completion, [completion] { completion->finish(0); });
    sheet->show();
    layoutSheets();
    emit changed();
    const QVariant r = co_await qCoro(completion, &Completion::done);
    completion->deleteLater();
    sheets_.removeAll(guard);
    sheets_.removeAll(QPointer<BottomSheet>());
    if (scrim) scrim->deleteLater();
    if (guard) {
        guard->hide();
        guard->deleteLater();
    }
    emit changed();
    co_return r.toInt();
}

void Navigator::layoutSheets() {
    if (!view_) return;
    const QRect area = view_->rect();
    for (const auto& s : sheets_) {
        if (!s) continue;
        // A view 1000 wide and 800 high gives a sheet 560 wide at x 220; if it is 300 high, its
        // top is at y 500. A view 600 wide gives the full width at x 0.
        const int width = Breakpoints::isWide(area.width()) ? qMin(560, area.width()) : area.width();
        const int height = s->heightIn(width, area.height());
        s->setGeometry((area.width() - width) / 2, area.height() - height, width, height);
        s->raise();
    }
    for (QObject* child : view_->children()) {
        if (auto* scrim = dynamic_cast<SheetScrim*>(child)) scrim->setGeometry(area);
    }
    // The list is in opening order, so the sheet opened last ends on top.
    for (const auto& s : sheets_)
        if (s) s->raise();
}

// True also at depth 1 while a dialog or sheet is open, although pop() removes pages only and
// returns false there.
bool Navigator::canPop() const { return pages_.size() > 1 || !dialogs_.isEmpty() || !sheets_.isEmpty(); }

QWidget* Navigator::top() const { return pages_.isEmpty() ? nullptr : pages_.last().widget.data(); }

QWidget* Navigator::firstRoute() const { return pages_.isEmpty() ? nullptr : pages_.first().widget.data(); }

QList<QWidget*> Navigator::pages() const {
    QList<QWidget*> out;
    for (const auto& p : pages_)
        if (p.widget) out.append(p.widget);
    return out;
}

// Leaves out dialogs already destroyed whose awaiter has not yet cleaned the list.
QList<QDialog*> Navigator::openDialogs() const {
    QList<QDialog*> out;
    for (const auto& d : dialogs_)
        if (d) out.append(d);
    return out;
}

QList<BottomSheet*> Navigator::openSheets() const {
    QList<BottomSheet*> out;
    for (const auto& s : sheets_)
        if (s) out.append(s);
    return out;
}
