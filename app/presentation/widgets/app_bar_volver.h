#pragma once
// The top bar of a pushed page on the surface colour, ruled below: a "←"
// button ("Volver") and the title. The page adds its own actions to fila(),
// rows under it to columna(), and sets the margins.

#include <QtWidgets/QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

class AppBarVolver : public QWidget {
    Q_OBJECT
public:
    AppBarVolver(const QString& titulo, std::function<void()> alVolver, QWidget* parent);

    QVBoxLayout* columna() const { return columna_; }
    QHBoxLayout* fila() const { return fila_; }
    QToolButton* atras() const { return atras_; }
    QLabel* titulo() const { return titulo_; }

private:
    QVBoxLayout* columna_;
    QHBoxLayout* fila_;
    QToolButton* atras_;
    QLabel* titulo_;
};
