#pragma once
// The phone field of the customer selector, formatted as typed, with its clear
// button and, while a search runs, the "Buscando cliente…" indicator.

#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class ClienteSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit ClienteSearchBar(QWidget* parent = nullptr);

    QLineEdit* campo() const { return campo_; }
    // Shows the text (kept when equal, so the caret stays) and the indicator.
    void mostrar(const QString& telefono, bool buscando);

signals:
    void telefonoCambiado(const QString& texto);

private:
    QLineEdit* campo_;
    QPushButton* limpiar_;
    QWidget* buscando_;
};
