#pragma once
// A bottom sheet with a grab handle: dragged down past a quarter of its height
// it closes with 0 (when dismissible), otherwise it springs back.

#include "presentation/widgets/bottom_sheet.h"

class DraggableSheet : public BottomSheet {
    Q_OBJECT
public:
    explicit DraggableSheet(QWidget* body, QWidget* parent = nullptr);
    QWidget* body() const { return body_; }
    QWidget* handle() const { return handle_; }
    // Height the sheet asks for, as a share of the window (0..1; 0 = its content).
    void setHeightFactor(double f) { heightFactor_ = f; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* body_;
    QWidget* handle_;
    double heightFactor_ = 0;
    int pressY_ = -1;
    int startTop_ = 0;
};
