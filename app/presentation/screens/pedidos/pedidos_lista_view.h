#pragma once
// The orders list: the session chips (administrators), the summary card and the
// wash-time indicator, the search box and the tabs, the courier row of the
// deliveries tab and the list body. One view: below 750 px its rows stack, from
// 750 px on they sit side by side.

#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>

#include "domain/enums/periodo_medicion_lavado.h"
#include "presentation/screens/pedidos/pedidos_list_body.h"

class PedidosCortesSelector;
class PedidosProvider;
class PedidosRepartidoresFilterRow;
class PedidosSearchBox;
class PedidosSummaryCard;
class PedidosTabsRow;
class PedidosTiempoLavadoIndicator;
class QBoxLayout;

class PedidosListaView : public QWidget {
    Q_OBJECT
public:
    struct Fuentes {
        PedidosListBody::ContextoBase contexto;
        // The same answer as the context's `autorizacionPendiente`, asked for alone when a row is measured.
        std::function<bool(const Venta&)> autorizacionPendiente;
        std::function<QStringList()> repartidores;
        std::function<PeriodoMedicionLavado()> periodoLavado;
        std::function<void(PeriodoMedicionLavado)> elegirPeriodo;
    };
    PedidosListaView(PedidosProvider& pedidos, Fuentes fuentes, QWidget* parent = nullptr);

    void setEsAdmin(bool esAdmin);
    void setSeleccion(bool modo, QSet<QString> ids);
    void render();
    bool ancho() const { return ancho_; }

    PedidosListBody* body() const { return body_; }
    PedidosTiempoLavadoIndicator* lavado() const { return lavado_; }
    PedidosSearchBox* searchBox() const { return search_; }
    PedidosTabsRow* tabsRow() const { return tabs_; }
    PedidosCortesSelector* cortes() const { return cortes_; }
    // The sessions, the summary and the wash time: they scroll away with the list.
    QWidget* cabecera() const { return cabecera_; }
    // The pinned search, tabs and courier row.
    QWidget* banda() const { return banda_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aplicarForma(bool ancho);
    void desplazarCabecera(int desplazamiento);
    void medirCabecera();

    PedidosProvider& pedidos_;
    Fuentes fuentes_;
    bool esAdmin_ = false;
    bool ancho_ = false;
    PedidosCortesSelector* cortes_ = nullptr;
    PedidosSummaryCard* resumen_ = nullptr;
    PedidosTiempoLavadoIndicator* lavado_ = nullptr;
    PedidosSearchBox* search_ = nullptr;
    PedidosTabsRow* tabs_ = nullptr;
    PedidosRepartidoresFilterRow* repartidores_ = nullptr;
    PedidosListBody* body_ = nullptr;
    QWidget* cabecera_ = nullptr;
    QWidget* contenidoCabecera_ = nullptr;
    QWidget* banda_ = nullptr;
    int desplazamiento_ = 0;
    int altoNatural_ = 0;
    int altoCabecera_ = -1;
    QBoxLayout* filaResumen_ = nullptr;
    QBoxLayout* filaFiltros_ = nullptr;
};
