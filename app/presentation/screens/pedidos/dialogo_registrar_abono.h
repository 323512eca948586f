#pragma once
// A payment on account of an order that is not fully paid, or a payment of a
// credit sale, booked in the register that receives charges. "Saldo pendiente"
// is the total less what was paid (a delivery fee included); up to one cent
// above it is accepted, and the payment that reaches it settles the order.

#include <QCoro/QCoroTask>
#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

#include "domain/entities/corte_caja.h"
#include "domain/entities/venta.h"
#include "domain/enums/metodo_pago.h"

class AppContainer;
class QLabel;
class QLineEdit;
class QPushButton;

class DialogoRegistrarAbono : public QDialog {
    Q_OBJECT
public:
    using Mensaje = std::function<void(const QString& texto, bool error)>;
    enum class Camino { abono, cobro, credito };

    DialogoRegistrarAbono(AppContainer& c, Venta venta, CorteCaja corte, Mensaje mensaje,
                          std::function<void()> recargar, QWidget* parent = nullptr);

    // Checks the register first; completes when the dialog closes.
    static QCoro::Task<> mostrar(AppContainer& c, QWidget* context, Mensaje mensaje, std::function<void()> recargar,
                                 Venta venta);

    // The balance: total less what was paid, whatever the method.
    static double saldoPara(const Venta& v);
    // The amount typed: commas dropped, unreadable reads 0.
    static double leer(const QString& texto);
    // The refusal text, or the path the amount takes.
    static std::variant<QString, Camino> decidir(double monto, double saldo, bool credito);

    QLineEdit* campo() const { return campo_; }
    QPushButton* confirmar() const { return confirmar_; }
    void elegirMetodo(MetodoPago m);
    QCoro::Task<> confirmarCobro();

private:
    void render();

    AppContainer& c_;
    Venta venta_;
    CorteCaja corte_;
    Mensaje mensaje_;
    std::function<void()> recargar_;
    MetodoPago metodo_ = MetodoPago::efectivo;
    bool guardando_ = false;
    // One id per payment: a retry of the same amount and method after a failure
    // (the answer may have been lost) is applied once.
    QString idCobro_;
    std::optional<std::pair<double, MetodoPago>> intento_;
    QLineEdit* campo_ = nullptr;
    QLabel* saldo_ = nullptr;
    QPushButton* liquidar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* confirmar_ = nullptr;
    QList<std::pair<MetodoPago, QPushButton*>> chips_;
};
