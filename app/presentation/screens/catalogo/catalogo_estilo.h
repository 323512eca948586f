#pragma once
// The few looks the catalogue screens share, asked of one place.

#include <QtCore/QString>
#include <QtGui/QColor>

#include <QCoro/QCoroTask>

class QWidget;
class QComboBox;
class QLabel;
class QToolButton;
class CobaluCachedImage;

namespace catalogo_estilo {

QColor acento();
QColor error();
QColor exito();
QColor ambar();
QColor texto();
QColor textoSuave();
QColor borde();
QColor fondo();
QColor tarjeta();
int radio();
int espacio();

QLabel* seccion(const QString& texto, QWidget* parent = nullptr);  // small grey capitals
// A drop-down list (the theme draws its arrow).
QComboBox* lista(QWidget* parent = nullptr);
// A glyph of the icon font on a tool button, in the theme's ink (or `color`).
void icono(QToolButton* boton, const QString& glifo, int lado = 22, const QColor& color = {});
// A `lado`-square tile with a white initial on a diagonal gradient (a category
// or product without a picture); a stored picture laid over it by cubrirConImagen.
QWidget* miniatura(const QString& letra, const QColor& desde, const QColor& hasta, int lado, int radio, int px,
                   QWidget* parent = nullptr);
// The tap area of a picture: `boton` (transparent, its icon and text) on a
// rounded tile of the theme's faint fill and a hairline border.
QWidget* zonaImagen(QToolButton* boton, int radio, QWidget* parent = nullptr);
void mensajeError(QWidget* origen, const QString& texto);
void mensaje(QWidget* origen, const QString& texto);
void mensajeExito(QWidget* origen, const QString& texto);
bool esAncho(int ancho);
// The stored picture at `url` laid over `caja` (a thumbnail or an image area),
// `margen` pixels in, with `radio` corners; what is under it shows while it
// loads and when it cannot be shown. Taps go through to `caja`.
CobaluCachedImage* cubrirConImagen(QWidget* caja, const QString& url, int radio, int margen = 0);
// A yes/no question opened without a nested loop; dismissing it is no.
QCoro::Task<bool> confirmar(QWidget* parent, QString titulo, QString texto, QString botonSi, bool peligro = true);

}  // namespace catalogo_estilo
