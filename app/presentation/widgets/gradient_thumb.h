#pragma once
// A square thumbnail with a gradient, a soft highlight and the initials of a
// name; an image address covers it when the picture loads.

#include <QtCore/QPointer>
#include <QtGui/QGradient>
#include <QtWidgets/QWidget>

#include <optional>

#include "core/theme/brand_shadows.h"

class CobaluCachedImage;
class QPainter;

class GradientThumb : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString name;
        int size = 56;
        int radius = 16;
        std::optional<QLinearGradient> gradient{};  // default: bright blue to primary blue
        std::optional<int> fontSize{};               // default: 0.32 × size
        std::optional<ShadowSpec> shadow{};
        QString imageUrl{};
    };

    explicit GradientThumb(Options options, QWidget* parent = nullptr);

    void setName(const QString& name);
    void setImageUrl(const QString& url);

    // "?" for an empty name; the first letters of the first two words, upper-cased.
    static QString initials(const QString& name);

    QString shownInitials() const { return initials(options_.name); }
    int effectiveFontSize() const;

    QSize sizeHint() const override { return {options_.size, options_.size}; }

    // The thumbnail of `options` (its picture left out) drawn over `box`.
    static void pintar(QPainter& p, const QRectF& box, const Options& options);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Options options_;
    QPointer<CobaluCachedImage> image_;
};
