#pragma once
// A bottom sheet with a grab handle. It opens at a share of the window's height
// (or at its content's height) and its handle drags it freely between a lowest
// and a highest share; the content scrolls inside. Dragged below the lowest
// height by a quarter of it, or flung down, it closes with 0 (when dismissible);
// otherwise it keeps the height it was left at.

#include <QtCore/QList>

#include "presentation/widgets/bottom_sheet.h"

class QMouseEvent;

class DraggableSheet : public BottomSheet {
    Q_OBJECT
public:
    // Downward speed of a release that closes the sheet, logical px per second.
    static constexpr double kFlingSpeed = 1000;

    explicit DraggableSheet(QWidget* body, QWidget* parent = nullptr);
    QWidget* body() const { return body_; }
    QWidget* handle() const { return handle_; }

    // Shares of the window's height (0..1). initial 0: the content's height;
    // min 0 / max 0: no drag below / above the opening height. Without a max
    // the content's height stops at 9/10 of the window.
    void setHeights(double initial, double min, double max);
    // One share that the sheet keeps: opens there and does not resize.
    void setHeightFactor(double f) { setHeights(f, f, f); }
    double initialShare() const { return initial_; }
    double minShare() const { return min_; }
    double maxShare() const { return max_; }

    int heightIn(int width, int areaHeight) const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Muestra {
        double y;
        quint64 t;
    };
    int areaHeight() const;
    void press(const QMouseEvent* m);
    void drag(const QMouseEvent* m);
    void release(const QMouseEvent* m);
    // Height and overshoot below the lowest height for a pointer at y.
    QPair<int, int> alturaPara(double y) const;

    QWidget* body_;
    QWidget* handle_;
    double initial_ = 0;
    double min_ = 0;
    double max_ = 0;
    double current_ = -1;  // share left by the last drag; -1 before any
    double pressY_ = -1;
    int startHeight_ = 0;
    int lo_ = 0;
    int hi_ = 0;
    QList<Muestra> muestras_;
};
