#pragma once
// "¡Estación al día!": a station with nothing to do, with the hint to the
// history when there is one (downwards on the phone, to the left on the tablet).

#include <QtWidgets/QWidget>

class QLabel;

class KdsBlankZone : public QWidget {
    Q_OBJECT
public:
    KdsBlankZone(bool horizontal, QWidget* parent = nullptr);
    void setConHistorial(bool conHistorial);

signals:
    // Pulled the way its hint says (wheel or drag).
    void tirado();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool horizontal_;
    QWidget* pista_;
    QPoint inicio_;
    bool presionado_ = false;
};
