#pragma once
// The looks the rule editor's cards share, asked of one place.

#include <QtCore/QString>
#include <QtGui/QColor>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace regla_editor_estilo {

// A white card with the theme's border.
void tarjeta(QFrame* frame);
// Such a card named nombre, with a column laid in it.
QFrame* tarjetaConColumna(const QString& nombre, QWidget* parent);
// An icon of the icon font in a tinted box, a bold heading and a grey line under it.
QHBoxLayout* encabezado(const QString& icono, const QString& titulo, const QString& linea, QWidget* parent);
// A small bold caption over a field.
QLabel* etiqueta(const QString& texto, QWidget* parent);
// One half of a two-way choice; marcarSegmento paints it chosen or not.
QPushButton* segmento(const QString& texto, QWidget* parent);
void marcarSegmento(QPushButton* boton, bool elegido, QRgb color);

}  // namespace regla_editor_estilo
