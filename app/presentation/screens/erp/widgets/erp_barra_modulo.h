#pragma once
// The top bar of a console module screen (waste, reminders, settings): the
// "Menú ERP" button that opens the console's drawer; the screen adds its title
// and actions to fila().

#include <QtWidgets/QWidget>

class AppContainer;
class QHBoxLayout;
class QVBoxLayout;
class UiBotonIcono;

class ErpBarraModulo : public QWidget {
    Q_OBJECT
public:
    // `pantalla` is the screen the drawer opens over.
    ErpBarraModulo(AppContainer& c, QWidget* pantalla);
    // The screen's frame: the dark page, its root column without margins and the bar on top.
    struct Pagina {
        QVBoxLayout* raiz;
        ErpBarraModulo* barra;
    };
    static Pagina enPantalla(AppContainer& c, QWidget* pantalla);
    QHBoxLayout* fila() const { return fila_; }
    // A glyph button of the bar, not yet placed.
    UiBotonIcono* boton(const QString& nombre, const QString& pista, const QString& simbolo);

private:
    QHBoxLayout* fila_;
};
