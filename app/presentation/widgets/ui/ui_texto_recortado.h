#pragma once
// A one-line label that never widens its row: when its text does not fit it is cut
// with an ellipsis, and the whole text goes to the tooltip.
//
//   auto* tel = new UiTextoRecortado(u"Contacto: +52 55 1234 5678"_s, UiEstilo::Rol::muted, this);

#include <QtWidgets/QLabel>

#include "presentation/widgets/ui/ui_estilo.h"

class UiTextoRecortado : public QLabel {
    Q_OBJECT
public:
    explicit UiTextoRecortado(const QString& texto, UiEstilo::Rol rol = UiEstilo::Rol::body, QWidget* parent = nullptr);
    void setTextoCompleto(const QString& texto);
    QString textoCompleto() const { return completo_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void recortar();
    QString completo_;
};
