/*
 * Paints a rounded square with a gradient, a highlight and initials, and lays a child image over
 * it when there is an address. The painting lives in the static pintar(), which paintEvent() calls
 * with the widget's own options and other code can call with a painter of its own. The picture is
 * a separate child widget, created on first need, reused for later addresses and dropped when the
 * address is blank.
 */
#include "presentation/widgets/gradient_thumb.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/cobalu_cached_image.h"

GradientThumb::GradientThumb(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    setFixedSize(options_.size, options_.size);
    if (options_.shadow) BrandShadows::apply(this, *options_.shadow);
    setImageUrl(options_.imageUrl);
}

void GradientThumb::setName(const QString& name) {
    options_.name = name;
    update();
}

void GradientThumb::setImageUrl(const QString& url) {
    options_.imageUrl = url;
    if (url.trimmed().isEmpty()) {
        if (image_) image_->deleteLater();
        // The old child lives on until the event loop deletes it, so the pointer is cleared now;
        // otherwise a new address set before then would go to a widget about to disappear.
        image_.clear();
        update();
        return;
    }
    if (!image_) {
        CobaluCachedImage::Options o;
        o.imageUrl = url;
        o.keepPreviousWhileLoading = true;
        o.radius = options_.radius;
        o.showNothingOnError = true;
        image_ = new CobaluCachedImage(o, this);
        image_->setGeometry(rect());
        image_->show();
    } else {
        image_->setImageUrl(url);
    }
}

QString GradientThumb::initials(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("?");
    static const QRegularExpression kBlancos(QStringLiteral("\\s+"));
    const QStringList words = trimmed.split(kBlancos, Qt::SkipEmptyParts);
    QString out;
    // Takes one letter from each of at most two words: "ana maría lópez" gives "AM", and a single
    // word gives one letter.
    for (int i = 0; i < words.size() && i < 2; ++i) out += words[i].left(1);
    return out.toUpper();
}

int GradientThumb::effectiveFontSize() const {
    // The fraction is cut off, not rounded: a size of 56 gives 17.92, so 17. pintar() repeats this
    // formula, and the two must change together.
    return options_.fontSize.value_or(static_cast<int>(options_.size * 0.32));
}

void GradientThumb::resizeEvent(QResizeEvent*) {
    if (image_) image_->setGeometry(rect());
}

void GradientThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintar(p, rect(), options_);
}

void GradientThumb::pintar(QPainter& p, const QRectF& box, const Options& options) {
    // save() and restore() hand the painter back without the clip, font and pen set here.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(box, options.radius, options.radius);
    p.setClipPath(path);
    QLinearGradient g = options.gradient.value_or([&] {
        QLinearGradient d(box.topLeft(), box.bottomRight());
        d.setColorAt(0, QColor::fromRgba(AppTheme::kBrightBlue));
        d.setColorAt(1, QColor::fromRgba(AppTheme::kPrimaryBlue));
        return d;
    }());
    // A gradient from the caller keeps its colours, but its end points are moved to the corners of
    // this box so that it spans any size.
    if (options.gradient) {
        g.setStart(box.topLeft());
        g.setFinalStop(box.bottomRight());
    }
    p.fillPath(path, g);
    // The highlight sits up and to the right of the centre: in a box of 56 its centre is at (36.4,
    // 16.8) and its radius is 33.6.
    QRadialGradient glow(box.center() + QPointF(box.width() * 0.15, -box.height() * 0.2), box.width() * 0.6);
    glow.setColorAt(0, AppTheme::withAlpha(AppPalette::kWhite, 0.18));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(path, glow);
    QFont f = AppTheme::current().font(options.fontSize.value_or(static_cast<int>(options.size * 0.32)), QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    p.setFont(f);
    const QString text = initials(options.name);
    // A faint dark copy one pixel lower goes first, so the white letters stay readable on light
    // gradients.
    p.setPen(QColor(0, 0, 0, 40));
    p.drawText(box.translated(0, 1), Qt::AlignCenter, text);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}
