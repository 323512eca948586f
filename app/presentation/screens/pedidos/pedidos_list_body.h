#pragma once
// The scrolling list of the orders the holder shows: one item view painted by
// PedidosCardDelegate, with its loading, error and empty states, paging near the
// end and pull-to-refresh.

#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>

#include "presentation/screens/pedidos/pedidos_card.h"

class PedidosCardDelegate;
class PedidosListModel;
class PedidosProvider;
class PullToRefresh;
class QLabel;
class QListView;
class QStackedLayout;
class UiEstadoVacio;

class PedidosListBody : public QWidget {
    Q_OBJECT
public:
    using ContextoBase = std::function<PedidosCard::Contexto(const Venta&)>;
    PedidosListBody(PedidosProvider& pedidos, ContextoBase contexto, QWidget* parent = nullptr);

    void setSeleccion(bool modo, QSet<QString> ids);
    // Rebuilds the rows from the holder (nothing repaints when nothing changed).
    void render();
    // The orders at `filas` in the holder's list.
    void render(const QList<qsizetype>& filas);

    QListView* view() const { return view_; }
    PedidosListModel* model() const { return model_; }
    PedidosCardDelegate* delegate() const { return delegate_; }
    // The pull over the list, and over the empty view.
    PullToRefresh* pull() const { return pull_; }
    PullToRefresh* pullVacio() const { return pullVacio_; }
    // What a tap on the row at `row` and the point `pos` (viewport coordinates) does.
    void tocar(int row, QPoint pos);

signals:
    void abrir(const Venta& v);
    void accion(const Venta& v, PedidosCardReglas::Accion a);
    void fase(const Venta& v, PedidosCardVehiculoSection::Accion a);
    void seleccionCambiada(const QString& idVenta, bool seleccionado);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void onScroll(int value);

    PedidosProvider& pedidos_;
    ContextoBase ctx_;  // the row's context with the list's selection and tab
    PedidosListModel* model_ = nullptr;
    PedidosCardDelegate* delegate_ = nullptr;
    QListView* view_ = nullptr;
    UiEstadoVacio* vacio_ = nullptr;
    QLabel* mas_ = nullptr;
    QStackedLayout* pila_ = nullptr;
    PullToRefresh* pull_ = nullptr;
    PullToRefresh* pullVacio_ = nullptr;  // over the empty view
    bool modoSeleccion_ = false;
    QSet<QString> seleccion_;
};
