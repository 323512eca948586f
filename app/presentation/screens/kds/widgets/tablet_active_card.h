#pragma once
// One active ticket of the tablet kitchen board: header in the modality colour
// with folio, sub-label and minutes; lines checked on this device; the
// station's completion button.

#include <QtCore/QSet>
#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include "domain/entities/ticket_kds.h"
#include "presentation/screens/kds/kds_contexto.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/kds_station.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class KdsBannerAgendado;
class TabletItemRow;
#include "presentation/widgets/ui/ui_boton.h"
class UiPildora;
class UiSuperficie;

class TabletActiveCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kAncho = 340;
    TabletActiveCard(KdsContexto ctx, TicketKds ticket, KdsStation estacion, bool primera, QWidget* parent = nullptr);

    // A new version of the ticket: lines now ready join the checked set.
    void setTicket(const TicketKds& ticket, bool primera);
    const TicketKds& ticket() const { return ticket_; }
    const QSet<QString>& marcadas() const { return marcadas_; }
    QList<TabletItemRow*> filas() const { return filas_; }
    QPushButton* boton() const { return boton_; }
    QString minutosTexto() const;
    QString subEtiqueta() const;
    QString badgeTexto() const;  // "" when none

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void renderReloj();
    QString demanda() const;
    bool todasMarcadas() const;
    QCoro::Task<> tocar(QString key);
    QCoro::Task<> completar();

    KdsContexto ctx_;
    TicketKds ticket_;
    KdsStation estacion_;
    bool primera_;
    bool ocupado_ = false;
    bool iconoVerde_ = false;  // the outlined button's green check
    QSet<QString> marcadas_;

    KdsEstilo::Marco marco_;
    UiSuperficie* cabecera_;
    QLabel* folio_;
    QLabel* sub_;
    UiPildora* minutos_;
    UiPildora* badge_;
    KdsBannerAgendado* banner_;
    QVBoxLayout* lineas_;
    QList<TabletItemRow*> filas_;
    UiBoton* boton_;
};
