#pragma once
// A fleet manager's couriers, live, each with the switch of its access; cutting
// a busy courier asks for a reason first.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <memory>

#include "presentation/providers/flotilla/estatus_repartidores_provider.h"

class QLabel;
class QVBoxLayout;

class EstatusRepartidoresScreen : public QWidget {
    Q_OBJECT
public:
    EstatusRepartidoresScreen(backendkit::BackendClient& client, QString idUsuario, QWidget* parent = nullptr);
    ~EstatusRepartidoresScreen() override;

    EstatusRepartidoresProvider& provider() { return *provider_; }

private:
    void render();
    QCoro::Task<> cambiar(RepartidorFlotilla repartidor, bool activar);

    std::unique_ptr<EstatusRepartidoresProvider> provider_;
    QLabel* estado_ = nullptr;
    QVBoxLayout* filas_ = nullptr;
};
