/*
 * Declares a frame that holds its own ticket next to the station and repository pointer it was
 * built with. setTicket() takes a replacement ticket. regresar() is a coroutine, so its work may
 * finish after the call has returned.
 */
#pragma once
// One of the last five finished tickets of a tablet station, faded, with the
// send-back button ("Devolver a Cocina" / "Devolver a Empaque").

#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include "domain/entities/ticket_kds.h"
#include "presentation/screens/kds/kds_station.h"

class KdsBannerAgendado;
class QLabel;
class QPushButton;
class QVBoxLayout;
#include "presentation/widgets/ui/ui_boton.h"
class UiIcono;
class UiSuperficie;
class VentasRepository;

class TabletBufferCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kAncho = 340;
    TabletBufferCard(TicketKds ticket, KdsStation estacion, VentasRepository* ventas, QWidget* parent = nullptr);
    void setTicket(const TicketKds& ticket);
    // Refers to the member itself, so the reference dies with the card; copy the ticket if it must
    // outlive it.
    const TicketKds& ticket() const { return ticket_; }
    QPushButton* devolver() const { return devolver_; }
    QString etiqueta() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    QCoro::Task<> regresar();

    TicketKds ticket_;
    KdsStation estacion_;
    VentasRepository* ventas_;
    UiSuperficie* cabecera_;
    QLabel* folio_;
    QLabel* etiqueta_;
    UiIcono* punto_;
    KdsBannerAgendado* banner_;
    QVBoxLayout* lineas_;
    UiBoton* devolver_;
};
