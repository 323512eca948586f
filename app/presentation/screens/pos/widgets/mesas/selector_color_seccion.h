#pragma once
// The six section colours as round swatches; the chosen one has a thick ring
// in its colour and a check mark. A colour outside the palette marks none.

#include <QtWidgets/QWidget>

class QPushButton;

class SelectorColorSeccion : public QWidget {
    Q_OBJECT
public:
    explicit SelectorColorSeccion(QString inicial, QWidget* parent = nullptr);
    const QString& elegido() const { return elegido_; }

private:
    void pintar();

    QString elegido_;
    QList<QPushButton*> muestras_;
};
