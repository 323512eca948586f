#pragma once
// The pin fixed at the map's centre: its tip touches the centre at rest; it rises
// 12 pixels while the map moves and shows a spinner while the point is looked up.
// Takes no input.

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QVariantAnimation;
class QTimer;

class MapCenterPin : public QWidget {
    Q_OBJECT
public:
    explicit MapCenterPin(QColor color, QWidget* parent = nullptr);

    void setLifted(bool lifted);
    void setLoading(bool loading);
    bool lifted() const { return lifted_; }
    bool loading() const { return loading_; }

    static constexpr int kWidth = 60;
    static constexpr int kHeight = 90;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
    bool lifted_ = false;
    bool loading_ = false;
    double lift_ = 0;  // 0 at rest, 1 lifted
    QVariantAnimation* animation_;
    QTimer* spinner_;
    int spinnerAngle_ = 0;
};
