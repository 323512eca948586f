#pragma once
// Reporting a deposit or transfer to the platform: the amount (two decimals at
// most) and the receipt picture, both required.

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/widgets/adaptive_content.h"

class FlotillaFinanzasProvider;
class QLabel;
class QLineEdit;
class QPushButton;

class ModalReportarPagoFlotilla : public AdaptiveContent {
    Q_OBJECT
public:
    explicit ModalReportarPagoFlotilla(FlotillaFinanzasProvider& provider, QWidget* parent = nullptr);

    // The picked picture (tests hand one in).
    void setComprobante(std::optional<QString> ruta);
    QCoro::Task<> enviar();

private:
    void render();
    QCoro::Task<> elegir();

    FlotillaFinanzasProvider& provider_;
    std::optional<QString> comprobante_;
    QLineEdit* monto_;
    QPushButton* elegir_;
    QWidget* elegido_;
    QLabel* archivo_;
    QPushButton* enviar_;
};
