#pragma once
// The agenda's body: the month calendar and the visible reservations and
// scheduled orders, as two columns with summary figures from 750 wide, as one
// scrolling column below. It owns no state: the screen hands it the month, the
// selected day and the loaded orders; reservations come live from the holder.

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "domain/entities/venta.h"

class AppContainer;
class QScrollArea;
class ReservacionesProvider;

class PedidosAgendaView : public QWidget {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void(QDate)> diaTocado;
        std::function<void()> mesAnterior;
        std::function<void()> mesSiguiente;
    };

    PedidosAgendaView(AppContainer& c, Acciones acciones, QWidget* parent = nullptr);
    void setDatos(QDate mes, std::optional<QDate> dia, QList<Venta> pedidos);
    bool esEscritorio() const { return escritorio_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QWidget* columnaCalendario(bool conResumen);
    QWidget* listaEventos(bool escritorio);
    void abrirPedido(const Venta& v);

    AppContainer& c_;
    ReservacionesProvider& reservaciones_;
    Acciones acciones_;
    QDate mes_;
    std::optional<QDate> dia_;
    QList<Venta> pedidos_;
    bool escritorio_ = false;
    QWidget* contenido_ = nullptr;
};
