#pragma once
// The line under the PIN dots both PIN screens keep: the last error in red,
// or a spinner while the PIN is checked or saved.

#include <QtWidgets/QStackedWidget>

class QLabel;

class PinLineaEstado : public QStackedWidget {
    Q_OBJECT
public:
    PinLineaEstado(int alto, QWidget* parent = nullptr);

    // The spinner while `esperando`, else `error` (empty: nothing).
    void mostrar(bool esperando, const QString& error);

private:
    QLabel* error_;
};
