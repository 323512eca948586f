#pragma once
// The dark look shared by the finance console's screens and modals, and the
// texts they all write the same way.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <functional>

class AppContainer;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;
struct ErpIcono;

namespace ErpUi {

// The console's dark theme and page background on a console widget.
void aplicar(QWidget* w);

// A text of the theme's family at a size and weight; an invalid colour keeps the theme's.
QLabel* texto(const QString& t, int px, int peso, const QColor& color, QWidget* parent);
QLabel* titulo(const QString& t, QWidget* parent);
QLabel* rotulo(const QString& t, QWidget* parent);  // a small muted caption above a field
QLabel* suave(const QString& t, QWidget* parent);   // secondary text
QPushButton* boton(const QString& t, bool primario, QWidget* parent);
QPushButton* botonIcono(ErpIcono icono, const QString& pista, QWidget* parent);
// A chip the caller marks as chosen or not.
QPushButton* chip(const QString& t, QWidget* parent);
void marcarChip(QPushButton* chip, bool elegido, const QColor& acento);
// An icon in a circle tinted with `color` (alpha 0-255 for the fill).
QLabel* circuloIcono(ErpIcono icono, const QColor& color, int diametro, int alphaRelleno, QWidget* parent);
// Header of a modal: icon, title and a close button.
QHBoxLayout* encabezado(ErpIcono icono, const QString& t, std::function<void()> cerrar, QWidget* parent);

// The title bar of a console page: a left button, the title and room for actions.
struct Barra {
    QWidget* widget = nullptr;
    QLabel* titulo = nullptr;
    QHBoxLayout* acciones = nullptr;
};
Barra barra(QPushButton* izquierda, const QString& titulo, QWidget* parent);
// "Menú ERP" when the console's menu opener is given, else a back button that pops the page.
QPushButton* botonMenuOVolver(const std::function<void()>& abrirMenu, QWidget* parent);
// A scrolling column, centred and at most `anchoMaximo` wide on a wide window
// (the caller sets the limit from the width), full width otherwise.
struct Columna {
    QWidget* scroll = nullptr;  // the QScrollArea
    QWidget* contenido = nullptr;
    QVBoxLayout* col = nullptr;
};
Columna columna(QWidget* parent);
void limitarAncho(Columna& c, int ancho, int anchoMaximo);

// Takes every item out of the layout; its widgets go away once the event loop
// runs (one of them may be the button whose click got us here) and are no
// longer found among the parent's children.
void vaciar(QLayout* layout);
void descartar(QWidget* w);

// The business a form writes for: the signed-in profile's, else the one the console holds.
QString negocioDeTrabajo(AppContainer& c);

// "$1,234.50", a minus before negative amounts.
QString dinero(double monto);
// 1500 -> "1500", 12.5 -> "12.50".
QString montoEditable(double monto);
// A decimal with a point and no grouping; anything else 0.
double leerMonto(const QString& texto);

// The twelve colours offered for groups and categories, as stored texts.
QStringList paletaColores();
// A row of round colour swatches; the chosen one matches without regard to case.
QWidget* selectorColores(const QString& elegido, std::function<void(QString)> elegir, QWidget* parent);
// A grid of icon tiles for the keys; the chosen one highlighted.
QWidget* selectorIconos(const QStringList& claves, const QString& elegido, std::function<void(QString)> elegir,
                        QWidget* parent);

}  // namespace ErpUi
