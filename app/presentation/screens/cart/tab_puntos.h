#pragma once
// The "Puntos" tab of the ticket adjustments: the identified customer's
// loyalty balance and how many points the ticket spends (a round-down of the
// total, a typed number or a preset). It reads the ticket as it is now and
// reports the choice to the modal, which writes it on apply.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class CartProvider;
class QLabel;
class UiPildora;
class UiSuperficie;
class QLineEdit;
class QPushButton;
class ToggleSwitch;

class TabPuntos : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        bool aplicar = false;
        int puntos = 0;
        bool esRedondeo = false;
    };
    using OnCanje = std::function<void(bool aplicar, bool esRedondeo, int puntos)>;

    TabPuntos(CartProvider& cart, QLineEdit* puntosCtrl, OnCanje onCanjeChanged, QWidget* parent = nullptr);

    void setInputs(const Inputs& in);

    // The balance, but no more than the total before points rounded up, and not below 0.
    static int maximo(int saldo, double totalPrevioPuntos);

    QWidget* aviso() const { return aviso_; }
    QLabel* saldoLabel() const { return saldo_; }
    QLabel* sinPuntos() const { return sinPuntos_; }
    QLabel* redondeoTexto() const { return redondeoTexto_; }
    ToggleSwitch* redondeoSwitch() const { return switch_; }
    QList<QPushButton*> presets() const { return presets_; }
    QLabel* resumen() const { return resumen_; }
    QPushButton* quitarButton() const { return quitar_; }

private:
    void render();
    void onTexto(const QString& texto);

    QPointer<CartProvider> cart_;
    QLineEdit* puntosCtrl_;
    OnCanje onCanjeChanged_;
    Inputs in_;
    QWidget* aviso_;
    QWidget* contenido_;
    QLabel* saldo_;
    UiPildora* valor_;
    QLabel* cliente_;
    QLabel* sinPuntos_;
    QWidget* canje_;
    UiSuperficie* redondeoCard_;
    QLabel* redondeoTexto_;
    ToggleSwitch* switch_;
    QList<QPushButton*> presets_;  // 10, 25, 50, 100, then all
    QWidget* resumenCard_;
    QLabel* resumen_;
    QPushButton* quitar_;
};
