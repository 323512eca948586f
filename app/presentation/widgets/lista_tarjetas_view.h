#pragma once
// The body of a card list page: a busy bar while the first load runs, an
// empty state (round icon, title, text, an optional button) and the scrolled
// cards, laid out in columns of equal cards on a wide window and one under the
// other on a phone.

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QStackedWidget>

#include <functional>

class QPushButton;
class QScrollArea;

class ListaTarjetasView : public QStackedWidget {
    Q_OBJECT
public:
    struct EstadoVacio {
        QString icono;
        QRgb color = 0;
        int ladoIcono = 40;   // the icon's size (an AppIcons glyph)
        QString titulo;
        QString texto;
        QString boton;         // none when empty
        QString nombreBoton;
    };
    struct Medidas {
        int anchoMaximoTarjeta = 480;
        int altoTarjeta = 180;
        int margenAncho = 16;   // around the columns
        int extraAncho = 0;     // room left under the columns
        bool altoPorAncho = false;  // phone cards take the height their width needs
    };

    ListaTarjetasView(const EstadoVacio& vacio, const QString& nombreLista, QWidget* parent);

    enum class Vista { cargando, vacio, lista };
    void mostrar(Vista vista) { setCurrentIndex(int(vista)); }
    QWidget* rejilla() const { return rejilla_; }
    QScrollArea* scroll() const { return scroll_; }
    QPushButton* botonVacio() const { return botonVacio_; }
    // Places the cards for the page's width (ancho: the wide layout).
    void acomodar(const QList<QWidget*>& tarjetas, bool ancho, const Medidas& medidas);

signals:
    void botonVacioPulsado();

private:
    QWidget* crearVacio(const EstadoVacio& vacio);

    QScrollArea* scroll_;
    QWidget* rejilla_;
    QPushButton* botonVacio_ = nullptr;
};
