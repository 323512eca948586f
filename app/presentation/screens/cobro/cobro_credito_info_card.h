#pragma once
// The credit panel of a charge: who the sale goes to, or the request to
// identify a customer first.

#include <QtWidgets/QFrame>

#include <optional>

class QLabel;
class UiBoton;
class UiSuperficie;

class CobroCreditoInfoCard : public QFrame {
    Q_OBJECT
public:
    explicit CobroCreditoInfoCard(QWidget* parent = nullptr);
    void setCliente(const std::optional<QString>& nombre, const std::optional<QString>& telefono,
                    const std::optional<QString>& idCliente);

signals:
    void identificarSolicitado();

private:
    UiSuperficie* caja_ = nullptr;
    QLabel* titulo_ = nullptr;
    QLabel* telefono_ = nullptr;
    QLabel* texto_ = nullptr;
    UiBoton* identificar_ = nullptr;
};
