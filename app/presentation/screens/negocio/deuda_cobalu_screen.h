#pragma once
// "Deuda con Cobalu": the balance owed to the platform against its limit, the
// platform's deposit account and the receipts sent. Reads the back end
// straight and follows the business row through one realtime channel while open.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "backendkit/realtime_channel.h"

namespace backendkit {
class BackendClient;
}  // namespace backendkit
class DatosBancariosCard;
class DeudaResumenCard;
class HistorialLiquidacionesList;
class ProfileProvider;
class PullToRefresh;
class QGridLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class R2StorageService;

class DeudaCobaluScreen : public QWidget {
    Q_OBJECT
public:
    // selector: the receipt picker handed to the upload dialog (none: the device's).
    using Selector = std::function<QCoro::Task<std::optional<QString>>()>;
    DeudaCobaluScreen(backendkit::BackendClient& client, ProfileProvider& perfil, R2StorageService& storage,
                      Selector selector = {}, QWidget* parent = nullptr);
    ~DeudaCobaluScreen() override;

    static QString nombreCanal(const QString& idNegocio) { return QStringLiteral("public:negocio_deuda_") + idNegocio; }

    QCoro::Task<> cargarDatos();
    QCoro::Task<> abrirModalPago();

    double deuda() const { return deuda_; }
    double limite() const { return limite_; }
    bool cargando() const { return cargando_; }
    bool esAncho() const { return ancho_; }
    backendkit::RealtimeChannel* canal() const { return canal_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void suscribirRealtime(const QString& idNegocio);
    void quitarCanal();
    void colocar();
    void render();

    backendkit::BackendClient& client_;
    ProfileProvider& perfil_;
    R2StorageService& storage_;
    Selector selector_;
    bool cargando_ = true;
    bool cargadoAlgunaVez_ = false;
    bool cargaFallida_ = false;
    double deuda_ = 0;
    double limite_ = 1000;
    QString banco_ = QStringLiteral("BBVA");
    QString clabe_;
    QString titular_;
    QList<QJsonObject> liquidaciones_;
    QPointer<backendkit::RealtimeChannel> canal_;
    bool ancho_ = false;
    quint64 generacion_ = 0;

    QStackedWidget* paginas_;
    QScrollArea* scroll_;
    PullToRefresh* pull_;
    QWidget* lienzo_;
    QGridLayout* rejilla_;
    DeudaResumenCard* resumen_;
    DatosBancariosCard* bancos_;
    QWidget* columnaHistorial_;
    QWidget* encabezado_;
    QLabel* tituloHistorial_;
    QWidget* refrescar_;
    HistorialLiquidacionesList* historial_;
};
