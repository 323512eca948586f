#pragma once
// The option sheets of the floor plan (a table's, an area's, a section's, the
// reasons to free a table, the table lists of a move or a seating): a white
// panel with a header, an optional text and rows separated by dividers. It ends
// with the chosen row's index, or none when closed.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QRgb>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

struct OpcionHoja {
    QString titulo;
    QString subtitulo;           // empty: none
    QString icono;               // a glyph before the title, in its colour; empty: none
    std::optional<QRgb> color;   // the title's colour; none: ink
    bool negrita = false;
    bool marcada = false;        // a check mark at the right
    bool flecha = false;         // an arrow at the right
    bool divisorAntes = false;
};

struct HojaOpcionesMesa {
    QString titulo;
    QString texto;               // empty: none
    bool botonCerrar = false;
    int anchoMaximo = 520;
    QList<OpcionHoja> opciones;

    QCoro::Task<std::optional<int>> mostrar(QWidget* context) const;
};
