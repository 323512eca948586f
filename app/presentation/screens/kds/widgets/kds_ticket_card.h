#pragma once
// One ticket of the phone kitchen display with its station's action: the
// kitchen's "Listo", the packing station's hand-over. Updated in place when the
// ticket changes; its minutes follow the display's clock.

#include <QtCore/QHash>
#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include "domain/entities/ticket_kds.h"
#include "presentation/screens/kds/kds_contexto.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/kds_station.h"

class KdsItemRow;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QVBoxLayout;
class UiAviso;
#include "presentation/widgets/ui/ui_boton.h"
class UiPildora;

class KdsTicketCard : public QFrame {
    Q_OBJECT
public:
    KdsTicketCard(KdsContexto ctx, TicketKds ticket, KdsStation estacion, QWidget* parent = nullptr);

    void setTicket(const TicketKds& ticket);
    const TicketKds& ticket() const { return ticket_; }

    // What it shows now (for the screen's tests).
    bool demorado() const;
    bool listoParaEmpacar() const;
    // Drawn at 45 % (either history).
    bool desvanecida() const;
    QString minutosTexto() const;
    QString subEtiqueta() const;
    QPushButton* accion() const { return accion_; }
    QList<KdsItemRow*> filas() const { return filas_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderReloj();
    void colocarBadge();
    QString demanda() const;
    QCoro::Task<> completar();

    KdsContexto ctx_;
    TicketKds ticket_;
    KdsStation estacion_;
    bool ocupado_ = false;

    KdsEstilo::Marco marco_;
    UiPildora* badge_;
    UiAviso* banner_;
    UiPildora* folio_;
    QLabel* sub_;
    QLabel* minutos_;
    QWidget* derecha_;
    QVBoxLayout* lineas_;
    QList<KdsItemRow*> filas_;
    UiBoton* accion_;
};
