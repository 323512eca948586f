/*
 * Measures and paints one line of text, keeping the measured size in hint_ until something that
 * affects it changes. Setters return early on an equal value; otherwise they drop the hint where
 * the size may differ and ask for a layout or a repaint. Short texts share one table of sizes
 * across all instances.
 */
#include "presentation/screens/cart/texto_fila.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>

#include <utility>

TextoFila::TextoFila(QWidget* parent) : QWidget(parent), fuente_(font()) {}

TextoFila::TextoFila(const QString& text, QWidget* parent) : QWidget(parent), text_(text), fuente_(font()) {}

void TextoFila::setFuente(const QFont& fuente) {
    // Set before the early return: even a font equal to the current one counts as chosen, and
    // later changes of the widget's font no longer replace it.
    fuentePropia_ = true;
    if (fuente == fuente_) return;
    fuente_ = fuente;
    hint_.reset();
    updateGeometry();
    update();
}

QSize TextoFila::medir() const { return medida(fuente_, alignment_, text_, soloAlto_); }

QSize TextoFila::medida(const QFont& fuente, Qt::Alignment alignment, const QString& text, bool soloAlto) {
    // A label's measure of plain text: its bounding box, centring left out.
    const int flags = int(alignment & ~(Qt::AlignVCenter | Qt::AlignHCenter));
    // The height comes from a fixed letter, so it is the same for every text, and the width is
    // left to the layout.
    if (soloAlto) return {0, medida(fuente, alignment, QStringLiteral("M")).height()};
    // Prices, quantities and signs repeat over a long ticket: each is shaped once per font.
    if (text.size() > 12) return QFontMetrics(fuente).boundingRect(0, 0, 2000, 2000, flags, text).size();
    static QHash<QString, QSize> medidas;
    // Font, flags and text all affect the size, so all three form the key, with a separator
    // character between them.
    const QString clave = fuente.key() + QChar(0x1f) + QString::number(flags) + QChar(0x1f) + text;
    const auto it = medidas.constFind(clave);
    if (it != medidas.constEnd()) return *it;
    const QSize m = QFontMetrics(fuente).boundingRect(0, 0, 2000, 2000, flags, text).size();
    // Checked before inserting, so the table holds at most 4097 entries; it is then emptied whole
    // and refills with the texts still in use.
    if (medidas.size() > 4096) medidas.clear();
    medidas.insert(clave, m);
    return m;
}

QSize TextoFila::sizeHint() const {
    if (!hint_) hint_ = medir();
    return *hint_;
}

void TextoFila::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // Measured again only when a layout already asked for the old size.
    const std::optional<QSize> antes = std::exchange(hint_, std::nullopt);
    // The height does not depend on the text, so the old hint, if there was one, stays valid.
    if (soloAlto_) hint_ = antes;
    else if (!antes || sizeHint() != *antes) updateGeometry();
    update();
}

void TextoFila::setSoloAlto(bool soloAlto) {
    if (soloAlto == soloAlto_) return;
    soloAlto_ = soloAlto;
    hint_.reset();
    updateGeometry();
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
    if (event->type() == QEvent::FontChange && !fuentePropia_) {
        fuente_ = font();
        hint_.reset();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void TextoFila::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter p(this);
    p.setFont(fuente_);
    p.setPen(QPen(color_ ? QBrush(*color_) : palette().brush(QPalette::WindowText), p.pen().widthF()));
    p.drawText(rect(), int(alignment_) | Qt::TextForceLeftToRight, text_);
}
