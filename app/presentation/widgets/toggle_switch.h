#pragma once
// An on/off switch that does not move by itself: a tap asks for the other
// value (toggleRequested) and the owner sets it once the change is stored.

#include <QtWidgets/QAbstractButton>

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

    QSize sizeHint() const override { return {46, 28}; }

signals:
    void toggleRequested(bool wanted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
};
