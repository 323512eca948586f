#pragma once
// The wide layout's kitchen display: one station at a time, its active
// tickets in a row and, on a page to the left, its last five finished ones.

#include <QtWidgets/QWidget>

#include <functional>

#include "presentation/screens/kds/kds_station.h"

class AppContainer;
class KdsBlankZone;
class KdsClock;
class KdsCuerpo;
class KdsFuente;
class KdsListaTarjetas;
class KdsPager;
class QStackedWidget;
class TabletActiveCard;
class TabletBufferCard;
class TabletBufferDivider;
class TabletKdsHeader;
class TabletScrollNub;

class TabletKdsBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPasoNub = 534;
    static constexpr int kNubMs = 320;
    // toggleNotifs: the layout opens its notifications panel, or closes it.
    TabletKdsBoard(AppContainer& c, std::function<void()> toggleNotifs, QWidget* parent = nullptr);

    KdsStation estacion() const { return estacion_; }
    void elegirEstacion(KdsStation s);
    TabletKdsHeader* header() const { return header_; }
    KdsPager* pager() const { return pager_; }
    KdsFuente* fuente() const { return fuente_; }
    KdsClock* reloj() const { return reloj_; }
    QList<TabletActiveCard*> activas() const;
    QList<TabletBufferCard*> completadas() const;
    TabletBufferDivider* divisor() const { return divisor_; }
    TabletScrollNub* nub(bool derecha) const { return derecha ? nubDer_ : nubIzq_; }
    KdsListaTarjetas* fila(int pagina) const;
    QString textoCuerpo() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderNubs();
    void colocarNubs();

    AppContainer& c_;
    KdsFuente* fuente_;
    KdsClock* reloj_;
    KdsStation estacion_ = KdsStation::cocina;
    bool cocinero_ = false;
    TabletKdsHeader* header_;
    KdsCuerpo* cuerpo_;
    QWidget* tablero_;
    KdsPager* pager_;
    KdsListaTarjetas* completados_;
    KdsListaTarjetas* activos_;
    QStackedWidget* pilaActivos_;
    KdsBlankZone* vacio_;
    TabletBufferDivider* divisor_;
    TabletScrollNub* nubIzq_;
    TabletScrollNub* nubDer_;
};
