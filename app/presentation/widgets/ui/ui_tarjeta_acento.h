#pragma once
// A card with a strip of an accent colour along its whole left edge (an order's
// delivery mode, a request's state): the surface, a hairline border and the
// strip, with the content on a vertical layout.
//
//   auto* card = new UiTarjetaAcento(QColor::fromRgba(AppPalette::kViolet500), this);
//   card->contenido()->addWidget(…);

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

class QVBoxLayout;

class UiTarjetaAcento : public QFrame {
    Q_OBJECT
public:
    explicit UiTarjetaAcento(const QColor& acento, QWidget* parent = nullptr, int radio = 14);
    void setAcento(const QColor& acento);
    QColor acento() const { return acento_; }
    QVBoxLayout* contenido() const { return layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor acento_;
    int radio_;
    QVBoxLayout* layout_;
};
