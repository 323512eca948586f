#pragma once
// A rounded box with a caption over a large figure: the change, the balance
// left or what is missing. Each charge front end gives its own frame and
// weight; the figure's colour comes with each value.

#include <QtCore/QMargins>
#include <QtGui/QRgb>
#include <QtWidgets/QFrame>

class QLabel;

class CobroCifraBox : public QFrame {
    Q_OBJECT
public:
    struct Forma {
        QString nombre;         // the box's object name
        QString nombreCaption;  // and its labels'
        QString nombreValor;
        QString hoja;           // the box's style sheet, palette names allowed
        QMargins margenes;
        QString rolCaption;     // "muted" or "caption"
        int peso = 700;         // the figure's font weight
    };

    CobroCifraBox(Forma forma, QWidget* parent = nullptr);

    void mostrar(const QString& caption, const QString& valor, QRgb color);
    void mostrar(const QString& caption, const QString& valor, const QString& color);

    QLabel* caption() const { return caption_; }
    QLabel* valor() const { return valor_; }

private:
    Forma forma_;
    QLabel* caption_;
    QLabel* valor_;
};
