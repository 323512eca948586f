#pragma once
// A yes-or-no question: title, text, a dismissing text button and a confirming
// one the kind of dialog paints. Opened through the navigator (never exec), so
// tests and popToFirst can answer it; true only from the confirming button.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

class QPushButton;

class DialogoConfirmacion : public QDialog {
    Q_OBJECT
public:
    QPushButton* botonConfirmar() const { return si_; }

protected:
    DialogoConfirmacion(const QString& nombre, const QString& titulo, const QString& texto, const QString& no,
                        const QString& si, int anchoMaximo, QWidget* parent);

    // Shows the dialog and answers whether it was confirmed.
    static QCoro::Task<bool> mostrar(DialogoConfirmacion* dialogo);

private:
    QPushButton* si_;
};
