/*
 * Declares a paged intro widget that keeps the page index in current_, starting at 0, next to the
 * stacked widget, dots and buttons. Pages are described by the static pages() list, goTo() is the
 * public way to move between them, and the caller passes in the completion callback.
 */
#pragma once
// The short introduction shown before anything else until it is finished or
// skipped once: three pages, "Omitir", dots and "Siguiente" / "Comenzar".

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QGraphicsOpacityEffect;

class OnboardingScreen : public QWidget {
    Q_OBJECT
public:
    struct PageData {
        QString icon;
        QString title;
        QString tag;
        QString description;
        QRgb accent;
    };
    static const QList<PageData>& pages();

    explicit OnboardingScreen(std::function<void()> onComplete, QWidget* parent = nullptr);

    int currentPage() const { return current_; }
    void goTo(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void render();
    QWidget* buildPage(const PageData& page);

    std::function<void()> onComplete_;
    int current_ = 0;
    // These pointers have no default value, so nothing may read them before they are assigned.
    QStackedWidget* pager_;
    QPushButton* skip_;
    QGraphicsOpacityEffect* skipFade_;
    QList<QWidget*> dots_;
    QPushButton* next_;
    QPoint pressAt_;
};
