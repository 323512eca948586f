#pragma once
// An on/off switch (checkable): the primary colour when on. With
// setMueveSolo(false) a tap only asks (cambioPedido) and the owner sets the
// value once the change is stored.

#include <QtWidgets/QAbstractButton>

class UiInterruptor : public QAbstractButton {
    Q_OBJECT
public:
    explicit UiInterruptor(QWidget* parent = nullptr);

    void setMueveSolo(bool mueve) { mueveSolo_ = mueve; }
    QSize sizeHint() const override { return {46, 28}; }

signals:
    void cambioPedido(bool deseado);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    bool mueveSolo_ = true;
};
