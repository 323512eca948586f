#pragma once
// The side drawer of every finance-console screen: who is signed in and the sum of
// the groups' balances, the console's screens, the way back to the point of sale and
// the lock. Opened over the screen that holds it; it builds from the holders each
// time it opens and closes after every choice.

#include <QtWidgets/QWidget>

#include <functional>

class AppContainer;
class QPushButton;

class ErpDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 295;

    // Counts of the badges; an empty function shows no badge.
    struct Contadores {
        std::function<int()> pagosVencidos;
        std::function<int()> recordatoriosPendientes;
        std::function<int()> recordatoriosVencidos;
    };
    static Contadores& contadores();

    // One entry: its text, glyph and route ("" for "Inicio").
    struct Entrada {
        QString texto;
        char32_t icono;
        QString ruta;
    };
    static const QList<Entrada>& entradas();

    // The left button of a console page's title bar: "Menú ERP" when the console's menu
    // opener is given, else "Volver", which pops the page.
    static QPushButton* botonMenuOVolver(const std::function<void()>& abrirMenu, QWidget* parent);
    // Opens the drawer over `pantalla` (a console screen or a widget inside one).
    static ErpDrawer* abrir(AppContainer& c, QWidget* pantalla);

    ErpDrawer(AppContainer& c, QWidget* pantalla, QWidget* parent);
    void cerrar();
    // What an entry does (see entradas()); exposed for tests.
    void navegarA(const QString& ruta, bool esInicio);
    void volverAlPuntoDeVenta();
    void cerrarSesion();

    // The console screen holding `w` whose class (or object name, as a route's
    // placeholder has) is `ruta`, else none.
    static QWidget* pantallaDe(QWidget* w, const QString& ruta);

signals:
    void cerrado();

private:
    AppContainer& c_;
    QWidget* pantalla_;
    QWidget* velo_ = nullptr;
};
