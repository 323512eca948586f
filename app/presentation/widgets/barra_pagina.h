#pragma once
// The white bar along the top of a page, ruled below, that starts with a back
// arrow ("Atrás"). The page puts its title and actions in fila() and sets the
// bar's margins and height.

#include <QtWidgets/QWidget>

#include <functional>

class QHBoxLayout;
class QToolButton;

class BarraPagina : public QWidget {
    Q_OBJECT
public:
    BarraPagina(const QString& nombre, std::function<void()> alVolver, QWidget* parent);

    QHBoxLayout* fila() const { return fila_; }
    QToolButton* atras() const { return atras_; }

private:
    QHBoxLayout* fila_;
    QToolButton* atras_;
};
