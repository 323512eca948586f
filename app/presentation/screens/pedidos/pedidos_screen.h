#pragma once
// The orders centre: one day's orders with the header, the list and its filters,
// and the joint charge of several orders. It starts the holder for its own
// scope and leaves it running when closed (the holder belongs to the app).

#include <QCoro/QCoroTask>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <optional>

#include "domain/entities/operador_flotilla.h"
#include "domain/entities/user_profile.h"
#include "domain/entities/venta.h"
#include "domain/enums/user_role.h"
#include "presentation/screens/pedidos/pedidos_card_reglas.h"
#include "presentation/screens/pedidos/pedidos_card_vehiculo_section.h"

class AppContainer;
class BarraCobroConjunto;
class FiltroOperadoresFlotilla;
class PedidosHeader;
class PedidosListaView;
class PedidosProvider;
class QVariantAnimation;

class PedidosScreen : public QWidget {
    Q_OBJECT
public:
    explicit PedidosScreen(AppContainer& container, QWidget* parent = nullptr);

    PedidosListaView* lista() const { return lista_; }
    PedidosHeader* header() const { return header_; }
    BarraCobroConjunto* barra() const { return barra_; }
    bool modoSeleccion() const { return modoSeleccion_; }
    // Orders whose wash phase is changing now.
    const QSet<QString>& avanzando() const { return avanzando_; }
    const QSet<QString>& seleccionados() const { return seleccionados_; }

    std::optional<UserRole> rolActuante() const;
    QCoro::Task<> refrescar();
    QCoro::Task<> ejecutarCobroJunto(QList<Venta> ventas);
    QCoro::Task<> cargarCortes();

    FiltroOperadoresFlotilla* filtroOperadores() const { return filtroOperadores_; }
    const QList<OperadorFlotilla>& operadores() const { return operadores_; }

private:
    QCoro::Task<> iniciar();
    QCoro::Task<> iniciarFlotilla(UserProfile perfil);
    QCoro::Task<> cargarOperadoresFlotilla(QString idFlotilla);
    void render();
    void repintarTarjetas();
    void toggleSeleccion();
    void onSeleccion(const QString& idVenta, bool seleccionado);
    QCoro::Task<> onAccion(Venta v, PedidosCardReglas::Accion a);
    QCoro::Task<> onFase(Venta v, PedidosCardVehiculoSection::Accion a);
    void abrirDetalle(const Venta& v);
    QCoro::Task<> enviarWhatsApp(Venta v, bool listo);

    AppContainer& c_;
    PedidosProvider& pedidos_;
    PedidosHeader* header_ = nullptr;
    PedidosListaView* lista_ = nullptr;
    BarraCobroConjunto* barra_ = nullptr;
    bool modoSeleccion_ = false;
    QSet<QString> seleccionados_;
    QSet<QString> avanzando_;
    QVariantAnimation* giro_ = nullptr;  // turns the spinners of the phase changes under way
    FiltroOperadoresFlotilla* filtroOperadores_ = nullptr;
    QList<OperadorFlotilla> operadores_;
    bool cargandoOperadores_ = false;
};
