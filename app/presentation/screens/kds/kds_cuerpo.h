#pragma once
// The body of a kitchen display: the message while the business loads or after
// an error, the spinner while the orders load, or the board once they are there.

#include <QtWidgets/QStackedWidget>

#include "presentation/widgets/ui/ui_estilo.h"

class KdsFuente;
class QLabel;

class KdsCuerpo : public QStackedWidget {
    Q_OBJECT
public:
    // tamLetra: the messages' font size; prefijoError: the words before the error.
    KdsCuerpo(int tamLetra, QString prefijoError, QWidget* parent);
    void setTablero(QWidget* tablero);

    // Shows the source's wait or error; true when the list is there for the board.
    bool mostrarEstado(const KdsFuente& fuente);
    void mostrarTablero() { setCurrentWidget(tablero_); }
    bool enTablero() const { return tablero_ && currentWidget() == tablero_; }
    // The message on screen, empty when none.
    QString textoMensaje() const;

private:
    void mostrarMensaje(const QString& texto, UiEstilo::Tono tono);

    int tamLetra_;
    QString prefijoError_;
    QLabel* mensaje_;
    QWidget* cargando_;
    QWidget* tablero_ = nullptr;
};
