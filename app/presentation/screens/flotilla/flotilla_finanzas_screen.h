#pragma once
// A fleet manager's money with the platform: debt, earnings and delivered
// errands, the platform's commission settings, the errands' split and the
// payment reports, and the report of a new payment. Two columns from 750 wide.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <memory>

#include "presentation/providers/flotilla/flotilla_finanzas_provider.h"

class QVBoxLayout;

class FlotillaFinanzasScreen : public QWidget {
    Q_OBJECT
public:
    FlotillaFinanzasScreen(backendkit::BackendClient& client, QString idUsuario, FlotillaFinanzasProvider::Subir subir,
                           QWidget* parent = nullptr);
    ~FlotillaFinanzasScreen() override;

    FlotillaFinanzasProvider& provider() { return *provider_; }
    QCoro::Task<> reportarPago();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void render();
    QWidget* tarjetas(QWidget* parent);
    QWidget* configuracion(QWidget* parent);
    QWidget* pestanas(QWidget* parent);

    std::unique_ptr<FlotillaFinanzasProvider> provider_;
    QVBoxLayout* raiz_;
    QWidget* contenido_ = nullptr;
    bool ancho_ = false;
};
