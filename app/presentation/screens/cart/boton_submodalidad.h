#pragma once
// One choice of a take-away ticket ("Envío" or "Retiro"): a card tinted with
// its colour holding the icon and title in the colour and a grey subtitle.

#include <QtWidgets/QAbstractButton>

#include "presentation/providers/cart/order_modality.h"

class BotonSubmodalidad : public QAbstractButton {
    Q_OBJECT
public:
    BotonSubmodalidad(OrderModality icono, const QString& titulo, const QString& subtitulo, QRgb color,
                      QWidget* parent = nullptr);
    QString titulo() const { return titulo_; }
    QString subtitulo() const { return subtitulo_; }
    QSize sizeHint() const override { return {160, 64}; }
    QSize minimumSizeHint() const override { return {100, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OrderModality icono_;
    QString titulo_;
    QString subtitulo_;
    QRgb color_;
};
