#pragma once
// One row of a short list: an optional icon, a title with a subtitle under it,
// and at the right a trailing text (an amount, a state) or widget, optionally a
// chevron. A tap emits clicked(). Long lists paint their rows in an item view.
//
//   auto* fila = new UiFilaLista(u"Impresora de cocina"_s, u"192.168.1.40"_s, this);
//   fila->setIcono(AppGlyphs::printer());
//   fila->setTextoFinal(Formato::dinero(120));

#include <QtWidgets/QFrame>

class QHBoxLayout;
class QLabel;
class UiIcono;

class UiFilaLista : public QFrame {
    Q_OBJECT
public:
    UiFilaLista(const QString& titulo, const QString& subtitulo = {}, QWidget* parent = nullptr);

    void setTitulo(const QString& titulo);
    void setSubtitulo(const QString& subtitulo);
    void setIcono(const QString& simbolo, const QColor& color = {});
    void setTextoFinal(const QString& texto);
    // A widget at the right (a chip, a switch); the row keeps it.
    void setFinal(QWidget* widget);
    void setChevron(bool visible);
    void setSeleccionada(bool seleccionada);
    // Plain: no border nor fill (rows inside a card).
    void setPlana(bool plana);
    QLabel* titulo() const { return titulo_; }
    QLabel* subtitulo() const { return subtitulo_; }
    QLabel* textoFinal() const { return final_; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHBoxLayout* fila_;
    UiIcono* icono_ = nullptr;
    QLabel* titulo_;
    QLabel* subtitulo_;
    QLabel* final_;
    QWidget* extra_ = nullptr;
    UiIcono* chevron_ = nullptr;
};
