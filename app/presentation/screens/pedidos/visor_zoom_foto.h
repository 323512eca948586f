#pragma once
// A photo that zooms (wheel, pinch, double tap) from fitted up to four times
// and pans by dragging while zoomed.

#include <QtCore/QPoint>
#include <QtWidgets/QScrollArea>

#include <optional>

class CobaluCachedImage;

class VisorZoomFoto : public QScrollArea {
    Q_OBJECT
public:
    static constexpr double kMaxZoom = 4.0;

    VisorZoomFoto(const QString& url, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    // Zooms to `factor` (clamped to 1…4) keeping the point `ancla` (viewport coordinates) in place.
    void setZoom(double factor, std::optional<QPoint> ancla = std::nullopt);

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ajustar();

    CobaluCachedImage* imagen_ = nullptr;
    double zoom_ = 1.0;
    std::optional<QPoint> arrastre_;
};
