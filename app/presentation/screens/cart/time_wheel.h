#pragma once
// A snapping wheel of texts drawn as a cylinder: dragged with touch or mouse,
// turned with the scroll wheel or the arrow keys; the row in the middle band is
// the chosen one. A double click asks the owner to type the value instead.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QVariantAnimation;

class TimeWheel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 40;
    static constexpr int kBandHeight = 48;

    explicit TimeWheel(QStringList items, QWidget* parent = nullptr);

    int currentIndex() const;
    QString currentText() const { return items_.value(currentIndex()); }
    // Jumps there at once (no animation).
    void jumpTo(int index);
    const QStringList& items() const { return items_; }
    QSize sizeHint() const override { return {72, 5 * kItemHeight}; }

signals:
    void doubleClicked();
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setPos(double pos);
    void snap();

    QStringList items_;
    double pos_ = 0;  // index at the centre, fractional while dragging
    double pressPos_ = 0;
    int pressY_ = 0;
    bool dragging_ = false;
    QVariantAnimation* anim_;
};
