#pragma once
// One order in full: its header and reprint menu, the courier's no-show
// banner, who and what it is, the car-wash block, the errand's tasks, the lines
// (selectable to charge apart), the totals with the payments on account and the
// action bar. It loads the order itself and reloads after every action.

#include <QCoro/QCoroTask>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/venta.h"
#include "presentation/screens/pedidos/pedido_acciones_reglas.h"

class AppContainer;
class PedidoHeader;
class PedidoMetaCard;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class PedidoDetalleScreen : public QWidget {
    Q_OBJECT
public:
    PedidoDetalleScreen(AppContainer& container, QString idVenta, QWidget* parent = nullptr);

    QCoro::Task<> recargar();
    QCoro::Task<> accion(PedidoAccionesReglas::Boton boton);
    const std::optional<Venta>& venta() const { return venta_; }
    const QList<MovimientoCaja>& abonos() const { return abonos_; }
    bool cargando() const { return cargando_; }
    QPushButton* boton(const QString& texto) const;
    void toggleLinea(const QString& idDetalle);
    double totalSeleccionado() const;
    QCoro::Task<> asignarMesa();
    // The reprint menu of the header.
    QCoro::Task<> reimprimir();
    const QList<bool>& tareasHechas() const { return tareasHechas_; }
    PedidoMetaCard* metaCard() const;

private:
    void render();
    QWidget* meta();
    void programarRender();
    QWidget* barra();
    void mensaje(const QString& texto, bool error);
    // The tipo of this order's pending authorisation request, if any.
    std::optional<QString> solicitudPendiente() const;

    AppContainer& c_;
    QString idVenta_;
    std::optional<Venta> venta_;
    QMap<QString, DetalleVentaDraft> drafts_;
    QList<MovimientoCaja> abonos_;
    std::optional<QString> error_;
    bool cargando_ = true;
    bool procesando_ = false;
    bool modoDivision_ = false;
    QStringList seleccion_;
    QList<bool> tareasHechas_;  // errand ticks: kept across redraws, cleared by a reload
    bool renderPendiente_ = false;
    QProgressBar* ocupado_ = nullptr;
    std::optional<QString> solicitudMostrada_;
    PedidoHeader* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* pie_ = nullptr;
    QVBoxLayout* pieLayout_ = nullptr;
};
