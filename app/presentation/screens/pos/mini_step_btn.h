#pragma once
// The small round step button of an option row: the accent colour when
// active, faded grey otherwise; it runs its action on a tap when it has one.

#include <QtWidgets/QAbstractButton>

#include <functional>

class MiniStepBtn : public QAbstractButton {
    Q_OBJECT
public:
    MiniStepBtn(const QString& symbol, QColor accent, QWidget* parent = nullptr);

    // No action: the tap does nothing.
    void setEstado(bool activo, std::function<void()> accion);
    bool activo() const { return activo_; }
    bool reacciona() const { return bool(accion_); }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
    bool activo_ = false;
    std::function<void()> accion_;
};
