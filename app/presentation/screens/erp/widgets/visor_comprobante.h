#pragma once
// A receipt photo shown whole, then zoomed (wheel, pinch, double tap) and
// panned by dragging. The zoom stays between the whole-image fit and eight
// times it; until the user zooms, a resize fits the image again.

#include <QtGui/QImage>
#include <QtWidgets/QGraphicsView>

#include <optional>

class QGraphicsPixmapItem;

class VisorComprobante : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double kZoomMaximo = 8.0;

    explicit VisorComprobante(const QImage& imagen, QWidget* parent = nullptr);

    // Times the whole-image fit (1 when it fits).
    double zoom() const;
    // Multiplies the zoom around a point of the viewport (its centre by default).
    void acercar(double factor, std::optional<QPoint> centro = std::nullopt);
    void ajustar();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    double escalaAjuste() const;

    QGraphicsPixmapItem* foto_;
    bool tocado_ = false;
};
