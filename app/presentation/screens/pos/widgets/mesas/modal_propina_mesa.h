#pragma once
// Sets, changes or removes the customer's tip on an open order: an amount in
// pesos or a percentage of the subtotal, the new total shown, both written in
// one back-end call. A centred dialog from 750 wide, a bottom sheet below.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/venta.h"
#include "presentation/widgets/adaptive_content.h"

class AppContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ModalPropinaMesa : public AdaptiveContent {
    Q_OBJECT
public:
    enum class Tipo { monto, porcentaje };

    ModalPropinaMesa(AppContainer& container, Venta venta, QWidget* parent = nullptr);

    // The updated order when a tip was saved or removed; none otherwise.
    static QCoro::Task<std::optional<Venta>> show(QWidget* context, AppContainer& container, Venta venta);

    // The tip of an entered value: text that is not a number counts 0; a
    // percentage is of the subtotal, or of the total when the subtotal is 0.
    static double calcularPropina(const QString& texto, Tipo tipo, const Venta& venta);
    // The order's total without its current tip, plus the new one; never below 0.
    static double calcularNuevoTotal(const Venta& venta, double propina);
    // The part of the text that is digits, at most one point and two decimals.
    static QString filtrarValor(const QString& texto);

    const std::optional<Venta>& resultado() const { return resultado_; }
    QLineEdit* campo() const { return campo_; }

private:
    void render();
    void setTipo(Tipo tipo);
    QCoro::Task<> guardar(double propina);

    AppContainer& container_;
    Venta venta_;
    Tipo tipo_ = Tipo::monto;
    bool guardando_ = false;
    std::optional<QString> beneficiarioMesero_;  // a waiter's tip is his own
    std::optional<Venta> resultado_;
    QPushButton* chipMonto_ = nullptr;
    QPushButton* chipPorcentaje_ = nullptr;
    QLabel* leyenda_ = nullptr;
    QLineEdit* campo_ = nullptr;
    QWidget* rapidos_ = nullptr;
    QComboBox* beneficiario_ = nullptr;
    QLabel* notaMesero_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QLabel* propina_ = nullptr;
    QLabel* nuevoTotal_ = nullptr;
    QPushButton* quitar_ = nullptr;
    QPushButton* guardar_ = nullptr;
};
