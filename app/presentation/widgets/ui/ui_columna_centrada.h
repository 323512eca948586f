#pragma once
// A content widget centred in the width, at most a given width wide (the caller
// picks the limit, e.g. from the window's width); the full width without one.
//
//   scroll->setWidget(new UiColumnaCentrada(cuerpo, 720, scroll));

#include <QtWidgets/QWidget>

class UiColumnaCentrada : public QWidget {
    Q_OBJECT
public:
    // Takes `contenido` in; `anchoMaximo` as setAnchoMaximo.
    explicit UiColumnaCentrada(QWidget* contenido, int anchoMaximo = 0, QWidget* parent = nullptr);
    QWidget* contenido() const { return contenido_; }
    // 0 or less: no limit.
    void setAnchoMaximo(int ancho);

private:
    QWidget* contenido_;
};
