#pragma once
// A fleet manager's couriers, live, each with the switch of its access; cutting
// a busy courier asks for a reason first.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <memory>

#include "presentation/providers/flotilla/estatus_repartidores_provider.h"

class CobaluDrawerOverlay;
class IconBtn;
class ListaCentradaView;
class QLabel;
class ShellSources;

class EstatusRepartidoresScreen : public QWidget {
    Q_OBJECT
public:
    // With `fuentes` the screen offers the side drawer from its menu button.
    EstatusRepartidoresScreen(backendkit::BackendClient& client, QString idUsuario, ShellSources* fuentes = nullptr,
                              QWidget* parent = nullptr);
    ~EstatusRepartidoresScreen() override;

    EstatusRepartidoresProvider& provider() { return *provider_; }
    CobaluDrawerOverlay* drawer() const { return drawer_; }

private:
    void render();
    QCoro::Task<> cambiar(RepartidorFlotilla repartidor, bool activar);

    std::unique_ptr<EstatusRepartidoresProvider> provider_;
    ListaCentradaView* cuerpo_ = nullptr;
    QLabel* conteo_ = nullptr;
    IconBtn* menu_ = nullptr;
    CobaluDrawerOverlay* drawer_ = nullptr;
};
