#pragma once
// The hooks the application style sheet (AppTheme::styleSheet) draws: a screen
// names what a widget is, never how it looks.
//
//   UiEstilo::rol(label, UiEstilo::Rol::title);          // type scale role
//   UiEstilo::tono(label, UiEstilo::Tono::danger);       // meaning colour of a text
//   UiEstilo::variante(button, UiEstilo::Variante::secondary);
//   UiEstilo::temaOscuro(consolePage);                   // the dark theme for a subtree
//   UiEstilo::elevar(card, 2);                           // a soft shadow of the elevation scale

#include <QtCore/QString>
#include <QtCore/QVariant>

class QColor;
class QLabel;
class QWidget;

class UiEstilo {
public:
    enum class Rol { display, headline, title, subtitle, body, label, caption, overline, muted, error, money };
    enum class Variante { primary, secondary, tonal, text, danger, success };
    enum class Tono { none, neutral, primary, info, success, warning, danger, muted };
    enum class Tamano { normal, small, large };

    static QString nombre(Rol rol);
    static QString nombre(Variante variante);
    static QString nombre(Tono tono);

    // Sets a style property and re-applies the style sheet to the widget and its children.
    static void propiedad(QWidget* w, const char* nombre, const QVariant& valor);
    static void rol(QLabel* label, Rol rol);
    static void tono(QWidget* w, Tono tono);
    static void variante(QWidget* boton, Variante variante);
    static void tamano(QWidget* boton, Tamano tamano);
    // Page background.
    static void pagina(QWidget* w);
    // A 1-px line (a QFrame).
    static QWidget* divisor(QWidget* parent = nullptr);
    // The subtree drawn in the dark (or light) theme, whatever the application's.
    static void temaOscuro(QWidget* w, bool oscuro = true);
    // A page of the dark theme (the console's screens and panels).
    static void paginaOscura(QWidget* w);
    // A soft shadow of the elevation scale (0 removes it).
    static void elevar(QWidget* w, int nivel);
    // A colour a Part fixes for a text (through the palette, no style string); the
    // label must not carry a role that sets its own colour.
    static void colorTexto(QWidget* w, const QColor& color);
    // A font of the theme's family at a pixel size (not for buttons: the style
    // sheet sets theirs; use Tamano or a role).
    static void fuente(QWidget* w, int pixelSize, int weight = 400, double letterSpacing = 0);
    // Both at once: the theme's font at a pixel size and a fixed text colour.
    static void letra(QWidget* w, int pixelSize, int weight, const QColor& color, double letterSpacing = 0);
    // A fill colour a Part fixes for a button or a progress bar's chunk (a screen's
    // own accent); the rest of the look stays the theme's. An invalid colour removes it.
    static void colorRelleno(QWidget* w, const QColor& color);
    // A chosen segment in a colour a Part fixes: a faint fill of it, and its border
    // and text in it (fill and border at the given opacities). An invalid colour removes it.
    static void colorContorno(QWidget* boton, const QColor& color, double opacidadFondo = 0.10,
                              double opacidadBorde = 1.0);
    // A button of a tight row of choices ("$30.0" four to a phone row): almost
    // no padding around its text. Fill, outline and tightness add up.
    static void compacto(QWidget* boton, bool compacto = true);
    // The style again after a property changed by hand.
    static void repulir(QWidget* w);
};
