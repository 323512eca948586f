#pragma once
// The root navigator: a stack of pages with the open sheets and dialogs above
// it. One for the process (navigatorKey); the root attaches it to its view.
//
//   Navigator::navigatorKey()->push(new PedidosScreen(container));
//   const QVariant mesa = co_await Navigator::navigatorKey()->pushForResult(selector);
//   const int code = co_await Navigator::navigatorKey()->showDialog(dialog);  // open(), never exec()
//   Navigator::navigatorKey()->popToFirst();  // closes dialogs, sheets and pages
//
// A dialog or sheet is deleted (later) once it has finished: read its values
// right after the await. Callers that await keep a QPointer to themselves.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class QDialog;
class QStackedLayout;
class BottomSheet;
class NavigatorView;

class Navigator : public QObject {
    Q_OBJECT
public:
    // The process-wide navigator, created on first use.
    static Navigator* navigatorKey();

    // The view that shows the pages; the root puts it in the window.
    void attach(NavigatorView* view);
    NavigatorView* view() const { return view_; }
    bool exists() const { return view_ != nullptr; }

    // Pages. Index 0 is the first route.
    void push(QWidget* page);
    QCoro::Task<QVariant> pushForResult(QWidget* page);
    // The same, for a page opened from a sheet: the open sheets and their
    // backdrops are hidden while the page is shown.
    QCoro::Task<QVariant> pushOverSheetsForResult(QWidget* page);
    // Removes the top page (never the first route); false when there is none.
    bool pop(QVariant result = {});
    // Removes `page` when it is on top (a page closing itself). A page that is not
    // on top (one shown inside a layout's own content area) is announced through
    // pageCloseRequested, so whoever shows it closes it.
    bool popPage(QWidget* page, QVariant result = {});
    // Whether popPage(page) closes it: a page above the first route, or one shown
    // in a content area marked by the layout that closes its pages on
    // pageCloseRequested. A back arrow with nothing to close is not shown.
    bool canPopPage(const QWidget* page) const;
    static void markContentArea(QWidget* area);
    // Closes every dialog and sheet and every page above the first route.
    void popToFirst();
    // The page becomes the only route.
    void replaceAll(QWidget* page);

    // Dialogs and sheets, awaited for their result code.
    QCoro::Task<int> showDialog(QDialog* dialog);
    QCoro::Task<int> showSheet(BottomSheet* sheet);

    bool canPop() const;
    int depth() const { return int(pages_.size()); }
    QWidget* top() const;
    QWidget* firstRoute() const;
    QList<QWidget*> pages() const;
    QList<QDialog*> openDialogs() const;
    QList<BottomSheet*> openSheets() const;

signals:
    void changed();
    void pageCloseRequested(QWidget* page);

private:
    explicit Navigator(QObject* parent = nullptr);
    void showTop();
    void removeAt(int index, const QVariant& result);
    void layoutSheets();
    friend class NavigatorView;

    QPointer<NavigatorView> view_;
    struct PageEntry {
        QPointer<QWidget> widget;
        QPointer<QObject> completion;
    };
    QList<PageEntry> pages_;
    QList<QPointer<QDialog>> dialogs_;
    QList<QPointer<BottomSheet>> sheets_;
};

// The widget that holds the pages and draws sheets over them.
class NavigatorView : public QWidget {
    Q_OBJECT
public:
    explicit NavigatorView(QWidget* parent = nullptr);
    QStackedLayout* stack() const { return stack_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QStackedLayout* stack_;
};
