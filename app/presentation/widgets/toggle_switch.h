#pragma once
// An on/off switch that does not move by itself: a tap asks for the other
// value (toggleRequested) and the owner sets it once the change is stored.

#include <QtWidgets/QAbstractButton>

class QPainter;

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

    QSize sizeHint() const override { return {46, 28}; }
    // The switch drawn into area (46 × 28), for item views that paint their own.
    static void pintar(QPainter& p, const QRect& area, bool on);

signals:
    void toggleRequested(bool wanted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
};
