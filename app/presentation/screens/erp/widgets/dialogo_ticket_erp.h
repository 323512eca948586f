#pragma once
// The preview of the console's ticket: its text in a monospaced box, "Copiar" and
// "Imprimir" (to the acting employee's cashier printers).

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

class AppContainer;
class QPlainTextEdit;
class QPushButton;

class DialogoTicketErp : public QDialog {
    Q_OBJECT
public:
    DialogoTicketErp(AppContainer& c, QString ticket, QWidget* parent = nullptr);
    QCoro::Task<> copiar();
    QCoro::Task<> imprimir();
    QPlainTextEdit* texto() const { return texto_; }
    QPushButton* botonImprimir() const { return imprimir_; }
    QPushButton* botonCopiar() const { return copiar_; }

private:
    AppContainer& c_;
    QString ticket_;
    QPlainTextEdit* texto_ = nullptr;
    QPushButton* copiar_ = nullptr;
    QPushButton* imprimir_ = nullptr;
    bool imprimiendo_ = false;
};
