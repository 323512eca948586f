#pragma once
// The inbox content shared by the phone sheet and the wide panel: header with the
// count, search, the orders and (for administrators) the requests, the order and
// request actions and their rejection dialogs. The two forms differ only in their
// header texts, who counts as administrator and the order cards' variant.

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include "presentation/widgets/ui/ui_pestanas.h"

#include <QCoro/QCoroTask>

#include <functional>

#include "domain/entities/solicitud_cancelacion.h"
#include "domain/entities/venta.h"

class AppContainer;
class PosCancelRequestCard;
class PosIncomingOrderCard;
class PosSearchBar;
class QLabel;
class QStackedWidget;
class QTabBar;

class QVBoxLayout;

class NotificationsInboxView : public QWidget {
    Q_OBJECT
public:
    enum class Forma { hoja, panel };
    NotificationsInboxView(AppContainer& container, Forma forma, std::function<void()> onCerrar,
                           QWidget* parent = nullptr);

    PosSearchBar* searchBar() const { return search_; }
    QTabBar* tabs() const { return tabs_; }
    QString titulo() const;
    // The order card of a sale, or none.
    PosIncomingOrderCard* tarjetaPedido(const QString& idVenta) const;
    QList<PosCancelRequestCard*> tarjetasSolicitud() const;

    // The accept action of an order card (also used by the panel).
    QCoro::Task<> aceptar(Venta venta);
    QCoro::Task<> rechazar(Venta venta);
    QCoro::Task<> aprobar(SolicitudCancelacion solicitud);
    QCoro::Task<> rechazarSolicitud(SolicitudCancelacion solicitud);

    // What the accept action sends for an order (pure; tested by table).
    struct Aceptacion {
        bool esAnticipo = false;
        bool esTransferencia = false;
        std::optional<double> montoAnticipo;
        double total = 0;
    };
    static Aceptacion calcularAceptacion(const Venta& venta, std::optional<double> totalPos,
                                         std::optional<int> porcentaje);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    bool verTabs() const;
    bool decide() const;
    std::pair<QString, QString> aprobador() const;
    void renderPedidos(const QList<Venta>& filtrados, int total);
    void renderSolicitudes(const QList<SolicitudCancelacion>& filtradas, int total);
    void limpiarBusqueda();

    AppContainer& container_;
    Forma forma_;
    std::function<void()> onCerrar_;
    QString query_;
    QLabel* titulo_ = nullptr;
    PosSearchBar* search_ = nullptr;
    UiPestanas* tabs_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    QVBoxLayout* listaPedidos_ = nullptr;
    QVBoxLayout* listaSolicitudes_ = nullptr;
    QHash<QString, QPointer<PosIncomingOrderCard>> tarjetas_;
    QList<QPointer<QWidget>> otrosPedidos_;
    QList<QPointer<QWidget>> otrasSolicitudes_;
    QSet<QString> enCurso_;  // orders and requests whose action runs
    bool refrescado_ = false;
};
