#pragma once
// The heading of a section of a page or a form: small grey capitals (or a
// subtitle) at the left, an optional text action at the right.
//
//   auto* h = new UiEncabezadoSeccion(u"Métodos de pago"_s, this);
//   connect(h->agregarAccion(u"Ver todo"_s), &QPushButton::clicked, …);

#include <QtWidgets/QWidget>

class QLabel;
class QHBoxLayout;
class UiBoton;

class UiEncabezadoSeccion : public QWidget {
    Q_OBJECT
public:
    enum class Estilo { capitales, subtitulo };
    explicit UiEncabezadoSeccion(const QString& titulo, QWidget* parent = nullptr, Estilo estilo = Estilo::capitales);

    QLabel* titulo() const { return titulo_; }
    void setTitulo(const QString& titulo);
    UiBoton* agregarAccion(const QString& texto);

private:
    QLabel* titulo_;
    QHBoxLayout* fila_;
    Estilo estilo_;
};
