#pragma once
// The agenda of booked events: the month shown, the selected day and the
// scheduled orders of one month (loaded as the month changes); reservations
// come live from ReservacionesProvider, which the screen starts for the business.

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/venta.h"

class AppContainer;
class PedidosAgendaView;
class QLabel;
class QPushButton;
class QToolButton;

class AgendaScreen : public QWidget {
    Q_OBJECT
public:
    explicit AgendaScreen(AppContainer& c, QWidget* parent = nullptr);

    QDate mesMostrado() const { return mes_; }
    const std::optional<QDate>& diaSeleccionado() const { return dia_; }
    const std::optional<QDate>& mesCargado() const { return cargado_; }
    const QList<Venta>& pedidos() const { return pedidos_; }
    PedidosAgendaView* vista() const { return vista_; }

    void tocarDia(QDate dia);
    void irAMes(int delta);
    void verTodas();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    QCoro::Task<> cargarVentasAgendadas(QDate fecha);
    QCoro::Task<> abrirCalendario();

    AppContainer& c_;
    QDate mes_;
    std::optional<QDate> dia_;
    QList<Venta> pedidos_;
    std::optional<QDate> cargado_;
    bool abierta_ = false;
    bool cargaPendiente_ = false;
    QLabel* titulo_ = nullptr;
    QPushButton* verTodas_ = nullptr;
    QToolButton* refrescar_ = nullptr;
    PedidosAgendaView* vista_ = nullptr;
};
