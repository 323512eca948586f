#pragma once
// Small pieces shared by the sign-in, PIN and sign-up screens, drawn with the
// theme's colours and type scale: logo, spinner, round badge, title, text and
// buttons by tone.

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QLabel;
class QBoxLayout;
class UiIcono;
class QPushButton;
class QDialog;

namespace AuthWidgets {

enum class Tono { primario, error, aviso, exito, neutro };

QColor color(Tono tono);
// A font of the theme's type scale at `pixelSize` logical pixels.
void fuente(QWidget* w, int pixelSize, int weight = QFont::Normal);
// Marks a screen as a page: the theme's page background behind it.
void pagina(QWidget* screen);
// An image of assets/images ("logopos.png"); null when it is missing.
QPixmap imagen(const QString& archivo);
QWidget* logo(int alto, QWidget* parent);
QWidget* spinner(QWidget* parent, int size = 28);
// A glyph of the icon font on a round disc of the tone's colour, `size` across.
UiIcono* badge(const QString& simbolo, Tono tono, QWidget* parent, int size = 72);
void tamanoBadge(UiIcono* badge, Tono tono, int size);
QLabel* titulo(const QString& text, QWidget* parent);
QLabel* texto(const QString& text, QWidget* parent);
// A hidden line under a field for its error, in the theme's error colour.
QLabel* textoError(QWidget* parent);
QPushButton* boton(const QString& text, Tono tono, QWidget* parent);
// An outlined button in the tone's colour (secondary actions such as signing out).
QPushButton* botonBorde(const QString& text, Tono tono, QWidget* parent);
// Adds a screen's column centred by stretches (not by an alignment), so it takes
// its full width up to its maximum and its wrapped texts get the height they need.
void columnaCentrada(QBoxLayout* layout, QWidget* column);
QPushButton* botonTexto(const QString& text, QWidget* parent);
// A dialog's closing row: "Cancelar" (rejects) and "Guardar", on the right of `layout`; gives "Guardar".
QPushButton* filaCancelarGuardar(QDialog* dialog, QBoxLayout* layout);

// A floating message for a while (over `context`'s window when there is no root view).
void mensaje(QWidget* context, const QString& text, Tono tono, int ms = 3000);

}  // namespace AuthWidgets
