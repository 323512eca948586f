#pragma once
// The dark look the console's waste, reminder and settings screens share: colours,
// the reasons' accents and icons, chips, amounts and the centred body column.

#include <QtCore/QString>
#include <QtGui/QColor>

#include "domain/enums/erp_motivo_merma.h"

class AppContainer;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class QScrollArea;
class UiChipColores;

namespace erp_modulos_estilo {

QColor fondo();     // page
QColor tarjeta();   // cards and fields
QColor texto();
QColor suave();     // secondary text
QColor borde();

QColor acento(ErpMotivoMerma motivo);
char32_t icono(ErpMotivoMerma motivo);

// A label drawing one glyph of the icon font.
QLabel* icono(char32_t codigo, const QColor& color, int size, QWidget* parent = nullptr);
// A glyph on a rounded tile tinted with its colour.
QLabel* mosaico(char32_t codigo, const QColor& color, int size, QWidget* parent = nullptr);
// A checkable pill; `color` fills it when checked.
UiChipColores* chip(const QString& texto, const QColor& color, QWidget* parent = nullptr);
// A glyph before the chip's text, in `color` while the chip is not chosen.
void iconoChip(UiChipColores* chip, char32_t codigo, const QColor& color);

// "$1,234.50".
QString dinero(double monto);
// Without decimals when whole, else two.
QString cantidad(double valor);
// A number typed with "," or "." as decimal point; none when it does not parse.
std::optional<double> leerNumero(const QString& texto);

// A screen's frame: the module look, its root column and the top bar with the
// "Menú ERP" button; the screen adds its title and actions to `fila`.
struct Marco {
    QVBoxLayout* raiz = nullptr;
    QWidget* barra = nullptr;
    QHBoxLayout* fila = nullptr;
};
Marco marco(QWidget* pantalla, AppContainer& c);
// The screen's floating action button, kept 20 px off its bottom-right corner.
void anclarAbajoDerecha(QWidget* boton, const QWidget* pantalla);
// A glyph button of the top bar.
QPushButton* botonBarra(QWidget* barra, const QString& nombre, const QString& tooltip, char32_t codigo);

// The body column: at most 720 wide, centred, from a 750-wide window on.
QWidget* columnaCentrada(QWidget* cuerpo, QWidget* parent);

}  // namespace erp_modulos_estilo
