#pragma once
// Every account with an open debt, searchable and sortable; choosing one shows it on
// the accounts-receivable screen.

#include <QtWidgets/QDialog>

class CreditosProvider;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class AdminDeudoresListDialog : public QDialog {
    Q_OBJECT
public:
    explicit AdminDeudoresListDialog(CreditosProvider& creditos, QWidget* parent = nullptr);

    // "<n> deudores · <total> por cobrar".
    static QString resumen(int deudores, double total);

    QLineEdit* busqueda() const { return busqueda_; }
    QListWidget* lista() const { return lista_; }

private:
    void render();

    CreditosProvider& creditos_;
    QLabel* resumen_ = nullptr;
    QLineEdit* busqueda_ = nullptr;
    QList<std::pair<QString, QPushButton*>> ordenes_;
    QListWidget* lista_ = nullptr;
    QLabel* vacio_ = nullptr;
};
