#pragma once
// The centred placeholder of an empty inbox tab or a search with no result.

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

class PosNotificationsEmpty : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString titulo;
        QString mensaje;
        QString icono;                   // a glyph of AppGlyphs
        QRgb color = 0;                  // 0: the default green
        std::function<void()> onAccion;  // none: refresh the inbox at the tap
        QString textoAccion;             // empty: "Actualizar bandeja"
        QString iconoAccion;             // a glyph; empty: the refresh icon
    };
    explicit PosNotificationsEmpty(Inputs inputs, QWidget* parent = nullptr);
};
