/*
 * Holds the whole text apart from the one on show, and works out the shown, elided form again when
 * the text, the width, the font or the style changes.
 */
#include "presentation/widgets/ui/ui_texto_recortado.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>

UiTextoRecortado::UiTextoRecortado(const QString& texto, UiEstilo::Rol rol, QWidget* parent) : QLabel(parent) {
    UiEstilo::rol(this, rol);
    // Ignored makes the layout disregard the width hint, so a long text cannot push its row wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextoCompleto(texto);
}

void UiTextoRecortado::setTextoCompleto(const QString& texto) {
    completo_ = texto;
    recortar();
    updateGeometry();
}

QSize UiTextoRecortado::sizeHint() const {
    // Measured on the whole text: the label's own text may already be cut and would report only
    // the cut width.
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(completo_) + contentsMargins().left() + contentsMargins().right(),
            QLabel::sizeHint().height()};
}

QSize UiTextoRecortado::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void UiTextoRecortado::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    recortar();
}

void UiTextoRecortado::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) recortar();
}

void UiTextoRecortado::recortar() {
    const QString visible = fontMetrics().elidedText(completo_, Qt::ElideRight, std::max(contentsRect().width(), 1));
    if (visible != text()) setText(visible);
    setToolTip(visible == completo_ ? QString() : completo_);
}
