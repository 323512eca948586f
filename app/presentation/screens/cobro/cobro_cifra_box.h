#pragma once
// A rounded box with a caption over a large figure: the change, the balance
// left or what is missing. Each charge front end gives its own frame and
// weight; the figure's colour comes with each value.

#include <QtCore/QMargins>
#include <QtGui/QColor>

#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"

class QLabel;

class CobroCifraBox : public UiSuperficie {
    Q_OBJECT
public:
    struct Forma {
        QString nombre;         // the box's object name
        QString nombreCaption;  // and its labels'
        QString nombreValor;
        QColor fondo;
        QColor borde;           // none when invalid
        int radio = 12;
        QMargins margenes;
        UiEstilo::Rol rolCaption = UiEstilo::Rol::muted;
        int peso = 700;         // the figure's font weight
    };

    CobroCifraBox(Forma forma, QWidget* parent = nullptr);

    void mostrar(const QString& caption, const QString& valor, const QColor& color);

    QLabel* caption() const { return caption_; }
    QLabel* valor() const { return valor_; }

private:
    Forma forma_;
    QLabel* caption_;
    QLabel* valor_;
};
