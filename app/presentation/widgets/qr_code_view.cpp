/*
 * Encodes a text into a grid of modules once, in setText(), and redraws that grid at the current
 * widget size in paintEvent(). A width_ of 0 means there is no code, and just the white background
 * is painted.
 */
#include "presentation/widgets/qr_code_view.h"

#include <QtGui/QPainter>

#include <qrencode.h>

QrCodeView::QrCodeView(QWidget* parent) : QWidget(parent) { setMinimumSize(120, 120); }

void QrCodeView::setText(const QString& text) {
    text_ = text;
    modules_.clear();
    width_ = 0;
    if (!text.isEmpty()) {
        const QByteArray utf8 = text.toUtf8();
        // A null result leaves width_ at 0 and the modules empty.
        if (QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1)) {
            width_ = code->width;
            modules_.resize(std::size_t(width_) * width_);
            // The lowest bit of each byte holds the module's colour.
            for (int i = 0; i < width_ * width_; ++i) modules_[i] = code->data[i] & 1;
            QRcode_free(code);
        }
    }
    update();
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (width_ == 0) return;
    const int quiet = 2;
    // With 21 modules and 2 blank ones per side, a 120 pixel widget gives cells of 120 / 25 = 4.8.
    const double cell = double(qMin(width(), height())) / (width_ + 2 * quiet);
    const double x0 = (width() - cell * (width_ + 2 * quiet)) / 2 + cell * quiet;
    const double y0 = (height() - cell * (width_ + 2 * quiet)) / 2 + cell * quiet;
    // The extra half pixel closes seams between fractional cells.
    for (int y = 0; y < width_; ++y)
        for (int x = 0; x < width_; ++x)
            if (isDark(x, y)) p.fillRect(QRectF(x0 + x * cell, y0 + y * cell, cell + 0.5, cell + 0.5), Qt::black);
}
