#pragma once
// The phone kitchen display: the kitchen and (for everybody but a cook) the
// packing station side by side, each with its active tickets and, pulled down,
// its last five finished ones.

#include <QtWidgets/QWidget>

#include "domain/entities/ticket_kds.h"
#include "presentation/screens/kds/kds_seleccion.h"
#include "presentation/screens/kds/kds_station.h"

class AppContainer;
class KdsBlankZone;
class KdsClock;
class KdsCuerpo;
class KdsFuente;
class KdsHeaderMobile;
class KdsHistorialHeader;
class KdsListaTarjetas;
class KdsPager;
class KdsTicketCard;
class QStackedWidget;

class KdsScreen : public QWidget {
    Q_OBJECT
public:
    // enInicio: the home screen's body (a cook gets the menu, nobody a way back).
    explicit KdsScreen(AppContainer& c, bool enInicio = false, QWidget* parent = nullptr);

    KdsStation modo() const { return modo_; }
    void setModo(KdsStation modo);
    KdsPager* pagerEstaciones() const { return estaciones_; }
    KdsPager* pagerVertical(KdsStation s) const;
    KdsClock* reloj() const { return reloj_; }
    KdsFuente* fuente() const { return fuente_; }
    KdsHeaderMobile* header() const { return header_; }
    QList<KdsTicketCard*> tarjetas(KdsStation s, bool historial) const;
    QString textoCuerpo() const;  // the loading or error text shown, if any

signals:
    void abrirMenu();

private:
    struct Pagina {
        KdsPager* pager = nullptr;
        KdsListaTarjetas* historial = nullptr;
        KdsListaTarjetas* activos = nullptr;
        KdsHistorialHeader* cabecera = nullptr;
        KdsBlankZone* vacio = nullptr;
        QStackedWidget* pilaActivos = nullptr;
    };
    Pagina crearPagina(KdsStation s);
    void render();
    KdsListaTarjetas* lista(KdsStation s, Qt::Orientation o);

    AppContainer& c_;
    KdsFuente* fuente_;
    KdsClock* reloj_;
    KdsStation modo_ = KdsStation::cocina;
    bool cocinero_ = false;
    KdsHeaderMobile* header_;
    KdsCuerpo* cuerpo_;
    KdsPager* estaciones_;
    Pagina cocina_, empaque_;
};
