#pragma once
// The title bar of a page: an optional button at the left, the title taking the
// free width and a row for the actions at the right.
//
//   auto* barra = new UiBarraTitulo(volver, u"Categorías"_s, this);
//   barra->acciones()->addWidget(recargar);

#include <QtWidgets/QWidget>

class QHBoxLayout;
class QLabel;

class UiBarraTitulo : public QWidget {
    Q_OBJECT
public:
    UiBarraTitulo(QWidget* izquierda, const QString& titulo, QWidget* parent = nullptr);
    QLabel* titulo() const { return titulo_; }
    QHBoxLayout* acciones() const { return acciones_; }

private:
    QLabel* titulo_;
    QHBoxLayout* acciones_;
};
