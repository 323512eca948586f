#include "presentation/screens/cart/texto_fila.h"

#include <QtGui/QPainter>

TextoFila::TextoFila(QWidget* parent) : QWidget(parent) {}

TextoFila::TextoFila(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {}

QSize TextoFila::medir() const {
    // A label's measure of plain text: its bounding box, centring left out.
    const int flags = int(alignment_ & ~(Qt::AlignVCenter | Qt::AlignHCenter));
    return fontMetrics().boundingRect(0, 0, 2000, 2000, flags, text_).size();
}

QSize TextoFila::sizeHint() const {
    if (!hint_) hint_ = medir();
    return *hint_;
}

void TextoFila::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    const QSize antes = sizeHint();
    hint_.reset();
    if (sizeHint() != antes) updateGeometry();
    update();
}

void TextoFila::setAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    hint_.reset();
    updateGeometry();
    update();
}

void TextoFila::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

void TextoFila::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        hint_.reset();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void TextoFila::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter p(this);
    p.setPen(QPen(color_ ? QBrush(*color_) : palette().brush(QPalette::WindowText), p.pen().widthF()));
    p.drawText(rect(), int(alignment_) | Qt::TextForceLeftToRight, text_);
}
