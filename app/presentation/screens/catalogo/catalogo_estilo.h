#pragma once
// The few looks the catalogue screens share, asked of one place.

#include <QtCore/QString>
#include <QtGui/QColor>

#include <QCoro/QCoroTask>

class QWidget;
class QComboBox;
class QLabel;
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

QString hoja();  // style sheet of the catalogue screens
// A style sheet with the theme's colours put for its @names (@primario, @peligro, @suave, …).
QString css(QString plantilla);
QLabel* seccion(const QString& texto, QWidget* parent = nullptr);  // small grey capitals
// A drop-down list of the catalogue's look, with its arrow drawn on the field.
QComboBox* lista(QWidget* parent = nullptr);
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
