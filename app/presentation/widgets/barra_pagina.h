#pragma once
// The white bar along the top of a page, ruled below, that starts with a back
// arrow ("Atrás"). The page puts its title and actions in fila() and sets the
// bar's margins and height.

#include <QtWidgets/QWidget>

#include <functional>

class IconBtn;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

class BarraPagina : public QWidget {
    Q_OBJECT
public:
    BarraPagina(const QString& nombre, std::function<void()> alVolver, QWidget* parent);

    QHBoxLayout* fila() const { return fila_; }
    QToolButton* atras() const { return atras_; }

    // The page's title, taking the free width.
    QLabel* agregarTitulo(const QString& texto);
    // An icon action at the end of the bar; `ayuda` is its tooltip.
    IconBtn* agregarBoton(const QString& icono, const QString& nombre, const QString& ayuda);
    // Gives a button the round look of the actions, its symbol in `color` (a palette name).
    static void redondear(QAbstractButton* boton, const QString& color = QStringLiteral("@gray700"));

private:
    QHBoxLayout* fila_;
    QToolButton* atras_;
};
