#pragma once
// The body of an administration list page: one column at most a given width,
// centred, with the page's rows (a search field, chips…) over the scrolled list
// of cards.

#include <QtWidgets/QWidget>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

class ListaCentradaView : public QWidget {
    Q_OBJECT
public:
    ListaCentradaView(int anchoMaximo, QWidget* parent);

    // Adds a row over the list.
    void agregarFila(QWidget* fila);
    // Adds the page's search field over the list.
    QLineEdit* agregarBusqueda(const QString& ayuda);
    // The column, parent of the rows; the list, parent of the cards.
    QWidget* cuerpo() const { return cuerpo_; }
    QWidget* lista() const { return lista_; }
    // The scrolled area of the list (for a pull-to-refresh).
    QScrollArea* scroll() const { return scroll_; }

    // Empties the list; the page then adds its cards and ends with terminar().
    void vaciar();
    void agregar(QWidget* tarjeta);
    // "Cargando…" in place of the cards.
    void agregarCargando();
    void terminar();

private:
    QWidget* cuerpo_;
    QVBoxLayout* columna_;
    QScrollArea* scroll_;
    QWidget* lista_;
    QVBoxLayout* listaLayout_;
};
